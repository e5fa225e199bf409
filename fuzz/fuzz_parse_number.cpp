// Reads arbitrary text as a typed number and checks what must hold for every input: the value
// is 0 or a normal double of power of ten -306..306, blanks before it change nothing, a minus
// sign before an unsigned decimal number negates it, based numbers are 16-bit integers, and a
// decimal value agrees with the C library's reading of the same digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/number_question.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

std::string_view after_blanks(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

void check_magnitude(double value) {
    const double magnitude = std::fabs(value);
    require(std::isfinite(value));
    require(value == 0.0 || (magnitude >= 1e-306 && magnitude <= 1e307));
}

void check_based(double value) {
    require(value == std::trunc(value));
    require(value >= -32768.0 && value <= 32767.0);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the decimal number at the start of `text` as the C library would take it:
// sign, digits and one point with at least one digit, then an exponent only when it has digits.
std::size_t decimal_prefix(std::string_view text) {
    std::size_t end = 0;
    std::size_t digits = 0;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    for (; end < text.size() && is_digit(text[end]); ++end) ++digits;
    if (end < text.size() && text[end] == '.') ++end;
    for (; end < text.size() && is_digit(text[end]); ++end) ++digits;
    if (digits == 0) return 0;
    std::size_t exponent_end = end;
    if (exponent_end < text.size() &&
        std::string_view("EeDd").find(text[exponent_end]) != std::string_view::npos) {
        ++exponent_end;
        if (exponent_end < text.size() && (text[exponent_end] == '+' || text[exponent_end] == '-'))
            ++exponent_end;
        const std::size_t first_digit = exponent_end;
        while (exponent_end < text.size() && is_digit(text[exponent_end])) ++exponent_end;
        if (exponent_end > first_digit) end = exponent_end;
    }
    return end;
}

// A decimal value that passed every limit must be what the C library reads from the same
// characters, once the D of an exponent has become an E.
void check_against_strtod(std::string_view text, double value) {
    const std::size_t length = decimal_prefix(text);
    if (length == 0) {
        require(value == 0.0);
        return;
    }
    if (value == 0.0) return;  // a limit applied: digits, exponent, power of ten, a bare letter
    std::string reference(text.substr(0, length));
    for (char& c : reference) {
        if (c == 'D' || c == 'd') c = 'E';
    }
    require(std::strtod(reference.c_str(), nullptr) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double value = vortlen::parse_number(text);
    check_magnitude(value);
    require(vortlen::parse_number("  " + text) == value);
    const std::string_view start = after_blanks(text);
    if (!start.empty() && start.front() == '&') {
        check_based(value);
    } else {
        check_against_strtod(start, value);
    }
    if (!text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) {
        require(vortlen::parse_number("-" + text) == -value);
    }
    const double rounded = vortlen::round_half_even(value);
    require(std::fabs(rounded - value) <= 0.5);
    return 0;
}
