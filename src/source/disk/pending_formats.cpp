// JV3 and DMK are recognised and read by their own files, which follow shortly.
#include "source/disk/image_loaders.h"
#include "source/source_error.h"

namespace vortlen::disk {

bool looks_like_jv3(std::span<const std::uint8_t>) { return false; }
bool looks_like_dmk(std::span<const std::uint8_t>) { return false; }
void load_jv3(SectorMap&, std::span<const std::uint8_t>) {
    throw SourceError("JV3 images are not read yet");
}
void load_dmk(SectorMap&, std::span<const std::uint8_t>) {
    throw SourceError("DMK images are not read yet");
}

}  // namespace vortlen::disk
