// The archive library loaded when a ZIP is first read through it, not as the program starts:
// with the libraries it needs in turn it is most of what starting the program costs, and most
// runs (an issue's folder or image, a shelf's first lines) never use it. Each of its functions
// that the program calls is defined here, finding the library's own on its first call; a library
// that cannot be loaded is a SourceError of the archive being read.
#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "source/source_error.h"

namespace vortlen {
namespace {

void* library() {
    static void* const handle = ::dlopen(VORTLEN_ARCHIVE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        throw SourceError(std::string("cannot load the archive library: ") +
                          (why != nullptr ? why : VORTLEN_ARCHIVE_LIBRARY));
    }
    return handle;
}

// The library's own `Function`, called `name` there, called with `args`.
template <auto Function, typename... Args>
decltype(auto) call(const char* name, Args... args) {
    static const auto real = [name] {
        void* const found = ::dlsym(library(), name);
        if (found == nullptr) {
            throw SourceError(std::string("cannot load the archive library: no ") + name);
        }
        return reinterpret_cast<decltype(Function)>(found);
    }();
    return real(args...);
}

}  // namespace
}  // namespace vortlen

using vortlen::call;

extern "C" {

struct archive* archive_read_new(void) { return call<&archive_read_new>("archive_read_new"); }
int archive_read_free(struct archive* a) { return call<&archive_read_free>("archive_read_free", a); }
int archive_read_support_format_zip(struct archive* a) {
    return call<&archive_read_support_format_zip>("archive_read_support_format_zip", a);
}
int archive_read_set_format_option(struct archive* a, const char* m, const char* o,
                                   const char* v) {
    return call<&archive_read_set_format_option>("archive_read_set_format_option", a, m, o, v);
}
int archive_read_set_read_callback(struct archive* a, archive_read_callback* c) {
    return call<&archive_read_set_read_callback>("archive_read_set_read_callback", a, c);
}
int archive_read_set_seek_callback(struct archive* a, archive_seek_callback* c) {
    return call<&archive_read_set_seek_callback>("archive_read_set_seek_callback", a, c);
}
int archive_read_set_skip_callback(struct archive* a, archive_skip_callback* c) {
    return call<&archive_read_set_skip_callback>("archive_read_set_skip_callback", a, c);
}
int archive_read_set_callback_data(struct archive* a, void* data) {
    return call<&archive_read_set_callback_data>("archive_read_set_callback_data", a, data);
}
int archive_read_open1(struct archive* a) { return call<&archive_read_open1>("archive_read_open1", a); }
int archive_read_next_header(struct archive* a, struct archive_entry** entry) {
    return call<&archive_read_next_header>("archive_read_next_header", a, entry);
}
la_ssize_t archive_read_data(struct archive* a, void* into, size_t size) {
    return call<&archive_read_data>("archive_read_data", a, into, size);
}
const char* archive_error_string(struct archive* a) {
    return call<&archive_error_string>("archive_error_string", a);
}
void archive_set_error(struct archive* a, int error, const char* format, ...) {
    // The message made here, and handed on whole.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    call<&archive_set_error>("archive_set_error", a, error, "%s", static_cast<const char*>(text));
}
const char* archive_entry_pathname(struct archive_entry* e) {
    return call<&archive_entry_pathname>("archive_entry_pathname", e);
}
__LA_MODE_T archive_entry_filetype(struct archive_entry* e) {
    return call<&archive_entry_filetype>("archive_entry_filetype", e);
}
la_int64_t archive_entry_size(struct archive_entry* e) {
    return call<&archive_entry_size>("archive_entry_size", e);
}
int archive_entry_size_is_set(struct archive_entry* e) {
    return call<&archive_entry_size_is_set>("archive_entry_size_is_set", e);
}
int archive_entry_is_encrypted(struct archive_entry* e) {
    return call<&archive_entry_is_encrypted>("archive_entry_is_encrypted", e);
}

}  // extern "C"
