// The tour of every screen of the sample issue, from its directory and from each kind of archive
// of the same files, opened as the program opens an issue (by its content, from a file whose
// name says nothing): the same screens, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>

#include "archive_fixtures.h"
#include "sample_screens.h"
#include "source/directory_source.h"
#include "source/open/open_issue.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

using File = MemoryIssueSource::File;

// The sample issue's files in the byte order of their names, each under `folder` ("" for none).
std::vector<File> sample_files(const std::string& folder = "") {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(kSampleIssueDir)) {
        paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<File> files;
    for (const auto& path : paths) {
        files.push_back({folder + path.filename().string(), read_whole(path)});
    }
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
    const TempDirectory temp;
    temp.write_file("ISSUE.DAT", std::string_view(reinterpret_cast<const char*>(archive.data()),
                                                  archive.size()));
    const std::unique_ptr<IssueSource> issue = open_issue((temp.path() / "ISSUE.DAT").string());
    EXPECT_EQ(issue->list().size(), sample_files().size());
    EXPECT_EQ(
        screen_difference(sample_screens(DirectorySource(kSampleIssueDir)), sample_screens(*issue)),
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
                    SampleArchive{"lha_lz5", [] { return lha_of(tools::LhaMethod::kLz5); }},
                    SampleArchive{"lha_lh5_issue_in_a_folder",
                                  [] { return jlha_archive(sample_files("VORTLEN12/"), 2); }}),
    [](const testing::TestParamInfo<SampleArchive>& param_info) {
        return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace vortlen
