// Writes a sector map as a DMK image (the layout is described in source/disk/dmk_image.cpp):
// each sector as a controller formats it, gaps, sync bytes, ID field and data field with their
// CRCs, a sector marked with a CRC error given a data CRC that fails.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "source/disk/crc16.h"
#include "source/disk/image_layouts.h"
#include "source/disk/write/image_writers.h"

namespace vortlen::disk {
namespace {

using namespace dmk;

constexpr std::size_t kDefaultSingleOnce = 0x0CC0;  // a 5.25-inch single-density track
constexpr std::size_t kDefaultLength = 0x1900;      // a double-density (or doubled) one

// One track being written: its bytes, single-density ones stored twice unless `once`.
class TrackWriter {
public:
    explicit TrackWriter(bool single_density_once) : once_(single_density_once) {
        bytes_.resize(kTableBytes, 0);
    }

    void sector(const Sector& sector) {
        const bool dd = sector.density == Density::kDouble;
        const std::uint16_t preset = dd ? kCrcAfterSync : kCrcPreset;
        put(dd, 0x00, dd ? 12 : 6);
        if (dd) put(dd, kSync, 3);
        if (pointers_ == kPointers) throw std::invalid_argument("DMK holds 64 sectors a track");
        const std::size_t at = bytes_.size();
        const auto pointer = static_cast<std::uint16_t>(at | (dd ? kDoubleDensityPointer : 0));
        bytes_[static_cast<std::size_t>(pointers_) * 2] = static_cast<std::uint8_t>(pointer);
        bytes_[static_cast<std::size_t>(pointers_) * 2 + 1] =
            static_cast<std::uint8_t>(pointer >> 8);
        ++pointers_;
        const std::uint8_t id[] = {kIdMark, sector.id_cylinder, sector.id_side, sector.number,
                                   static_cast<std::uint8_t>(size_code_of(sector.data.size()))};
        field(dd, id, crc16(preset, id));
        put(dd, dd ? 0x4E : 0xFF, dd ? 22 : 11);
        put(dd, 0x00, dd ? 12 : 6);
        if (dd) put(dd, kSync, 3);
        std::uint16_t crc = crc16(crc16(preset, sector.data_mark), sector.data);
        if (sector.crc_error) crc = static_cast<std::uint16_t>(~crc);
        put(dd, sector.data_mark, 1);
        field(dd, sector.data, crc);
        put(dd, dd ? 0x4E : 0xFF, dd ? 24 : 16);
    }

    std::size_t size() const { return bytes_.size(); }

    // The track padded with gap bytes to `length`.
    void append_to(std::vector<std::uint8_t>& image, std::size_t length) const {
        image.insert(image.end(), bytes_.begin(), bytes_.end());
        image.resize(image.size() + length - bytes_.size(), 0x4E);
    }

private:
    void put(bool dd, std::uint8_t byte, std::size_t count) {
        bytes_.insert(bytes_.end(), dd || once_ ? count : count * 2, byte);
    }
    void field(bool dd, std::span<const std::uint8_t> bytes, std::uint16_t crc) {
        for (const std::uint8_t byte : bytes) put(dd, byte, 1);
        put(dd, static_cast<std::uint8_t>(crc >> 8), 1);
        put(dd, static_cast<std::uint8_t>(crc), 1);
    }

    bool once_;
    int pointers_ = 0;
    std::vector<std::uint8_t> bytes_;
};

void check_writable(const Sector& sector) {
    if (size_code_of(sector.data.size()) < 0) {
        throw std::invalid_argument("DMK sectors hold 128, 256, 512 or 1024 bytes");
    }
    if (!is_data_mark(sector.data_mark)) {
        throw std::invalid_argument("DMK data marks are F8h to FBh");
    }
}

}  // namespace

std::vector<std::uint8_t> write_dmk(const SectorMap& map, const DmkOptions& options) {
    std::vector<TrackWriter> tracks;
    bool any_double = false;
    std::size_t longest = 0;
    for (int cylinder = 0; cylinder < map.cylinders(); ++cylinder) {
        for (int side = 0; side < map.sides(); ++side) {
            TrackWriter& track = tracks.emplace_back(options.single_density_once);
            for (const Sector& sector : map.track(cylinder, side)) {
                check_writable(sector);
                track.sector(sector);
                any_double = any_double || sector.density == Density::kDouble;
            }
            longest = std::max(longest, track.size());
        }
    }
    std::size_t length = static_cast<std::size_t>(options.track_length);
    if (options.track_length <= 0) {
        length = std::max(
            options.single_density_once && !any_double ? kDefaultSingleOnce : kDefaultLength,
            longest);
    }
    if (length > kMaxTrackLength)
        throw std::invalid_argument("DMK tracks hold 16,384 bytes at most");
    if (longest > length) {
        throw std::invalid_argument("a DMK track of " + std::to_string(length) +
                                    " bytes cannot hold sectors that need " +
                                    std::to_string(longest));
    }
    std::vector<std::uint8_t> image(kHeaderBytes, 0);
    image[0] = options.write_protected ? 0xFF : 0x00;
    image[1] = static_cast<std::uint8_t>(map.cylinders());
    image[2] = static_cast<std::uint8_t>(length);
    image[3] = static_cast<std::uint8_t>(length >> 8);
    image[4] = static_cast<std::uint8_t>((map.sides() == 1 ? kOneSide : 0) |
                                         (options.single_density_once ? kSingleDensityOnce : 0));
    image.reserve(kHeaderBytes + tracks.size() * length);
    for (const TrackWriter& track : tracks) track.append_to(image, length);
    return image;
}

}  // namespace vortlen::disk
