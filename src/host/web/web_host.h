// The web host: the reader compiled to WebAssembly, running in the page's worker
// (program_worker.js). The bitmap's changed rows go to the page, which draws them on its
// 640 x 200 canvas; the keys come from the page's keydown events (web_keys.h), posted to the
// worker; the tones of code 7 are played by the page's Web Audio, and the text of each screen a
// reader waits on goes to the page for screen readers and for copying.
//
// The worker's thread is the program's, but the page's messages (its keys) reach it only while
// the program hands the thread back (the calls marked "async" suspend the program, which needs
// -sASYNCIFY): wait() awaits a promise that the next key resolves, using no processor time; a run
// of polls yields at most once per frame, presenting the screen first, and a look outside while
// the program works on its own (a search) yields every time. A yield is a MessageChannel message
// (a timer would be held back by the browser's clamping). The page ends the program by ending
// its worker.
// Each screen the reader waits on names itself to the page by its address (its fragment); the
// page asks for another address (Back, Forward, an address edited) by a key of its own, which
// wait() and poll() turn into AddressWanted, so that the program opens it afresh.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/bitmap.h"
#include "console/host.h"
#include "host/common/poll_cadence.h"

namespace vortlen {

// Thrown by the web host when the page has asked for another screen's address: the run ends,
// and the program opens the address the page gave (web_main.cpp) from the start.
struct AddressWanted {};

class WebHost final : public Host {
public:
    WebHost();

    void present(const Bitmap& screen) override;
    std::optional<Key> poll(const Bitmap& screen) override;
    std::optional<Key> poll_now(const Bitmap& screen) override;
    Key wait(const Bitmap& screen) override;
    void tone() override;
    void finish_tones() override;
    void restore(const Bitmap& screen) override;
    void set_where(const ScreenWhere& where) override;

private:
    // Takes what the page has queued since the program last looked.
    void take_page_keys();
    std::optional<Key> take_key();
    // Gives the page the screen's text, when it is not the text it has already.
    void publish_text(const Bitmap& screen);
    // Gives the page the address of the screen shown and its note, when they changed.
    void publish_where();

    PollCadence cadence_;
    std::optional<Bitmap> shown_;  // what the page's canvas shows, once a frame has gone to it
    std::deque<Key> keys_;
    std::string published_text_;
    bool text_published_ = false;
    std::string address_;  // of the screen last named, and its note
    std::string note_;
    std::string published_where_;  // the address and note the page has, one after the other
    bool where_published_ = false;
    // The last poll_now() yielded and found keys: the next one that finds none has looked
    // already, and returns at once.
    bool looked_ = false;
};

}  // namespace vortlen
