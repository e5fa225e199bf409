#include "source/archive/member_rules.h"

#include "console/file_errors.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

bool is_drive_letter(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

void refuse_member(std::string_view name, std::string_view what) {
    throw SourceError("member " + printable_file_name(name) + ": " + std::string(what));
}

std::string checked_member_name(std::string_view raw) {
    std::string slashed(raw);
    for (char& c : slashed) {
        if (c == '\\') c = '/';
    }
    if (slashed.starts_with('/') || is_drive_letter(slashed)) {
        refuse_member(slashed, "name is absolute");
    }
    std::string path;
    std::size_t start = 0;
    while (start <= slashed.size()) {
        std::size_t end = slashed.find('/', start);
        if (end == std::string::npos) end = slashed.size();
        const std::string_view step = std::string_view(slashed).substr(start, end - start);
        if (step == "..") refuse_member(slashed, "name leads outside the archive");
        if (!step.empty() && step != ".") {
            if (!path.empty()) path += '/';
            path += step;
        }
        start = end + 1;
    }
    return path;
}

void check_local_name(std::string_view local_raw, std::string_view directory_raw) {
    checked_member_name(local_raw);
    if (local_raw != directory_raw) {
        refuse_member(local_raw, "named " + printable_file_name(directory_raw) +
                                     " in the archive's directory");
    }
}

void MemberCollector::check_fits(std::uint64_t size) const {
    if (exact_size_ && size > *exact_size_) {
        refuse_member(current_name(), "expands beyond the " + std::to_string(*exact_size_) +
                                          " bytes its header states");
    }
    if (size > kMaxArchiveMemberBytes) {
        refuse_member(current_name(),
                      "larger than " + std::to_string(kMaxArchiveMemberBytes / kMiB) + " MiB");
    }
    if (total_ - current_size() + size > kMaxArchiveTotalBytes) {
        refuse_member(current_name(), "the archive's files come to more than " +
                                          std::to_string(kMaxArchiveTotalBytes / kMiB) +
                                          " MiB in all");
    }
}

void MemberCollector::check_complete() const {
    if (exact_size_ && current_size() < *exact_size_) {
        refuse_member(current_name(), "only " + std::to_string(current_size()) + " of the " +
                                          std::to_string(*exact_size_) +
                                          " bytes its header states came out");
    }
}

void MemberCollector::begin(std::string name, std::uint64_t declared_size, bool exact) {
    if (!files_.empty()) check_complete();
    if (name.empty()) throw SourceError("a file of the archive has no name");
    files_.push_back(MemoryIssueSource::File{std::move(name), {}});
    exact_size_.reset();
    check_fits(declared_size);
    // A size stated exactly is charged whole as the member begins, since its memory is taken
    // then; the bytes that come out cannot go beyond it.
    if (budget_ != nullptr) budget_->charge(exact ? declared_size : 0, 1);
    if (exact) {
        exact_size_ = declared_size;
        files_.back().bytes.reserve(static_cast<std::size_t>(declared_size));
    }
}

void MemberCollector::pass_over() {
    if (budget_ != nullptr) budget_->charge(0, 1);
}

std::vector<MemoryIssueSource::File> MemberCollector::take() {
    if (!files_.empty()) check_complete();
    exact_size_.reset();
    return std::move(files_);
}

void MemberCollector::append(std::span<const std::uint8_t> bytes) {
    check_fits(current_size() + bytes.size());
    if (budget_ != nullptr && !exact_size_) budget_->charge(bytes.size(), 0);
    std::vector<std::uint8_t>& held = files_.back().bytes;
    held.insert(held.end(), bytes.begin(), bytes.end());
    total_ += bytes.size();
}

}  // namespace vortlen
