// pty_probe: runs a full-screen program on a pseudo-terminal of 80 x 24 and measures it, for
// bench/terminal_bench.sh. Each step types its keys and reads the program's output until the
// terminal has been quiet for a while; it reports the bytes the program wrote and the time from
// the keys (or from the start) to the last byte, that is to the complete screen.
//
//   pty_probe --dir DIR --program PROGRAM [--arg ARG]... [--term TERM] [--quiet-ms MS]
//             [--log FILE] [--pixels WxH] [--answer REPLY] STEP...
//
// --arg gives the program an argument (one --arg each); --log writes every byte the program
// sent into FILE. --pixels gives the terminal a size in pixels; --answer makes it answer the
// primary device attributes (Esc [ c) with REPLY (escapes as in KEYS), as a terminal with
// graphics does: REPLY holds the answers to the questions before it too.
// STEP is one of
//   NAME=KEYS   type KEYS (escapes: \r \e \\ \xHH) and measure; the first step may have no keys,
//               which measures the start
//   idle=MS     the processor time the program uses over MS milliseconds without input
//   memory      the program's peak resident memory (VmHWM)
//   end=KEYS    type KEYS and wait for the program to end; reports its exit status
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Options {
    std::string dir;
    std::string program;
    std::vector<std::string> args;
    std::string log;
    std::string term = "xterm-256color";
    unsigned short width_px = 0;
    unsigned short height_px = 0;
    std::string answer;
    int quiet_ms = 250;
    std::vector<std::string> steps;
};

[[noreturn]] void usage(const char* message) {
    std::fprintf(stderr,
                 "pty_probe: %s\nusage: pty_probe --dir DIR --program PROGRAM "
                 "[--arg ARG]... [--term TERM] [--quiet-ms MS] [--log FILE] STEP...\n",
                 message);
    std::exit(2);
}

Options parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--dir" && has_value)
            options.dir = argv[++i];
        else if (arg == "--program" && has_value)
            options.program = argv[++i];
        else if (arg == "--arg" && has_value)
            options.args.push_back(argv[++i]);
        else if (arg == "--pixels" && has_value)
            std::sscanf(argv[++i], "%hux%hu", &options.width_px, &options.height_px);
        else if (arg == "--answer" && has_value)
            options.answer = argv[++i];
        else if (arg == "--log" && has_value)
            options.log = argv[++i];
        else if (arg == "--term" && has_value)
            options.term = argv[++i];
        else if (arg == "--quiet-ms" && has_value)
            options.quiet_ms = std::atoi(argv[++i]);
        else if (arg.rfind("--", 0) == 0)
            usage(("unknown option " + arg).c_str());
        else
            options.steps.push_back(arg);
    }
    if (options.dir.empty() || options.program.empty()) usage("--dir and --program are needed");
    return options;
}

std::string unescape_keys(const std::string& text) {
    std::string keys;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            keys += text[i];
            continue;
        }
        const char escape = text[++i];
        if (escape == 'r')
            keys += '\r';
        else if (escape == 'e')
            keys += '\x1b';
        else if (escape == 'x' && i + 2 < text.size()) {
            keys += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            keys += escape;
    }
    return keys;
}

// The program on the pseudo-terminal: its pid and the terminal's master side.
struct Child {
    pid_t pid = -1;
    int master_fd = -1;
    std::FILE* log = nullptr;  // where every byte read goes too, if anywhere
    std::string answer;        // to the device attributes question, if any
};

Child start_child(const Options& options) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    size.ws_xpixel = options.width_px;
    size.ws_ypixel = options.height_px;
    Child child;
    child.pid = forkpty(&child.master_fd, nullptr, nullptr, &size);
    if (child.pid < 0) {
        std::perror("pty_probe: forkpty");
        std::exit(1);
    }
    if (child.pid == 0) {
        if (chdir(options.dir.c_str()) != 0) _exit(126);
        setenv("TERM", options.term.c_str(), 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        // With a graphical display at hand the program would open a window instead.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::vector<char*> argv{const_cast<char*>(options.program.c_str())};
        for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(options.program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

void type_keys(int master_fd, const std::string& keys);

struct Burst {
    std::size_t bytes = 0;
    Clock::time_point last_byte{};
    bool ended = false;  // the terminal closed: the program is gone
};

// Reads until nothing has come for quiet_ms.
Burst read_until_quiet(const Child& child, int quiet_ms) {
    const int master_fd = child.master_fd;
    Burst burst;
    char buffer[65536];
    for (;;) {
        pollfd fd{master_fd, POLLIN, 0};
        const int ready = ::poll(&fd, 1, quiet_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return burst;
        const ssize_t count = ::read(master_fd, buffer, sizeof buffer);
        if (count <= 0) {
            burst.ended = true;
            return burst;
        }
        burst.bytes += static_cast<std::size_t>(count);
        if (!child.answer.empty() &&
            std::string_view(buffer, static_cast<std::size_t>(count)).find("\x1b[c") !=
                std::string_view::npos) {
            type_keys(master_fd, child.answer);
        }
        if (child.log != nullptr)
            std::fwrite(buffer, 1, static_cast<std::size_t>(count), child.log);
        burst.last_byte = Clock::now();
    }
}

void type_keys(int master_fd, const std::string& keys) {
    std::size_t done = 0;
    while (done < keys.size()) {
        const ssize_t count = ::write(master_fd, keys.data() + done, keys.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return;
        done += static_cast<std::size_t>(count);
    }
}

// Processor time the process has used so far, in milliseconds: the scheduler's own count in
// nanoseconds where the kernel keeps one, else the clock ticks of /proc/PID/stat.
double cpu_ms(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double run_ns = 0;
    if (schedstat >> run_ns) return run_ns / 1e6;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
    }
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string peak_memory_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream value(line.substr(6));
            std::string kb;
            value >> kb;
            return kb;
        }
    }
    return "?";
}

void measure_keys(const Child& child, const std::string& name, const std::string& keys,
                  Clock::time_point since, int quiet_ms) {
    type_keys(child.master_fd, keys);
    const Burst burst = read_until_quiet(child, quiet_ms);
    const double ms = burst.bytes == 0 ? 0.0 : ms_between(since, burst.last_byte);
    std::printf("%s bytes=%zu ms=%.2f\n", name.c_str(), burst.bytes, ms);
}

void measure_idle(const Child& child, int idle_ms) {
    const double before_ms = cpu_ms(child.pid);
    const Clock::time_point start = Clock::now();
    const Burst burst = read_until_quiet(child, idle_ms);
    const double wall_ms = ms_between(start, Clock::now());
    const double used_ms = cpu_ms(child.pid) - before_ms;
    std::printf("idle cpu_ms=%.3f wall_ms=%.0f percent=%.3f bytes=%zu\n", used_ms, wall_ms,
                100.0 * used_ms / wall_ms, burst.bytes);
}

// Returns once the program has ended.
void finish(const Child& child, const std::string& keys) {
    type_keys(child.master_fd, keys);
    Burst burst;
    while (!burst.ended) {
        burst = read_until_quiet(child, 1000);
        if (!burst.ended && burst.bytes == 0) break;  // no more output, yet still open
    }
    int status = 0;
    waitpid(child.pid, &status, 0);
    std::printf("end status=%d\n",
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// Returns false once the program has ended.
bool run_step(const Child& child, const std::string& step, Clock::time_point start, int quiet_ms) {
    const std::size_t equals = step.find('=');
    const std::string name = step.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : step.substr(equals + 1);
    if (name == "idle") {
        measure_idle(child, std::atoi(value.c_str()));
    } else if (name == "memory") {
        std::printf("memory vmhwm_kb=%s\n", peak_memory_kb(child.pid).c_str());
    } else if (name == "end") {
        finish(child, unescape_keys(value));
        return false;
    } else {
        const bool is_start = value.empty();
        measure_keys(child, name, unescape_keys(value), is_start ? start : Clock::now(), quiet_ms);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    const Clock::time_point start = Clock::now();
    Child child = start_child(options);
    child.answer = unescape_keys(options.answer);
    if (!options.log.empty() && (child.log = std::fopen(options.log.c_str(), "wb")) == nullptr) {
        std::perror("pty_probe: --log");
    }
    bool running = true;
    for (const std::string& step : options.steps) {
        if (running) running = run_step(child, step, start, options.quiet_ms);
    }
    std::fflush(stdout);
    if (child.log != nullptr) std::fclose(child.log);
    if (running) {
        kill(child.pid, SIGTERM);
        waitpid(child.pid, nullptr, 0);
    }
    return 0;
}
