#include "app/window_loader.h"

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vortlen {

namespace {

constexpr const char* kModuleName = "vortlen-window.so";

bool names_a_display(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// Where the module may stand: beside the program (the build directory), or in the lib folder of
// the prefix it was installed into. Only these two places, found from the program's own path,
// so nothing in the environment or the current directory can bring in other code. Null, with
// the reason in `why_not`, when neither holds a module that loads.
void* load_module(std::string& why_not) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        why_not = "cannot find the program's own folder for " + std::string(kModuleName);
        return nullptr;
    }
    const std::filesystem::path folder = program.parent_path();
    for (const auto& candidate :
         {folder / kModuleName, folder / ".." / "lib" / "vortlen" / kModuleName}) {
        if (!std::filesystem::exists(candidate, error)) continue;
        if (void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        const char* reason = dlerror();
        why_not = "cannot load the window module (" +
                  std::string(reason != nullptr ? reason : candidate.string()) + ")";
        return nullptr;
    }
    why_not = "the window module " + std::string(kModuleName) +
              " is neither beside the program nor in ../lib/vortlen";
    return nullptr;
}

}  // namespace

WindowOpening open_window_host() {
    WindowOpening opening;
    if (!names_a_display("DISPLAY") && !names_a_display("WAYLAND_DISPLAY")) return opening;
    void* module = load_module(opening.why_not);
    if (module == nullptr) {
        opening.module_failed = true;
        return opening;
    }
    using OpenFunction = Host* (*)(char*, std::size_t);
    auto open = reinterpret_cast<OpenFunction>(dlsym(module, kOpenWindowHostSymbol));
    if (open == nullptr) {
        opening.why_not =
            "the window module has no entry point " + std::string(kOpenWindowHostSymbol);
        opening.module_failed = true;
        return opening;
    }
    std::array<char, 512> why_not{};
    opening.host.reset(open(why_not.data(), why_not.size()));
    if (!opening.host) opening.why_not = why_not.data();
    return opening;
}

}  // namespace vortlen
