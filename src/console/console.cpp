#include "console/console.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/file_errors.h"
#include "console/files.h"
#include "console/number_text.h"
#include "console/record_file.h"
#include "console/text_file.h"

namespace vortlen {

namespace {

// The issue of a console that has none: it holds no file.
class NoFiles final : public IssueSource {
public:
    std::vector<std::string> names(int) const override { return {}; }
    std::unique_ptr<ByteSource> open(const std::string&, int) const override { return nullptr; }
    std::vector<SourceEntry> list() const override { return {}; }
};

const IssueSource& no_files() {
    static const NoFiles none;  // holds nothing and never changes
    return none;
}

}  // namespace

Console::Console(Host& host, const IssueSource& issue)
    : host_(host), issue_(issue), screen_([this] { host_.tone(); }) {}

Console::Console(Host& host) : Console(host, no_files()) {}

Console::~Console() = default;

void Console::set_graphics_screen() {
    // Switching into the mode clears the bitmap and homes the cursor; being in it already,
    // nothing happens.
    if (graphics_mode_) return;
    graphics_mode_ = true;
    screen_.clear();
}

std::string Console::poll() {
    // The picture viewer polls 128,000 times in a row: the keys kept during a search are looked
    // at first and apart, so that nothing lives across the host's poll (in the page, a call the
    // program may be suspended in, whose live values are saved and restored each time).
    if (!kept_keys_->empty()) return next_kept_key()->as_text();
    const std::optional<Key> key = host_.poll(screen_.bitmap());
    return key ? key->as_text() : std::string{};
}

std::string Console::wait_key() {
    if (const std::optional<Key> key = next_kept_key()) {
        present();  // as the host's wait() would before it takes a key
        return key->as_text();
    }
    return host_.wait(screen_.bitmap()).as_text();
}

void Console::look_outside() {
    // Every key the host holds is taken: a host with keys waiting may not look at its input.
    while (const std::optional<Key> key = host_.poll_now(screen_.bitmap())) {
        kept_keys_->push_back(*key);
    }
}

bool Console::take_kept_key(const std::function<bool(const std::string&)>& wanted) {
    const auto found = std::find_if(kept_keys_->begin(), kept_keys_->end(),
                                    [&](const Key& key) { return wanted(key.as_text()); });
    if (found == kept_keys_->end()) return false;
    kept_keys_->erase(kept_keys_->begin(), found + 1);
    return true;
}

std::optional<Key> Console::next_kept_key() {
    if (kept_keys_->empty()) return std::nullopt;
    const Key key = kept_keys_->front();
    kept_keys_->pop_front();
    return key;
}

void Console::open_for_reading(std::string_view name, int location) {
    close_all_files();
    text_file_ = open_text_file(issue_, name, location);
}

std::string Console::read_line(int location) {
    if (!text_file_) throw FatalError{err::kFileSystem, location, "no file open"};
    return text_file_->read_line(location);
}

bool Console::end_of_file() const { return !text_file_ || text_file_->at_end(); }

void Console::open_for_records(std::string_view name, int location) {
    close_all_files();
    record_file_ = open_record_file(issue_, name, location);
    record_.fill(0);
}

void Console::read_next_record(int location) {
    if (!record_file_) throw FatalError{err::kFileSystem, location, "no file open"};
    record_file_->read_next(record_, location);
}

void Console::close_all_files() {
    text_file_.reset();
    record_file_.reset();
}

void Console::end_program() { throw ProgramExit{0}; }

void Console::show_title(std::string_view entry) {
    std::string title = "VORTLEN";
    if (!place_.empty()) title += " - " + place_;
    const std::size_t end = entry.find_last_not_of(' ');
    if (end != std::string_view::npos) {
        title += " - ";
        for (const char c : entry.substr(0, end + 1)) {
            const auto code = static_cast<unsigned char>(c);
            title += code >= 32 && code <= 126 ? c : '?';
        }
    }
    host_.set_title(title);
}

void Console::show_where(AddressPart part, std::string value,
                         std::function<int(std::string_view)> number_of) {
    where_->address.put(part, std::move(value));
    where_->number_of = std::move(number_of);
    host_.set_where(*where_);
}

bool Console::run_issue(const IssueSource& issue, std::string_view report_name,
                        const std::function<void(Console&)>& body) {
    Console inner(host_, issue);
    inner.kept_keys_ = kept_keys_;
    inner.where_ = where_;
    inner.set_place(std::string(report_name));
    try {
        body(inner);
        where_->number_of = nullptr;  // the issue's screens, which it looked names up on, are gone
        return false;
    } catch (const FatalError& error) {
        where_->number_of = nullptr;
        keep_report_line(std::string(report_name) + ": " + report_line(error));
        inner.print_fatal_report(error);
        host_.finish_tones();
        inner.close_all_files();
        inner.wait_key();
        inner.clear_screen();
        return true;
    }
}

void Console::print_fatal_report(const FatalError& error) {
    screen_.end_line();
    screen_.print("Error");
    screen_.print(printed_number(error.error));
    screen_.print(" at pgm-ctr:");
    screen_.print(printed_number(error.location));
}

std::string report_line(const FatalError& error) {
    std::string line =
        "Error " + std::to_string(error.error) + " at pgm-ctr: " + std::to_string(error.location);
    if (!error.detail.empty()) line += " (" + error.detail + ")";
    return line;
}

namespace {

// One of the waits of the program's end. A host may cut it short with ProgramExit (a signal):
// its status then replaces `status`, and the end waits for nothing more. Anything else a host
// throws is kept in `failure`, if nothing was kept before, so that restore() still comes.
// True when the end may go on waiting.
bool end_wait(const std::function<void()>& wait, int& status, std::exception_ptr& failure) {
    try {
        wait();
        return true;
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    return false;
}

}  // namespace

int run_program(Host& host, const IssueSource& issue, const std::function<void(Console&)>& body,
                std::FILE* report) {
    Console console(host, issue);
    std::optional<FatalError> fatal;
    std::exception_ptr failure;  // anything else that ended the body: thrown on after restore()
    int status = 0;
    try {
        body(console);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const FatalError& error) {
        fatal = error;
        console.print_fatal_report(error);
        status = 1;
    } catch (...) {
        failure = std::current_exception();
        status = 1;
    }
    // The end of the program, in its order: the tones finish, the files close, a fatal report
    // stays in view where the host must keep it, the display goes back to the way it was found.
    // Only then is the report written, where the user can read it.
    const Bitmap& screen = console.screen().bitmap();
    const bool waits = end_wait([&] { host.finish_tones(); }, status, failure);
    console.close_all_files();
    if (fatal && waits) end_wait([&] { host.hold_report(screen); }, status, failure);
    host.restore(screen);
    if (report != nullptr) {
        for (const std::string& line : console.kept_report_lines()) {
            std::fprintf(report, "%s\n", line.c_str());
        }
        if (fatal) std::fprintf(report, "%s\n", report_line(*fatal).c_str());
        std::fflush(report);
    }
    if (failure) std::rethrow_exception(failure);
    return status;
}

int run_program(Host& host, const std::function<void(Console&)>& body, std::FILE* report) {
    return run_program(host, no_files(), body, report);
}

#ifdef __EMSCRIPTEN__

// The page's issues are files it was handed, in no folder that could be looked up (the look-up
// would bring a whole file system into the page), and their places hold no "." or "..": the path
// stands as it is.
std::string title_place(std::string_view path) { return printable_file_name(path); }

#else

namespace {

// The last step of `path`, its trailing "/" left out.
std::string_view last_step(std::string_view path) {
    const std::size_t end = path.find_last_not_of('/');
    if (end == std::string_view::npos) return path;
    path = path.substr(0, end + 1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool is_dot_step(std::string_view step) { return step == "." || step == ".."; }

}  // namespace

std::string title_place(std::string_view path) {
    namespace fs = std::filesystem;
    if (!is_dot_step(last_step(path))) return printable_file_name(path);
    // Named by its steps where they name it ("a/b/.." is "a"), else by the folder itself.
    std::string normal = fs::path(path).lexically_normal().string();
    if (const std::size_t end = normal.find_last_not_of('/'); end != std::string::npos) {
        normal.erase(end + 1);
    }
    if (!is_dot_step(last_step(normal))) return printable_file_name(normal);
    std::error_code error;
    const fs::path folder = fs::canonical(fs::path(path), error);
    if (error) return printable_file_name(path);
    const std::string name = folder.filename().string();
    return printable_file_name(name.empty() ? folder.string() : name);
}

#endif

}  // namespace vortlen
