// DMK images are recognised and read by a file of their own, which follows shortly.
#include "source/disk/image_loaders.h"
#include "source/source_error.h"

namespace vortlen::disk {

bool looks_like_dmk(std::span<const std::uint8_t>) { return false; }
void load_dmk(SectorMap&, std::span<const std::uint8_t>) {
    throw SourceError("DMK images are not read yet");
}

}  // namespace vortlen::disk
