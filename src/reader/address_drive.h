// Opening an address: the reader driven to the screen it names by the keys that lead there, as
// someone at the keyboard would type them, one step at a time, each chosen from the screen the
// last one reached. The screens on the way are neither shown nor heard; the screen reached is.
// Where a step leads nowhere new (an issue, an entry, a page or a result that is not there), the
// drive stops at the nearest screen reached, saying so in the note of the screen's address.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <set>
#include <string>

#include "console/host.h"
#include "console/screen_address.h"

namespace vortlen {

// A host in front of `host` that drives the program to `target` before passing anything on:
// until then it answers the program's waits with the keys of each step, polls with nothing,
// and neither presents nor sounds.
class AddressDrive final : public Host {
public:
    // `target` as read from an address (read_address): what could not be read of it is noted
    // on the screen reached.
    AddressDrive(Host& host, ReadAddress target);

    void present(const Bitmap& screen) override;
    std::optional<Key> poll(const Bitmap& screen) override;
    std::optional<Key> poll_now(const Bitmap& screen) override;
    Key wait(const Bitmap& screen) override;
    void tone() override;
    void finish_tones() override { host_.finish_tones(); }
    void hold_report(const Bitmap& screen) override { host_.hold_report(screen); }
    void set_title(std::string_view title) override { host_.set_title(title); }
    void set_where(const ScreenWhere& where) override;
    void restore(const Bitmap& screen) override { host_.restore(screen); }

    bool driving() const { return driving_; }

private:
    // The keys of the next step from the screen shown; none once the target is reached or no
    // step leads on (the drive then ends).
    std::deque<Key> next_step();
    // The step that leads from `shown` toward the target: its keys, none where none does.
    std::deque<Key> step_from(const ScreenWhere& shown) const;
    // The first part of the target that the screen shown does not name.
    std::optional<AddressStep> first_missing() const;
    // Ends the drive at the screen shown, which is named to the host with `note`.
    void stop(std::string note);

    Host& host_;
    ScreenAddress target_;
    std::string unread_;  // the part of the address that could not be read
    bool driving_ = false;
    std::deque<Key> keys_;          // the rest of the step under way
    ScreenWhere shown_;             // the screen last named
    std::set<std::string> passed_;  // the screens the drive has stood at
    std::string failure_;           // the note of a drive that ends once its last key is taken
};

}  // namespace vortlen
