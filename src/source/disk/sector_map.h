// A TRS-80 floppy disk as its sectors: what every image loader (JV1, JV3, DMK) produces and every
// file system reader works on, and what the image writers take. Sectors are found by their
// physical place (cylinder and side as the image stores them) and the sector number recorded in
// their ID field; a sector that is not there is simply not found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vortlen::disk {

enum class Density : std::uint8_t { single, double_ };

// Data address marks as the floppy controller records them (the byte after the sync bytes).
inline constexpr std::uint8_t kNormalDataMark = 0xFB;
inline constexpr std::uint8_t kDeletedDataMark = 0xF8;  // also 0xF9 and 0xFA on some DOSes

struct Sector {
    std::uint8_t id_cylinder = 0;  // the ID field as recorded (may differ from the physical place)
    std::uint8_t id_side = 0;
    std::uint8_t number = 0;       // the ID field's sector number
    Density density = Density::single;
    std::uint8_t data_mark = kNormalDataMark;
    bool crc_error = false;        // the data field failed its CRC (or the ID field did)
    std::span<const std::uint8_t> data;  // 128, 256, 512 or 1024 bytes, owned by the map
};

class SectorMap {
public:
    static constexpr int kMaxCylinders = 96;
    static constexpr int kMaxSides = 2;

    // Keeps `bytes` alive for as long as the map: sectors added later may point into it.
    std::span<const std::uint8_t> keep(std::vector<std::uint8_t> bytes);

    // Adds `sector` at physical `cylinder` and `side`, after the sectors already on that track.
    // Its data must point into bytes given to keep() (or copy them with keep() first).
    void add(int cylinder, int side, const Sector& sector);

    // The first sector on the track at `cylinder`, `side` whose ID holds `number`, or nullptr.
    const Sector* find(int cylinder, int side, int number) const;

    // The sectors of one track in the order they stand on it; empty for a track not there.
    std::span<const Sector> track(int cylinder, int side) const;

    // One more than the highest cylinder and side that hold any sector; 0 for an empty map.
    int cylinders() const { return cylinders_; }
    int sides() const { return sides_; }

private:
    struct TrackSlot {
        std::vector<Sector> sectors;
    };
    TrackSlot* slot(int cylinder, int side);
    const TrackSlot* slot(int cylinder, int side) const;

    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> storage_;
    std::vector<TrackSlot> tracks_ = std::vector<TrackSlot>(kMaxCylinders * kMaxSides);
    int cylinders_ = 0;
    int sides_ = 0;
};

}  // namespace vortlen::disk
