#include "source/disk/sector_map.h"

#include <stdexcept>
#include <utility>

namespace vortlen::disk {

std::span<const std::uint8_t> SectorMap::keep(std::vector<std::uint8_t> bytes) {
    storage_.push_back(std::make_unique<std::vector<std::uint8_t>>(std::move(bytes)));
    return *storage_.back();
}

SectorMap::TrackSlot* SectorMap::slot(int cylinder, int side) {
    if (cylinder < 0 || cylinder >= kMaxCylinders || side < 0 || side >= kMaxSides) return nullptr;
    return &tracks_[static_cast<std::size_t>(cylinder * kMaxSides + side)];
}

const SectorMap::TrackSlot* SectorMap::slot(int cylinder, int side) const {
    return const_cast<SectorMap*>(this)->slot(cylinder, side);
}

void SectorMap::add(int cylinder, int side, const Sector& sector) {
    TrackSlot* const track = slot(cylinder, side);
    if (track == nullptr) throw std::out_of_range("sector outside the disk's cylinders or sides");
    track->sectors.push_back(sector);
    if (cylinder + 1 > cylinders_) cylinders_ = cylinder + 1;
    if (side + 1 > sides_) sides_ = side + 1;
}

const Sector* SectorMap::find(int cylinder, int side, int number) const {
    const TrackSlot* const track = slot(cylinder, side);
    if (track == nullptr) return nullptr;
    for (const Sector& sector : track->sectors) {
        if (sector.number == number) return &sector;
    }
    return nullptr;
}

std::span<const Sector> SectorMap::track(int cylinder, int side) const {
    const TrackSlot* const track = slot(cylinder, side);
    if (track == nullptr) return {};
    return track->sectors;
}

}  // namespace vortlen::disk
