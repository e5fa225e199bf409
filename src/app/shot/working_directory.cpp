#include "app/shot/working_directory.h"

#include <system_error>

namespace vortlen {

WorkingDirectory::WorkingDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;  // nowhere to report it from a destructor; the run is over
    std::filesystem::current_path(previous_, ignored);
}

}  // namespace vortlen
