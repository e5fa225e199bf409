// x11_probe: a small X11 helper for the window's end-to-end tests and measurements.
//
//   x11_probe close WINDOW
//       asks WINDOW to close, as a window manager's close button does (WM_DELETE_WINDOW).
//   x11_probe first-frame PBM TIMEOUT_MS -- COMMAND [ARG...]
//       starts COMMAND and prints "MS PID": the milliseconds from the start until a window named
//       VORTLEN shows the 640 x 200 bitmap of PBM, and the command's process id (left running).
//   x11_probe key-frame WINDOW KEYSYM PBM TIMEOUT_MS
//       presses and releases KEYSYM (XTest) and prints the milliseconds until WINDOW shows PBM.
//
// "Shows" means: the window is a whole number of screen pixels per bitmap pixel across and
// down, and every screen pixel is pure white where the bitmap pixel is 1 and pure black where
// it is 0. Exit status 0 on success, 1 on a timeout or a mismatch of shape, 2 on bad use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidthPx = 640;
constexpr int kHeightPx = 200;
constexpr const char* kWindowName = "VORTLEN";

double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void sleep_ms(int ms) {
    const timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

// The bits of a P4 PBM of 640 x 200: 80 bytes a row, most significant bit leftmost.
bool read_pbm(const char* path, std::vector<unsigned char>& bits) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    if (!(in >> magic >> width >> height) || magic != "P4" || width != kWidthPx ||
        height != kHeightPx) {
        return false;
    }
    in.get();  // the one blank before the data
    bits.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bits.size() == static_cast<std::size_t>(kWidthPx / 8 * kHeightPx);
}

bool lit(const std::vector<unsigned char>& bits, int x, int y) {
    return (bits[static_cast<std::size_t>(y * (kWidthPx / 8) + x / 8)] >> (7 - x % 8)) & 1;
}

// A screen grab through shared memory: a grab of a whole window then takes about a
// millisecond, where XGetImage takes ten, so the time measured is the window's, not the probe's.
class Grabber {
public:
    Grabber(Display* display, int width, int height) : display_(display) {
        const int screen = DefaultScreen(display);
        image_ =
            XShmCreateImage(display, DefaultVisual(display, screen),
                            static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, nullptr,
                            &segment_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image_ == nullptr) return;
        segment_.shmid = shmget(
            IPC_PRIVATE,
            static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height),
            IPC_CREAT | 0600);
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        attached_ = XShmAttach(display, &segment_) != 0;
        XSync(display, False);
        shmctl(segment_.shmid, IPC_RMID, nullptr);
    }
    ~Grabber() {
        if (image_ == nullptr) return;
        if (attached_) XShmDetach(display_, &segment_);
        shmdt(segment_.shmaddr);
        image_->data = nullptr;
        XDestroyImage(image_);
    }
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;

    XImage* grab(Window window) {
        if (!attached_ || image_->bits_per_pixel != 32) return nullptr;
        return XShmGetImage(display_, window, image_, 0, 0, AllPlanes) ? image_ : nullptr;
    }

private:
    Display* display_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
};

struct WindowShape {
    int width = 0;
    int height = 0;
    bool viewable = false;
};

WindowShape shape_of(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    return {attributes.width, attributes.height, attributes.map_state == IsViewable};
}

// True when `image` (of a whole window) shows `bits` at a whole-number scale, every screen
// pixel checked.
bool image_shows(const XImage& image, const WindowShape& shape,
                 const std::vector<unsigned char>& bits) {
    if (shape.width % kWidthPx != 0 || shape.height % kHeightPx != 0) return false;
    const int scale_x = shape.width / kWidthPx;
    const int scale_y = shape.height / kHeightPx;
    for (int y = 0; y < shape.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line);
        for (int x = 0; x < shape.width; ++x) {
            const std::uint32_t expected = lit(bits, x / scale_x, y / scale_y) ? 0xFFFFFFu : 0;
            if ((row[x] & 0xFFFFFFu) != expected) return false;
        }
    }
    return true;
}

Window find_named_window(Display* display, const char* name) {
    Window root_return = 0;
    Window parent_return = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent_return, &children,
                    &count)) {
        return 0;
    }
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* window_name = nullptr;
        if (XFetchName(display, children[i], &window_name) && window_name != nullptr) {
            if (std::strcmp(window_name, name) == 0) found = children[i];
            XFree(window_name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Polls every millisecond until `window` shows `bits`; the elapsed time since `start_ms`, or -1.
double wait_for_frame(Display* display, Window window, const std::vector<unsigned char>& bits,
                      double start_ms, int timeout_ms) {
    WindowShape grabbed_shape;
    std::unique_ptr<Grabber> grabber;
    while (now_ms() - start_ms < timeout_ms) {
        const WindowShape shape = shape_of(display, window);
        if (shape.viewable) {
            if (!grabber || shape.width != grabbed_shape.width ||
                shape.height != grabbed_shape.height) {
                grabber = std::make_unique<Grabber>(display, shape.width, shape.height);
                grabbed_shape = shape;
            }
            const XImage* image = grabber->grab(window);
            if (image != nullptr && image_shows(*image, shape, bits)) return now_ms() - start_ms;
        }
        sleep_ms(1);
    }
    return -1;
}

int close_window(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

int first_frame(Display* display, const char* pbm, int timeout_ms, char** command) {
    std::vector<unsigned char> bits;
    if (!read_pbm(pbm, bits)) return 2;
    const double start_ms = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    Window window = 0;
    while (window == 0 && now_ms() - start_ms < timeout_ms) {
        window = find_named_window(display, kWindowName);
        if (window == 0) sleep_ms(1);
    }
    if (window == 0) return 1;
    const double elapsed_ms = wait_for_frame(display, window, bits, start_ms, timeout_ms);
    if (elapsed_ms < 0) return 1;
    std::printf("%.1f %d\n", elapsed_ms, static_cast<int>(pid));
    return 0;
}

int key_frame(Display* display, Window window, const char* keysym_name, const char* pbm,
              int timeout_ms) {
    std::vector<unsigned char> bits;
    if (!read_pbm(pbm, bits)) return 2;
    const KeySym keysym = XStringToKeysym(keysym_name);
    const KeyCode keycode = XKeysymToKeycode(display, keysym);
    if (keysym == NoSymbol || keycode == 0) return 2;
    const double start_ms = now_ms();
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    XFlush(display);
    const double elapsed_ms = wait_for_frame(display, window, bits, start_ms, timeout_ms);
    if (elapsed_ms < 0) return 1;
    std::printf("%.1f\n", elapsed_ms);
    return 0;
}

int usage() {
    std::fputs(
        "usage: x11_probe close WINDOW | first-frame PBM TIMEOUT_MS -- COMMAND... |"
        " key-frame WINDOW KEYSYM PBM TIMEOUT_MS\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("x11_probe: cannot open the display\n", stderr);
        return 2;
    }
    const std::string command = argv[1];
    int status = 2;
    if (command == "close" && argc == 3) {
        status = close_window(display, std::strtoul(argv[2], nullptr, 0));
    } else if (command == "first-frame" && argc >= 6 && std::strcmp(argv[4], "--") == 0) {
        status = first_frame(display, argv[2], std::atoi(argv[3]), argv + 5);
    } else if (command == "key-frame" && argc == 6) {
        status = key_frame(display, std::strtoul(argv[2], nullptr, 0), argv[3], argv[4],
                           std::atoi(argv[5]));
    } else {
        status = usage();
    }
    XCloseDisplay(display);
    return status;
}
