#include "console/files.h"

#include <cerrno>

#include "console/errors.h"
#include "console/file_names.h"

namespace vortlen {

namespace {

// The resolved file opened from its first byte; nullptr where there is no such file.
std::unique_ptr<ByteSource> open_resolved(const IssueSource& source, const ResolvedName& resolved,
                                          int location) {
    if (!resolved.entry) return nullptr;
    return source.open(*resolved.entry, location);
}

}  // namespace

std::unique_ptr<TextReader> open_text_file(const IssueSource& source, std::string_view name,
                                           int location) {
    const ResolvedName resolved = resolve_file_name(source, name, location);
    std::unique_ptr<ByteSource> bytes = open_resolved(source, resolved, location);
    if (!bytes) throw file_error(ENOENT, location, resolved.name);
    return std::make_unique<TextReader>(std::move(bytes), resolved.name, location);
}

std::unique_ptr<RecordFile> open_record_file(const IssueSource& source, std::string_view name,
                                             int location) {
    const ResolvedName resolved = resolve_file_name(source, name, location);
    return std::make_unique<RecordFile>(open_resolved(source, resolved, location), resolved.name);
}

}  // namespace vortlen
