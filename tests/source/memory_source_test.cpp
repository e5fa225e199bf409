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

}  // namespace
}  // namespace vortlen
