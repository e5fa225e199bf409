#include "app/window_loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vortlen {

namespace {

bool names_a_display(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// Where the module may stand: beside the program (the build directory), or in the lib folder of
// the prefix it was installed into. Only these two places, found from the program's own path,
// so nothing in the environment or the current directory can bring in other code.
void* load_module() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return nullptr;
    const std::filesystem::path folder = program.parent_path();
    for (const auto& candidate :
         {folder / "vortlen-window.so", folder / ".." / "lib" / "vortlen" / "vortlen-window.so"}) {
        if (void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Host> open_window_host() {
    if (!names_a_display("DISPLAY") && !names_a_display("WAYLAND_DISPLAY")) return nullptr;
    void* module = load_module();
    if (module == nullptr) return nullptr;
    using OpenFunction = Host* (*)();
    auto open = reinterpret_cast<OpenFunction>(dlsym(module, kOpenWindowHostSymbol));
    if (open == nullptr) return nullptr;
    return std::unique_ptr<Host>(open());
}

}  // namespace vortlen
