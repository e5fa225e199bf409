// The VORTLEN banner of the title screen: six rows of outlined capital letters drawn with blanks
// and the single-line box-drawing characters of code page 437.
#pragma once

#include <string>

namespace vortlen {

inline constexpr int kBannerRows = 6;

// Banner row 0 to 5 as the code page 437 bytes to print.
std::string title_banner_row(int row);

}  // namespace vortlen
