// The tour of every screen of the sample issue, from its directory and from each kind of archive
// of the same files: the same screens, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "archive_fixtures.h"
#include "sample_screens.h"
#include "source/directory_source.h"
#include "source/memory_source.h"

namespace vortlen {
namespace {

using File = MemoryIssueSource::File;

// The sample issue's files in the byte order of their names.
std::vector<File> sample_files() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(kSampleIssueDir)) {
        paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<File> files;
    for (const auto& path : paths) files.push_back({path.filename().string(), read_whole(path)});
    return files;
}

Bytes zip_of(tools::ZipMethod method) {
    std::vector<tools::ZipMember> members;
    for (const File& file : sample_files()) members.push_back({file.name, file.bytes, method});
    return tools::write_zip(members);
}

Bytes lha_of(tools::LhaMethod method) {
    std::vector<tools::LhaMember> members;
    for (const File& file : sample_files()) members.push_back({file.name, file.bytes, method});
    return tools::write_lha(members);
}

struct SampleArchive {
    const char* name;
    std::function<Bytes()> make;
};

class SampleArchives : public testing::TestWithParam<SampleArchive> {};

TEST_P(SampleArchives, ShowTheSameScreensAsTheDirectory) {
    const Bytes archive = GetParam().make();
    ASSERT_TRUE(looks_like_archive(archive));
    const MemoryIssueSource issue(members_of(archive));
    EXPECT_EQ(issue.files().size(), sample_files().size());
    EXPECT_EQ(
        screen_difference(sample_screens(DirectorySource(kSampleIssueDir)), sample_screens(issue)),
        "");
}

INSTANTIATE_TEST_SUITE_P(
    Sample, SampleArchives,
    testing::Values(SampleArchive{"zip_as_shipped",
                                  [] {
                                      return read_whole(VORTLEN_SOURCE_DIR "/samples/issue12.zip");
                                  }},
                    SampleArchive{"zip_stored", [] { return zip_of(tools::ZipMethod::kStored); }},
                    SampleArchive{"lha_lh5", [] { return jlha_archive(sample_files(), 1); }},
                    SampleArchive{"lha_lh1", [] { return lha_of(tools::LhaMethod::kLh1); }},
                    SampleArchive{"lha_lz5", [] { return lha_of(tools::LhaMethod::kLz5); }}),
    [](const testing::TestParamInfo<SampleArchive>& param_info) {
        return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace vortlen
