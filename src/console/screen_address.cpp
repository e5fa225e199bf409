#include "console/screen_address.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vortlen {

namespace {

struct PartRule {
    AddressPart part;
    std::string_view name;
    int height;  // parts of one height replace each other
};

constexpr std::array<PartRule, 11> kParts{{
    {AddressPart::kShelf, "shelf", 0},
    {AddressPart::kProblems, "problems", 1},
    {AddressPart::kFind, "find", 1},
    {AddressPart::kResults, "results", 2},
    {AddressPart::kIssues, "issues", 2},
    {AddressPart::kIssue, "issue", 3},
    {AddressPart::kHit, "hit", 3},
    {AddressPart::kIndex, "index", 4},
    {AddressPart::kAt, "at", 5},
    {AddressPart::kPicture, "picture", 5},
    {AddressPart::kHelp, "help", 6},
}};

const PartRule& rule_of(AddressPart part) {
    return *std::find_if(kParts.begin(), kParts.end(),
                         [part](const PartRule& rule) { return rule.part == part; });
}

int height_of(AddressPart part) { return rule_of(part).height; }

bool is_kept_byte(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~/:!$'()*,;@").find(static_cast<char>(c)) != std::string::npos;
}

void append_escaped(std::string& text, std::string_view value) {
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_kept_byte(byte)) {
            text += c;
        } else {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        }
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes %XX stands for; nothing where a % is not followed by two hex digits.
std::optional<std::string> unescaped(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hex_digit(text[i + 1]);
        const int low = hex_digit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

// A number from 1 as the address writes it: digits, no leading 0, at most nine of them.
bool is_count(std::string_view value) {
    return !value.empty() && value.size() <= 9 && value[0] != '0' &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_value_of(AddressPart part, std::string_view value) {
    switch (part) {
        case AddressPart::kShelf:
        case AddressPart::kProblems:
        case AddressPart::kResults:
        case AddressPart::kIssues:
        case AddressPart::kHit:
        case AddressPart::kIndex:
            return is_count(value);
        case AddressPart::kFind:
            // Text as the Find prompt takes it typed: a control code there (Enter, Esc,
            // Backspace) would end or edit the line, and the keys after it go to other screens.
            return !value.empty() && std::none_of(value.begin(), value.end(), [](char c) {
                const auto code = static_cast<unsigned char>(c);
                return code < 32 || code == 127;
            });
        case AddressPart::kIssue:
        case AddressPart::kPicture:
            return !value.empty();
        case AddressPart::kAt: {
            const std::size_t colon = value.rfind(':');
            return colon != std::string_view::npos && colon > 0 &&
                   is_count(value.substr(colon + 1));
        }
        case AddressPart::kHelp:
            return value.empty();
    }
    return false;
}

// Whether `part` may stand right after `before` (nothing before it: `first`), as the screens
// lead from one to the next.
bool may_follow(AddressPart part, std::optional<AddressPart> before) {
    using P = AddressPart;
    const auto one_of = [&](std::initializer_list<P> parts) {
        return before && std::find(parts.begin(), parts.end(), *before) != parts.end();
    };
    switch (part) {
        case P::kShelf:
            return !before;
        case P::kProblems:
        case P::kFind:
        case P::kIssue:
            return one_of({P::kShelf});
        case P::kResults:
        case P::kIssues:
            return one_of({P::kFind});
        case P::kHit:
            return one_of({P::kResults});
        case P::kIndex:
            return !before || one_of({P::kIssue, P::kHit});
        case P::kAt:
        case P::kPicture:
            return one_of({P::kIndex, P::kHit});
        case P::kHelp:
            return one_of({P::kShelf, P::kProblems, P::kResults, P::kIssues});
    }
    return false;
}

}  // namespace

std::string_view part_name(AddressPart part) { return rule_of(part).name; }

void ScreenAddress::put(AddressPart part, std::string value) {
    const int height = height_of(part);
    std::erase_if(steps_, [height](const AddressStep& step) {
        return height_of(step.part) >= height;
    });
    steps_.push_back(AddressStep{part, std::move(value)});
}

std::string ScreenAddress::text() const {
    std::string text;
    for (const AddressStep& step : steps_) {
        if (!text.empty()) text += '&';
        text += part_name(step.part);
        if (step.part == AddressPart::kHelp) continue;
        text += '=';
        append_escaped(text, step.value);
    }
    return text;
}

ReadAddress read_address(std::string_view text) {
    ReadAddress read;
    std::optional<AddressPart> before;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        const std::string_view name = piece.substr(0, equals);
        const auto rule = std::find_if(kParts.begin(), kParts.end(),
                                       [name](const PartRule& r) { return r.name == name; });
        const std::optional<std::string> value =
            unescaped(equals == std::string_view::npos ? std::string_view{}
                                                       : piece.substr(equals + 1));
        const bool help_spelled = rule == kParts.end() || rule->part != AddressPart::kHelp ||
                                  equals == std::string_view::npos;
        if (rule == kParts.end() || !value || !help_spelled ||
            !is_value_of(rule->part, *value) || !may_follow(rule->part, before)) {
            read.unread = std::string(text.substr(start));
            return read;
        }
        read.address.put(rule->part, *value);
        before = rule->part;
        start = end + 1;
    }
    return read;
}

std::string article_place(std::string_view name, int line) {
    return std::string(name) + ":" + std::to_string(line);
}

}  // namespace vortlen
