#include "source/memory_source.h"

#include <gtest/gtest.h>

namespace vortlen {
namespace {

TEST(MemoryIssueSource, NamesListsAndOpensItsFilesInTheirOrder) {
    MemoryIssueSource source;
    source.add("INDEX.DOC", {'A', 13, 'B'});
    source.add("PIC.HR", {});
    EXPECT_EQ(source.names(0), (std::vector<std::string>{"INDEX.DOC", "PIC.HR"}));
    const auto entries = source.list();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].size, 3u);
    EXPECT_EQ(entries[1].name, "PIC.HR");

    auto file = source.open("INDEX.DOC", 0);
    ASSERT_NE(file, nullptr);
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(file->read(buffer, 2), 2);
    EXPECT_EQ(buffer[1], 13);
    EXPECT_EQ(file->read(buffer, 8), 1);
    EXPECT_EQ(file->read(buffer, 8), 0);
    EXPECT_EQ(source.open("index.doc", 0), nullptr);  // exact names only; the rules sit above
}

// An archive may hold two members of one name: the name opens the first, so the second, which
// nothing can read, is listed with that problem, as on a disk.
TEST(MemoryIssueSource, ListsALaterFileOfANameAlreadyListedWithThatProblem) {
    MemoryIssueSource source;
    source.add("NEWS.TXT", {'1'});
    source.add("INDEX.DOC", {});
    source.add("NEWS.TXT", {'2', '2'});
    const auto entries = source.list();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].problem, "");
    EXPECT_EQ(entries[1].problem, "");
    EXPECT_EQ(entries[2].name, "NEWS.TXT");
    EXPECT_EQ(entries[2].size, 2u);
    EXPECT_EQ(entries[2].problem, "an earlier file has the same name");
    std::uint8_t byte = 0;
    auto file = source.open("NEWS.TXT", 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->read(&byte, 1), 1);
    EXPECT_EQ(byte, '1');
}

}  // namespace
}  // namespace vortlen
