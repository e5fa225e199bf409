// How the program ends: a fatal error, or an orderly end (the quit key, a host's own reasons).
// Both are thrown and caught once, at the top of the program (run_program in console.h).
#pragma once

#include <string>

namespace vortlen {

// Error numbers of the fatal report.
namespace err {
inline constexpr int kOverflow = 6;
inline constexpr int kFileSystem = 51;     // any other failure of the file system
inline constexpr int kFileNotFound = 53;
inline constexpr int kDiskFailure = 57;    // general failure
inline constexpr int kPastEnd = 62;        // a line read when no character is left
inline constexpr int kBadFileName = 64;
inline constexpr int kWriteProtected = 70;
inline constexpr int kReadError = 72;
inline constexpr int kAccessDenied = 75;
}  // namespace err

struct FatalError {
    int error = 0;
    int location = 0;      // fixed for each calling place in the program
    std::string detail;    // a short plain description, naming the file where there is one
};

// Maps an errno value of a failed file operation onto the error numbers above.
int error_from_errno(int errno_value);

// Builds the FatalError for a failed file operation on `name`.
FatalError file_error(int errno_value, int location, const std::string& name);

struct ProgramExit {
    int status = 0;
};

}  // namespace vortlen
