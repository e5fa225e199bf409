// The control codes that more than one part of the program reads or sends: keys without a
// character of their own (Enter, Esc, Backspace, Tab), the line ends of text files, the bell, and
// the bytes a terminal sends for Backspace and for the break key. The one table, beside the scan
// codes.
#pragma once

#include <cstdint>

namespace vortlen::control {

inline constexpr std::uint8_t kCtrlC = 3;  // the break key
inline constexpr std::uint8_t kBell = 7;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kCarriageReturn = 13;  // also the Enter key
inline constexpr std::uint8_t kEscape = 27;
inline constexpr std::uint8_t kDel = 127;  // what most terminals send for Backspace

}  // namespace vortlen::control
