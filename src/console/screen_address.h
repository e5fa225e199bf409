// Where the reader is, as words a person can read and edit: the address of the screen shown
// ("shelf=2&find=the%20news&results=3&hit=57&at=NEWS/TXT:41"), the web page's fragment. Each
// part names one screen on the way to the one shown, from the bottom: a screen sets its own part,
// and the parts above it go. The text is the address's one spelling; reading it back gives the
// same parts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vortlen {

// The parts of an address, in the order they stand. Parts of the same height replace each
// other: the shelf's results or its list of problems, the results' lines or their issues, an
// issue selected or a line opened, an article's page or a picture.
enum class AddressPart {
    kShelf,     // shelf=P: the shelf's page P
    kProblems,  // problems=P: the page of the files that could not be read
    kFind,      // find=TEXT: the search for TEXT (as --find names it)
    kResults,   // results=P: the page of its lines
    kIssues,    // issues=P: the page of the issues with lines
    kIssue,     // issue=PLACE: the issue at PLACE, selected on the shelf (its title screen)
    kHit,       // hit=K: result K opened, as S with K opens it
    kIndex,     // index=P: the issue's index page P
    kAt,        // at=NAME:LINE: the article's page from LINE (as --at names it)
    kPicture,   // picture=NAME: the picture entry shown
    kHelp,      // help: the keys of the screen below
};

struct AddressStep {
    AddressPart part = AddressPart::kShelf;
    std::string value;  // bytes as they are (a place, a text); empty for help
    bool operator==(const AddressStep&) const = default;
};

class ScreenAddress {
public:
    // `part` with `value` in place of what stood at its height and above.
    void put(AddressPart part, std::string value);
    const std::vector<AddressStep>& steps() const { return steps_; }
    bool empty() const { return steps_.empty(); }
    // The address as text: "name=value" parts joined by "&", each byte of a value outside
    // letters, digits and -._~/:!$'()*,;@ written %XX.
    std::string text() const;
    bool operator==(const ScreenAddress&) const = default;

private:
    std::vector<AddressStep> steps_;
};

// An address read from text, as far as it could be read: the parts before the first that names
// nothing, stands out of order or holds a value no screen has; `unread` is the text from there
// on (empty when all was read).
struct ReadAddress {
    ScreenAddress address;
    std::string unread;
};
ReadAddress read_address(std::string_view text);

// Where the reader is, as a screen tells it before it waits: its address, what S takes there
// for a name (an issue's place on the shelf, an entry's name on the index: its number, 0 where
// none has it), and a line about how the screen was reached (an address that named no screen
// here), empty for a screen reached by keys.
struct ScreenWhere {
    ScreenAddress address;
    std::function<int(std::string_view name)> number_of;
    std::string note;
};

// The name an address gives a part ("shelf", "at").
std::string_view part_name(AddressPart part);

// An article's page as the `at` part holds it: the index's spelling of the name, ":", the line
// from 1.
std::string article_place(std::string_view name, int line);

}  // namespace vortlen
