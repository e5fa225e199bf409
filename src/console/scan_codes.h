// PC keyboard scan codes of the keys without a character of their own: the one table that every
// host translates its keys into. The reader sees such a key as a 0 byte followed by the scan code,
// as the PC keyboard delivers it.
#pragma once

#include <array>
#include <cstdint>

namespace vortlen::scan {

inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kAltBackspace = 14;
inline constexpr std::uint8_t kAltDigit1 = 120;  // Alt+1..Alt+9 are 120..128, Alt+0 is 129

// Alt with a letter gives the scan code of the letter's key, a to z.
inline constexpr std::array<std::uint8_t, 26> kAltLetter = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n..z
};

// F1..F10 continue one by one; F11 and F12 came later to the PC and sit elsewhere.
constexpr std::uint8_t function_key(int number) {
    if (number == 11) return kF11;
    if (number == 12) return kF12;
    return static_cast<std::uint8_t>(kF1 + number - 1);
}

}  // namespace vortlen::scan
