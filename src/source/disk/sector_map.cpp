#include "source/disk/sector_map.h"

#include <stdexcept>
#include <utility>

namespace vortlen::disk {

std::span<const std::uint8_t> SectorMap::keep(std::vector<std::uint8_t> bytes) {
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    const std::span<const std::uint8_t> view(*kept);
    storage_.push_back(std::move(kept));
    return view;
}

void SectorMap::keep(std::shared_ptr<const void> owner) { storage_.push_back(std::move(owner)); }

void SectorMap::read_on_demand(std::unique_ptr<const TrackReader> reader, int cylinders,
                               int sides) {
    if (cylinders < 0 || cylinders > kMaxCylinders || sides < 0 || sides > kMaxSides) {
        throw std::out_of_range("tracks outside the disk's cylinders or sides");
    }
    if (reader_) throw std::logic_error("a sector map has one reader of tracks");
    reader_ = std::move(reader);
    unread_cylinders_ = cylinders;
    unread_sides_ = sides;
    for (int cylinder = 0; cylinder < cylinders; ++cylinder) {
        for (int side = 0; side < sides; ++side) {
            tracks_[static_cast<std::size_t>(cylinder * kMaxSides + side)].unread = true;
        }
    }
    bounds_found_ = false;
}

SectorMap::TrackSlot* SectorMap::slot(int cylinder, int side) const {
    if (cylinder < 0 || cylinder >= kMaxCylinders || side < 0 || side >= kMaxSides) return nullptr;
    TrackSlot& track = tracks_[static_cast<std::size_t>(cylinder * kMaxSides + side)];
    if (track.unread) read_track(track, cylinder, side);
    return &track;
}

// The track held nothing yet (add() reads a track before it adds to it), and is marked read only
// once read whole.
void SectorMap::read_track(TrackSlot& track, int cylinder, int side) const {
    std::vector<TrackReader::Found> found;
    std::vector<std::uint8_t> bytes;
    reader_->read(cylinder, side, found, bytes);
    std::vector<Sector> sectors;
    std::vector<std::optional<std::uint32_t>> unchecked;
    sectors.reserve(found.size());
    unchecked.reserve(found.size());
    for (const TrackReader::Found& each : found) {
        sectors.push_back(each.sector);
        unchecked.emplace_back(each.fields);
    }
    // The sectors point into the buffer `bytes` holds, which moving the vector hands over.
    track.bytes = std::move(bytes);
    track.sectors = std::move(sectors);
    track.unchecked = std::move(unchecked);
    track.unread = false;
    if (!track.sectors.empty()) note_sectors(cylinder, side);
}

const Sector& SectorMap::checked(TrackSlot& track, int cylinder, int side,
                                 std::size_t index) const {
    Sector& sector = track.sectors[index];
    if (index < track.unchecked.size() && track.unchecked[index]) {
        sector.crc_error = reader_->crc_error(cylinder, side, sector, *track.unchecked[index]);
        track.unchecked[index].reset();
    }
    return sector;
}

void SectorMap::note_sectors(int cylinder, int side) const {
    if (cylinder + 1 > cylinders_) cylinders_ = cylinder + 1;
    if (side + 1 > sides_) sides_ = side + 1;
}

void SectorMap::add(int cylinder, int side, const Sector& sector) {
    TrackSlot* const track = slot(cylinder, side);
    if (track == nullptr) throw std::out_of_range("sector outside the disk's cylinders or sides");
    track->sectors.push_back(sector);
    note_sectors(cylinder, side);
}

const Sector* SectorMap::find(int cylinder, int side, int number) const {
    TrackSlot* const track = slot(cylinder, side);
    if (track == nullptr) return nullptr;
    for (std::size_t index = 0; index < track->sectors.size(); ++index) {
        if (track->sectors[index].number == number) return &checked(*track, cylinder, side, index);
    }
    return nullptr;
}

std::span<const Sector> SectorMap::track(int cylinder, int side) const {
    TrackSlot* const track = slot(cylinder, side);
    if (track == nullptr) return {};
    if (!track->unchecked.empty()) {
        for (std::size_t index = 0; index < track->sectors.size(); ++index) {
            checked(*track, cylinder, side, index);
        }
        track->unchecked.clear();
    }
    return track->sectors;
}

int SectorMap::cylinders() const {
    find_bounds();
    return cylinders_;
}

int SectorMap::sides() const {
    find_bounds();
    return sides_;
}

// The highest cylinder that holds a sector is found reading down from the last one, and so is
// the highest side: on a sound disk, the last track of each side is all that is read.
void SectorMap::find_bounds() const {
    if (bounds_found_) return;
    for (int cylinder = unread_cylinders_ - 1; cylinder >= cylinders_; --cylinder) {
        for (int side = 0; side < unread_sides_; ++side) slot(cylinder, side);
    }
    for (int side = unread_sides_ - 1; side >= sides_; --side) {
        for (int cylinder = unread_cylinders_ - 1; cylinder >= 0 && side >= sides_; --cylinder) {
            slot(cylinder, side);
        }
    }
    bounds_found_ = true;
}

}  // namespace vortlen::disk
