// The window host: the whole 640 x 200 bitmap in a desktop window through SDL2, white on black,
// crisp at a 4 : 3 scale (window_scale.h), keys from SDL's keyboard and text input
// (window_keys.h), and the tones of code 7 through SDL audio (tone_player.h).
//
// The picture is drawn straight into the window's own pixels (scaled_bitmap.h), only the rows
// that changed, and only those rows are sent to the display: no graphics driver is loaded, which
// keeps the program small, and a frame costs what changed.
//
// Waiting for a key sleeps in SDL_WaitEvent. A run of polls pumps events only every few
// milliseconds and presents at most once per display refresh (poll_cadence.h). Closing the
// window ends the program as the quit key does. SDL's own signal handlers are left out, so
// Ctrl-C and SIGTERM end the program as they would any other.
#pragma once

#include <SDL.h>

#include <deque>
#include <memory>
#include <optional>

#include "console/host.h"
#include "host/window/poll_cadence.h"
#include "host/window/scaled_bitmap.h"
#include "host/window/tone_player.h"
#include "host/window/window_keys.h"

namespace vortlen {

class WindowHost : public Host {
public:
    static constexpr const char* kTitle = "VORTLEN";

    // The window on the desktop, or nullptr where no graphical display can be opened (no
    // DISPLAY and no WAYLAND_DISPLAY, or SDL cannot start its video or make the window).
    static std::unique_ptr<WindowHost> open();

    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    void present(const Bitmap& screen) override;
    std::optional<Key> poll(const Bitmap& screen) override;
    Key wait(const Bitmap& screen) override;
    void tone() override { tones_.play(); }
    void finish_tones() override { tones_.finish(); }
    void restore(const Bitmap& screen) override;

private:
    struct WindowDeleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };

    explicit WindowHost(SDL_Window* window);

    void handle(const SDL_Event& event);
    void handle_pending_events();
    void end_if_closed() const;
    void draw_all(const Bitmap& screen, SDL_Surface* surface);
    void draw_changed_rows(const Bitmap& screen, SDL_Surface* surface);
    std::optional<Key> take_key();
    void close();

    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    PollCadence cadence_{frame_interval_ms(0)};
    KeyTranslator translator_;
    std::deque<Key> keys_;
    TonePlayer tones_;
    ScaledBitmap painter_;
    Bitmap shown_{};             // what the window shows now
    bool redraw_needed_ = true;  // the window has no picture yet, or lost it (exposed, resized)
    bool closed_ = false;        // the user closed the window
    bool sdl_running_ = true;
};

}  // namespace vortlen
