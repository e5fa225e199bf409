#include "reader/address_drive.h"

#include <cstdlib>
#include <utility>

#include "console/control_codes.h"
#include "reader/article_viewer.h"

namespace vortlen {

namespace {

// More screens than any drive stands at on its way (an article's pages, a page number asked):
// a drive that comes to this many is going nowhere.
constexpr std::size_t kMostScreensPassed = 100'000;

const Key kAnyKey = Key::character(' ');

void type_text(std::deque<Key>& keys, std::string_view text) {
    for (const char c : text) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
}

// `letter`, then `number` typed and Enter: the keys of a question for a number.
std::deque<Key> answered(char letter, int number) {
    std::deque<Key> keys{Key::character(static_cast<std::uint8_t>(letter))};
    type_text(keys, std::to_string(number));
    keys.push_back(Key::character(control::kCarriageReturn));
    return keys;
}

std::deque<Key> answered(char letter, const std::string& number) {
    return answered(letter, std::atoi(number.c_str()));
}

// The name and the line of an `at` part's value ("NEWS/TXT:41").
std::pair<std::string_view, int> name_and_line(std::string_view value) {
    const std::size_t colon = value.rfind(':');
    return {value.substr(0, colon), std::atoi(std::string(value.substr(colon + 1)).c_str())};
}

// Whether `want` names the screen `have` is: the same parts, an article's page by any line it
// holds.
bool names_screen(const AddressStep& want, const AddressStep& have) {
    if (want.part != AddressPart::kAt || have.part != AddressPart::kAt) return want == have;
    const auto [want_name, want_line] = name_and_line(want.value);
    const auto [have_name, have_line] = name_and_line(have.value);
    return want_name == have_name && want_line >= have_line &&
           want_line < have_line + kArticlePageLines;
}

bool names_screen(const ScreenAddress& want, const ScreenAddress& have) {
    if (want.steps().size() != have.steps().size()) return false;
    for (std::size_t i = 0; i < want.steps().size(); ++i) {
        if (!names_screen(want.steps()[i], have.steps()[i])) return false;
    }
    return true;
}

// Whether the deepest screen shown is `part`.
bool shown_at(const ScreenAddress& shown, AddressPart part) {
    return !shown.empty() && shown.steps().back().part == part;
}

// The screen before an issue's index: its title screen, whose any key leads to the index.
bool is_title_screen(const ScreenAddress& shown) {
    return shown.empty() || shown_at(shown, AddressPart::kIssue);
}

// The keys from the deepest screen shown into the screen `want` names.
std::deque<Key> keys_into(const AddressStep& want, const ScreenWhere& shown) {
    using P = AddressPart;
    const auto from = [&](AddressPart part) { return shown_at(shown.address, part); };
    const auto number_of = [&](std::string_view name) {
        return shown.number_of ? shown.number_of(name) : 0;
    };
    switch (want.part) {
        case P::kFind: {
            if (!from(P::kShelf) || want.value.find('\0') != std::string::npos) return {};
            std::deque<Key> keys{Key::character('F')};
            type_text(keys, want.value);
            keys.push_back(Key::character(control::kCarriageReturn));
            return keys;
        }
        case P::kProblems:
            return from(P::kShelf) ? std::deque<Key>{Key::character('E')} : std::deque<Key>{};
        case P::kIssue:
            if (!from(P::kShelf) || number_of(want.value) == 0) return {};
            return answered('S', number_of(want.value));
        case P::kHit:
            return from(P::kResults) ? answered('S', want.value) : std::deque<Key>{};
        case P::kIndex:
            return is_title_screen(shown.address) ? std::deque<Key>{kAnyKey} : std::deque<Key>{};
        case P::kAt:
        case P::kPicture: {
            const std::string_view name =
                want.part == P::kAt ? name_and_line(want.value).first : want.value;
            if (!from(P::kIndex) || number_of(name) == 0) return {};
            return answered('S', number_of(name));
        }
        case P::kHelp:
            return std::deque<Key>{Key::character('H')};
        case P::kShelf:
        case P::kResults:
        case P::kIssues:
            return {};  // shown first, or with the part before them
    }
    return {};
}

// The keys from the deepest screen shown, `have`, to its neighbour `want` of the same height.
std::deque<Key> keys_across(const AddressStep& have, const AddressStep& want) {
    using P = AddressPart;
    if (have.part == P::kResults && want.part == P::kIssues) return {Key::character('I')};
    if (have.part != want.part) return {};
    switch (want.part) {
        case P::kShelf:
        case P::kProblems:
        case P::kResults:
        case P::kIssues:
            return answered('G', want.value);
        case P::kIndex:
            return {Key::character(std::atoi(want.value.c_str()) > std::atoi(have.value.c_str())
                                       ? 'N'
                                       : 'P')};
        case P::kAt: {
            const auto [want_name, want_line] = name_and_line(want.value);
            const auto [have_name, have_line] = name_and_line(have.value);
            if (want_name != have_name || want_line < have_line) return {};
            return {kAnyKey};  // the next page
        }
        default:
            return {};
    }
}

}  // namespace

AddressDrive::AddressDrive(Host& host, ReadAddress target)
    : host_(host),
      target_(std::move(target.address)),
      unread_(std::move(target.unread)),
      driving_(!target_.empty() || !unread_.empty()) {}

void AddressDrive::present(const Bitmap& screen) {
    if (!driving_) host_.present(screen);
}

std::optional<Key> AddressDrive::poll(const Bitmap& screen) {
    if (driving_) return std::nullopt;
    return host_.poll(screen);
}

std::optional<Key> AddressDrive::poll_now(const Bitmap& screen) {
    if (driving_) return std::nullopt;
    return host_.poll_now(screen);
}

Key AddressDrive::wait(const Bitmap& screen) {
    if (driving_ && keys_.empty()) keys_ = next_step();
    if (driving_ && !keys_.empty()) {
        const Key key = keys_.front();
        keys_.pop_front();
        return key;
    }
    return host_.wait(screen);
}

void AddressDrive::tone() {
    if (!driving_) host_.tone();
}

void AddressDrive::set_where(const ScreenWhere& where) {
    shown_ = where;
    if (!driving_) host_.set_where(where);
}

std::deque<Key> AddressDrive::next_step() {
    if (!failure_.empty()) {
        stop(std::move(failure_));
        return {};
    }
    std::string note;
    if (names_screen(target_, shown_.address)) {
        if (unread_.empty()) {
            stop({});
            return {};
        }
        note = "The address could not be read from \"" + unread_ +
               "\" on: the nearest screen is shown.";
    } else {
        std::deque<Key> keys;
        if (passed_.insert(shown_.address.text()).second && passed_.size() < kMostScreensPassed) {
            keys = step_from(shown_);
        }
        if (!keys.empty()) return keys;
        note = "The address names a screen that is not here";
        if (const std::optional<AddressStep> missing = first_missing()) {
            ScreenAddress part;
            part.put(missing->part, missing->value);
            note += " (" + part.text() + ")";
        }
        note += ": the nearest screen is shown.";
        if (!unread_.empty()) note += " It could not be read from \"" + unread_ + "\" on.";
    }
    // Nearest to an issue's title screen is its index, a key away.
    if (is_title_screen(shown_.address)) {
        failure_ = std::move(note);
        return {kAnyKey};
    }
    stop(std::move(note));
    return {};
}

std::optional<AddressStep> AddressDrive::first_missing() const {
    const auto& want = target_.steps();
    const auto& have = shown_.address.steps();
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (i >= have.size() || !names_screen(want[i], have[i])) return want[i];
    }
    return std::nullopt;
}

std::deque<Key> AddressDrive::step_from(const ScreenWhere& shown) const {
    const auto& want = target_.steps();
    const auto& have = shown.address.steps();
    std::size_t same = 0;
    while (same < want.size() && same < have.size() && want[same] == have[same]) ++same;
    if (same == want.size()) return {};  // shown past the target
    if (same == have.size()) return keys_into(want[same], shown);
    // Only the deepest screen shown can turn into another of its height.
    if (same + 1 != have.size()) return {};
    return keys_across(have[same], want[same]);
}

void AddressDrive::stop(std::string note) {
    driving_ = false;
    keys_.clear();
    shown_.note = std::move(note);
    host_.set_where(shown_);
}

}  // namespace vortlen
