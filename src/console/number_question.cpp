#include "console/number_question.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <string>

#include "console/control_codes.h"

namespace vortlen {

namespace {

constexpr std::uint8_t kFirstTyped = 32;
constexpr std::uint8_t kLastTyped = 126;

constexpr std::size_t kMaxMantissaDigits = 18;
constexpr int kMaxWrittenExponent = 324;
constexpr int kMaxPowerOfTen = 306;
constexpr long kMaxBasedValue = 0xFFFF;

// Reads the typed text from left to right; past the end it sees '\0', which continues nothing.
class TextCursor {
public:
    explicit TextCursor(std::string_view text) : text_(text) {}

    char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
    void skip() { ++position_; }
    bool take(char wanted) {
        if (peek() != wanted) return false;
        skip();
        return true;
    }
    bool take_either(char a, char b) { return take(a) || take(b); }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// The value of `c` as a digit of any radix up to 16, or -1.
int digit_value(char c) {
    if (is_decimal_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The radix chosen by the letter after '&', which is taken; octal when no letter follows.
int take_radix(TextCursor& cursor) {
    if (cursor.take_either('H', 'h')) return 16;
    if (cursor.take_either('B', 'b')) return 2;
    // O and Q both name octal, which is also what a bare '&' reads.
    if (!cursor.take_either('O', 'o')) cursor.take_either('Q', 'q');
    return 8;
}

// "&H", "&O", "&Q", "&B" or a bare "&", then digits of that radix. The value must fit 16 bits
// (leading zeros do not count against that) and reads as a two's-complement pattern.
std::optional<double> read_based(TextCursor& cursor) {
    const int radix = take_radix(cursor);
    long value = 0;
    bool any_digit = false;
    for (int digit = digit_value(cursor.peek()); digit >= 0 && digit < radix;
         digit = digit_value(cursor.peek())) {
        cursor.skip();
        any_digit = true;
        // Saturate just past the limit so that a long run of digits cannot overflow.
        value = std::min(value * radix + digit, kMaxBasedValue + 1);
    }
    if (!any_digit || value > kMaxBasedValue) return std::nullopt;
    return static_cast<double>(value >= 0x8000 ? value - 0x10000 : value);
}

// A decimal number as typed: its digits without the point, and where the point stood.
struct DecimalText {
    bool negative = false;
    std::string digits;
    std::size_t digits_before_point = 0;
    int exponent = 0;
};

bool read_mantissa(TextCursor& cursor, DecimalText& number) {
    bool seen_point = false;
    for (;;) {
        const char c = cursor.peek();
        if (is_decimal_digit(c)) {
            number.digits.push_back(c);
        } else if (c == '.' && !seen_point) {
            seen_point = true;
            number.digits_before_point = number.digits.size();
        } else {
            break;
        }
        cursor.skip();
    }
    if (!seen_point) number.digits_before_point = number.digits.size();
    return !number.digits.empty() && number.digits.size() <= kMaxMantissaDigits;
}

// An exponent letter commits the number to an exponent: without a digit after it (and its
// optional sign) the whole number is void, so "12E" reads as 0, not 12.
bool read_exponent(TextCursor& cursor, DecimalText& number) {
    if (!cursor.take_either('E', 'e') && !cursor.take_either('D', 'd')) return true;
    const bool negative = cursor.take('-');
    if (!negative) cursor.take('+');
    if (!is_decimal_digit(cursor.peek())) return false;
    int magnitude = 0;
    while (is_decimal_digit(cursor.peek())) {
        magnitude = std::min(magnitude * 10 + (cursor.peek() - '0'), kMaxWrittenExponent + 1);
        cursor.skip();
    }
    if (magnitude > kMaxWrittenExponent) return false;
    number.exponent = negative ? -magnitude : magnitude;
    return true;
}

// The power of ten of a number is the exponent of its normalised form d.ddd x 10^p, with d the
// first non-zero digit: the place of that digit relative to the point, plus the written
// exponent. So 1E306 and 99.9E305 have power 306 and are accepted, 10E306 and 1E307 have 307,
// and .01E-305 has -307. Zero has no power of ten and is always accepted. Limiting p to
// -306..306 keeps every accepted value a normal double.
std::optional<double> decimal_value(const DecimalText& number) {
    const std::size_t first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) return 0.0;
    const int power = static_cast<int>(number.digits_before_point) - static_cast<int>(first) - 1 +
                      number.exponent;
    if (power < -kMaxPowerOfTen || power > kMaxPowerOfTen) return std::nullopt;
    // The significant digits as an integer times a power of ten, which the conversion rounds
    // correctly: 2.5 becomes exactly 25e-1.
    const int fraction_digits = static_cast<int>(number.digits.size() - number.digits_before_point);
    const std::string text =
        number.digits.substr(first) + "e" + std::to_string(number.exponent - fraction_digits);
    // strtod rounds correctly too, and the text has no radix character for a locale to change.
    // (The web build's library has no floating-point from_chars.)
    const double value = std::strtod(text.c_str(), nullptr);
    return number.negative ? -value : value;
}

std::optional<double> read_decimal(TextCursor& cursor) {
    DecimalText number;
    number.negative = cursor.take('-');
    if (!number.negative) cursor.take('+');
    if (!read_mantissa(cursor, number)) return std::nullopt;
    if (!read_exponent(cursor, number)) return std::nullopt;
    return decimal_value(number);
}

}  // namespace

double parse_number(std::string_view typed) {
    TextCursor cursor(typed);
    while (cursor.take(' ')) {
    }
    const std::optional<double> value =
        cursor.take('&') ? read_based(cursor) : read_decimal(cursor);
    return value.value_or(0.0);
}

double round_half_even(double value) {
    if (!std::isfinite(value)) return value;
    const double below = std::floor(value);
    // Exact for every double: the difference fits the mantissa of `value`.
    const double fraction = value - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::optional<std::int16_t> to_int16(double rounded) {
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

EditStep NumberLine::apply(Key key) {
    if (done_) return {};
    if (key.code == 0) return key.scan == scan::kLeft ? erase(1) : EditStep{};
    switch (key.code) {
        case control::kCarriageReturn:  // Enter
            done_ = true;
            return {EditAction::kDone};
        case control::kBackspace:
            return erase(1);
        case control::kEscape:
            return erase(text_.size());
        default:
            if (key.code < kFirstTyped || key.code > kLastTyped) return {};
            return append(static_cast<char>(key.code));
    }
}

EditStep NumberLine::append(char character) {
    if (text_.size() >= max_length_) return {};
    text_.push_back(character);
    return {EditAction::kAppended, character};
}

EditStep NumberLine::erase(std::size_t count) {
    count = std::min(count, text_.size());
    if (count == 0) return {};
    text_.resize(text_.size() - count);
    return {EditAction::kErased, '\0', count};
}

}  // namespace vortlen
