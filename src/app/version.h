// The version --version shows.
#pragma once

#include <string_view>

namespace vortlen {

inline constexpr std::string_view kVersion = "1.0";

}  // namespace vortlen
