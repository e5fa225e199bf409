#include "console/file_names.h"

#include <vector>

#include "console/errors.h"
#include "console/file_errors.h"

namespace vortlen {

namespace {

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view entry, std::string_view normalised) {
    if (entry.size() != normalised.size()) return false;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        if (upper_ascii(entry[i]) != normalised[i]) return false;
    }
    return true;
}

std::optional<std::string> find_entry(const IssueSource& source, const std::string& normalised,
                                      int location) {
    std::optional<std::string> best;
    for (std::string& entry : source.names(location)) {
        if (!same_ignoring_case(entry, normalised)) continue;
        if (entry == normalised) return entry;
        if (!best || entry < *best) best = std::move(entry);
    }
    return best;
}

}  // namespace

std::string normalise_file_name(std::string_view name) {
    const std::size_t end = name.find_last_not_of(' ');
    std::string normalised(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
    for (char& c : normalised) c = upper_ascii(c);
    return normalised;
}

bool names_no_file(std::string_view normalised) {
    return normalised.find('/') != std::string_view::npos ||
           normalised.find('\0') != std::string_view::npos || normalised == "." ||
           normalised == "..";
}

ResolvedName resolve_file_name(const IssueSource& source, std::string_view name, int location) {
    ResolvedName resolved{normalise_file_name(name), std::nullopt};
    if (resolved.name.empty()) throw bad_file_name_error(location);
    if (names_no_file(resolved.name)) return resolved;
    resolved.entry = find_entry(source, resolved.name, location);
    return resolved;
}

}  // namespace vortlen
