#include "console/console.h"

#include <optional>

#include "console/files.h"
#include "console/number_text.h"
#include "console/record_file.h"
#include "console/text_file.h"

namespace vortlen {

Console::Console(Host& host) : host_(host), screen_([this] { host_.tone(); }) {}

Console::~Console() = default;

void Console::set_graphics_screen() {
    // Switching into the mode clears the bitmap and homes the cursor; being in it already,
    // nothing happens.
    if (graphics_mode_) return;
    graphics_mode_ = true;
    screen_.clear();
}

std::string Console::poll() {
    const std::optional<Key> key = host_.poll(screen_.bitmap());
    return key ? key->as_text() : std::string{};
}

std::string Console::wait_key() { return host_.wait(screen_.bitmap()).as_text(); }

void Console::open_for_reading(std::string_view name, int location) {
    close_all_files();
    text_file_ = open_text_file(name, location);
}

std::string Console::read_line(int location) {
    if (!text_file_) throw FatalError{err::kFileSystem, location, "no file open"};
    return text_file_->read_line(location);
}

bool Console::end_of_file() const { return !text_file_ || text_file_->at_end(); }

void Console::open_for_records(std::string_view name, int location) {
    close_all_files();
    record_file_ = open_record_file(name, location);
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

void Console::print_fatal_report(const FatalError& error) {
    screen_.end_line();
    screen_.print("Error");
    screen_.print(printed_number(error.error));
    screen_.print(" at pgm-ctr:");
    screen_.print(printed_number(error.location));
}

std::string report_line(const FatalError& error) {
    std::string line = "Error " + std::to_string(error.error) + " at pgm-ctr: " +
                       std::to_string(error.location);
    if (!error.detail.empty()) line += " (" + error.detail + ")";
    return line;
}

int run_program(Host& host, const std::function<void(Console&)>& body, std::FILE* report) {
    Console console(host);
    std::optional<FatalError> fatal;
    int status = 0;
    try {
        body(console);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const FatalError& error) {
        fatal = error;
        console.print_fatal_report(error);
        status = 1;
    }
    // The end of the program, in its order: the tones finish, the files close, the display goes
    // back to the way it was found. Only then is the report written, where the user can read it.
    host.finish_tones();
    console.close_all_files();
    host.restore(console.screen().bitmap());
    if (fatal && report != nullptr) {
        std::fprintf(report, "%s\n", report_line(*fatal).c_str());
        std::fflush(report);
    }
    return status;
}

}  // namespace vortlen
