#include "host/web/web_host.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdint>

#include "host/cells/cells.h"
#include "host/web/web_keys.h"

// The page's side of the seam, as the worker's script defines it on the module (`Module.page`).
// Keys come as encode_key() numbers; -1 is no key.

// clang-format off
EM_JS(void, page_present, (const std::uint8_t* rows, int size, int first_row), {
    Module.page.present(HEAPU8.subarray(rows, rows + size), first_row);
});
EM_JS(int, page_take_key, (), { return Module.page.takeKey(); });
EM_ASYNC_JS(int, page_next_key, (), { return await Module.page.nextKey(); });
EM_ASYNC_JS(void, page_yield, (), { await Module.page.yieldToPage(); });
EM_JS(int, page_queued_tones, (), { return Module.page.queuedTones(); });
EM_JS(void, page_play_tone, (), { Module.page.playTone(); });
EM_JS(int, page_tones_left_ms, (), { return Module.page.tonesLeftMs(); });
EM_ASYNC_JS(void, page_sleep_ms, (int ms), {
    await new Promise(function(resolve) { setTimeout(resolve, ms); });
});
EM_JS(void, page_show_text, (const char* text), { Module.page.showText(UTF8ToString(text)); });
EM_JS(void, page_show_address, (const char* address, const char* note), {
    if (Module.page.showAddress) Module.page.showAddress(UTF8ToString(address), UTF8ToString(note));
});
// clang-format on

namespace vortlen {

namespace {

constexpr int kNoKey = -1;
constexpr int kPageAddress = -3;  // the page has another address to open
constexpr int kMaxQueuedTones = 32;
// A tone lasts 250 ms; a full queue is looked at again a little after one has played.
constexpr int kToneQueueRecheckMs = 50;
// The page's frame: about one refresh at 60 Hz.
constexpr std::uint64_t kFrameIntervalMs = 16;
// The page's clock is a call out of the module: read every 64th poll it took a tenth of a
// picture's drawing. Read every 1024th, it is still read every few hundredths of a millisecond
// of drawing, far inside a frame.
constexpr int kPollsPerClockRead = 1024;

std::uint64_t now_ms() { return static_cast<std::uint64_t>(emscripten_get_now()); }

}  // namespace

WebHost::WebHost() : cadence_(kFrameIntervalMs, kPollsPerClockRead) {}

void WebHost::present(const Bitmap& screen) {
    // Only the rows that changed since the last frame cross to the page; the first frame is the
    // whole screen, whatever the canvas held before.
    const RowSpan rows = shown_ ? changed_rows(*shown_, screen) : RowSpan{0, Bitmap::kHeightPx};
    const auto offset = static_cast<std::size_t>(rows.first) * Bitmap::kBytesPerRow;
    page_present(screen.bytes.data() + offset, (rows.end - rows.first) * Bitmap::kBytesPerRow,
                 rows.first);
    shown_ = screen;
    cadence_.presented(now_ms());
}

std::optional<Key> WebHost::poll(const Bitmap& screen) {
    if (keys_.empty() && cadence_.count_poll()) {
        const std::uint64_t now = now_ms();
        if (cadence_.frame_due(now)) {
            present(screen);
            page_yield();
            take_page_keys();
        }
    }
    return take_key();
}

std::optional<Key> WebHost::poll_now(const Bitmap& screen) {
    // Called until it finds no key: after a yield that found some, the last call has nothing
    // more to look for.
    if (keys_.empty() && looked_) {
        looked_ = false;
        return std::nullopt;
    }
    if (keys_.empty()) {
        present(screen);
        page_yield();
        take_page_keys();
        looked_ = !keys_.empty();
    }
    return take_key();
}

Key WebHost::wait(const Bitmap& screen) {
    present(screen);
    take_page_keys();
    if (const std::optional<Key> key = take_key()) return *key;
    publish_text(screen);
    publish_where();
    const int value = page_next_key();
    if (value == kPageAddress) throw AddressWanted{};
    take_page_keys();
    return decode_key(value);
}

void WebHost::tone() {
    while (page_queued_tones() >= kMaxQueuedTones) page_sleep_ms(kToneQueueRecheckMs);
    page_play_tone();
}

void WebHost::finish_tones() {
    const int left_ms = page_tones_left_ms();
    if (left_ms > 0) page_sleep_ms(left_ms);
}

void WebHost::restore(const Bitmap& screen) {
    present(screen);
    publish_text(screen);
}

void WebHost::take_page_keys() {
    for (int value = page_take_key(); value != kNoKey; value = page_take_key()) {
        if (value == kPageAddress) throw AddressWanted{};
        keys_.push_back(decode_key(value));
    }
}

std::optional<Key> WebHost::take_key() {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void WebHost::set_where(const ScreenWhere& where) {
    address_ = where.address.text();
    note_ = where.note;
}

void WebHost::publish_where() {
    std::string both = address_ + '\n' + note_;
    if (where_published_ && both == published_where_) return;
    page_show_address(address_.c_str(), note_.c_str());
    published_where_ = std::move(both);
    where_published_ = true;
}

void WebHost::publish_text(const Bitmap& screen) {
    std::string text = screen_text(screen);
    if (text_published_ && text == published_text_) return;
    page_show_text(text.c_str());
    published_text_ = std::move(text);
    text_published_ = true;
}

}  // namespace vortlen
