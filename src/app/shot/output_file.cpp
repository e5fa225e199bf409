#include "app/shot/output_file.h"

#include <cerrno>
#include <stdexcept>

#include "console/file_errors.h"
#include "source/errno_words.h"

namespace vortlen {

namespace {

[[noreturn]] void fail(const std::string& path, int error) {
    const std::string shown = path == "-" ? "standard output" : printable_file_name(path);
    throw std::runtime_error("cannot write " + shown + ": " + errno_words(error));
}

void write_all(std::FILE* file, const std::string& path, std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) fail(path, errno);
}

}  // namespace

void write_output(const std::string& path, std::string_view bytes, std::FILE* standard_output) {
    if (path == "-") {
        write_all(standard_output, path, bytes);
        if (std::fflush(standard_output) != 0) fail(path, errno);
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) fail(path, errno);
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int write_error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) fail(path, write_error);
    if (!closed) fail(path, errno);
}

}  // namespace vortlen
