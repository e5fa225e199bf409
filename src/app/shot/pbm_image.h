// The screen as a binary PBM: "P4\n640 200\n" and the bitmap's 16,000 bytes as they stand (the
// bitmap already has PBM's layout: 80 bytes a row, leftmost pixel in the top bit, 1 = lit).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/bitmap.h"

namespace vortlen {

std::string pbm_image(const Bitmap& screen);

// The bitmap of a PBM that pbm_image() wrote (exactly that header and size); nothing otherwise.
std::optional<Bitmap> bitmap_of_pbm(std::string_view image);

}  // namespace vortlen
