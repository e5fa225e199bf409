// Base64, padded, as the kitty graphics protocol carries its data. Pure.
#pragma once

#include <string>
#include <string_view>

namespace vortlen {

std::string base64(std::string_view bytes);

}  // namespace vortlen
