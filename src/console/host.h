// The seam to the outside world. The console is the only caller; a host never knows the reader.
//
// Call order and what may block:
//   - present() shows the bitmap as it is now; it never blocks on the user.
//   - poll() is called in tight loops (once per picture byte): it must be cheap, with no system
//     call on every call. It may present `screen` itself when a display refresh is due.
//   - poll_now() is poll() for a program that waits on work of its own (a search under way): it
//     is called every few tens of milliseconds, never in a tight loop, and looks outside at once,
//     whatever the cadence poll() keeps. A host with nothing outside (the headless host, whose
//     keys are a list typed ahead) returns nothing, so that its runs stay the same.
//   - wait() presents `screen`, then blocks until a key arrives, using no processor time.
//   - tone() queues one tone of about 800 Hz lasting a quarter second; it blocks only while 32
//     tones are already queued. finish_tones() blocks until every queued tone has played.
//   - set_title() names where the program is ("VORTLEN - 1984/issue10.dsk - NEWS/TXT"), printable
//     ASCII, whenever that may have changed; a host with a title to show (a window) shows it,
//     most do nothing. It never blocks.
//   - set_where() names the screen shown (its address, what S takes there for a name), whenever a
//     screen has shown itself, before it waits: a host that shows an address (the web page)
//     shows it, most do nothing. It never blocks.
//   - hold_report() is called after a fatal error, with its report on `screen`, once the tones
//     have finished and the files are closed: a host whose display vanishes at restore() (a
//     window) keeps the report in view until the user has seen it. Most hosts do nothing.
//   - restore() is called exactly once, last, with the final screen, however the program ends
//     (an exception from a host included): the host gives the display back as it found it.
//     Nothing is called after it.
// A host may end the program on its own (a closed window, a signal) by throwing ProgramExit
// from poll(), poll_now(), wait() and tone(), and also from finish_tones() and hold_report(), the
// waits of the program's end: a signal then cuts the end short, and its status is the program's.
#pragma once

#include <optional>
#include <string_view>

#include "console/bitmap.h"
#include "console/key.h"
#include "console/screen_address.h"

namespace vortlen {

class Host {
public:
    virtual ~Host() = default;
    virtual void present(const Bitmap& screen) = 0;
    virtual std::optional<Key> poll(const Bitmap& screen) = 0;
    virtual std::optional<Key> poll_now(const Bitmap& screen) { return poll(screen); }
    virtual Key wait(const Bitmap& screen) = 0;
    virtual void tone() = 0;
    virtual void finish_tones() = 0;
    virtual void hold_report(const Bitmap& /*screen*/) {}
    virtual void set_title(std::string_view /*title*/) {}
    virtual void set_where(const ScreenWhere& /*where*/) {}
    virtual void restore(const Bitmap& screen) = 0;
};

}  // namespace vortlen
