#include "runtime/file_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/scratch_files.hpp"

namespace plk {
namespace {

using namespace std::string_literals;

// The bytes go through untouched (no newline translation, NULs kept), a limit stops the read
// there, and a file that is not there or cannot be written says so.
TEST(FileText, ReadsAndWritesWholeFilesByteForByte) {
    test::ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const auto file = dir.path() / "t.txt";
    std::string big(70000, 'x');  // more than one read's chunk
    big[0] = '\0';
    big[16384] = '\r';
    big.back() = '\n';
    for (const std::string& bytes : {""s, "a\r\nb\n\0c"s, big}) {
        ASSERT_TRUE(write_file_text(file, bytes));
        EXPECT_EQ(test::slurp(file), bytes);
        EXPECT_EQ(read_file_text(file), bytes);
    }
    EXPECT_EQ(read_file_text(file, 16385), big.substr(0, 16385));
    EXPECT_EQ(read_file_text(file, 0), "");
    ASSERT_TRUE(write_file_text(file, "short"));  // replaced, not overwritten in place
    EXPECT_EQ(read_file_text(file), "short");
    EXPECT_EQ(read_file_text(file, 100), "short");

    EXPECT_EQ(read_file_text(dir.path() / "none"), std::nullopt);
    EXPECT_FALSE(write_file_text(dir.path() / "no" / "such" / "dir", "x"));
}

}  // namespace
}  // namespace plk
