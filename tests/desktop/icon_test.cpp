// The Windows icon that make_icons writes: an ICO directory whose entries Windows can follow to
// one PNG of each size, and sizes outside what an ICO can hold refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/scratch_files.hpp"

namespace plk {
namespace {

namespace fs = std::filesystem;

unsigned u16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::uint32_t u32(const std::string& b, std::size_t at) { return u16(b, at) | std::uint32_t{u16(b, at + 2)} << 16; }
std::uint32_t be32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

int make_icons(const std::string& args) {
    std::string command = PLINKORA_MAKE_ICONS;
    command += ' ';
    command += args;
    command += " 2>/dev/null";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(WindowsIcon, EveryEntryLeadsToAPngOfItsSize) {
    test::ScratchDir t;
    const fs::path ico = t.path() / "plinkora.ico";
    const std::vector<int> sizes = {16, 24, 48, 255, 256};
    // Appended piece by piece: `"literal" + std::string` draws a false warning from GCC 12.
    std::string args = "--ico ";
    args += ico.string();
    for (const int s : sizes) {
        args += ' ';
        args += std::to_string(s);
    }
    ASSERT_EQ(make_icons(args), 0);
    const std::string b = test::slurp(ico);
    ASSERT_GE(b.size(), 6u);
    EXPECT_EQ(u16(b, 0), 0u);
    EXPECT_EQ(u16(b, 2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(u16(b, 4), sizes.size());
    std::uint32_t expected_offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "size " << sizes[i]);
        const std::size_t e = 6 + 16 * i;
        // A side of 256 is written as 0, the one byte having no room for it.
        EXPECT_EQ(static_cast<unsigned char>(b[e]), sizes[i] % 256);
        EXPECT_EQ(static_cast<unsigned char>(b[e + 1]), sizes[i] % 256);
        EXPECT_EQ(u16(b, e + 4), 1u);   // planes
        EXPECT_EQ(u16(b, e + 6), 32u);  // bits per pixel
        const std::uint32_t size = u32(b, e + 8), offset = u32(b, e + 12);
        EXPECT_EQ(offset, expected_offset) << "the images follow one another";
        ASSERT_LE(std::uint64_t{offset} + size, b.size());
        expected_offset += size;
        EXPECT_EQ(b.substr(offset, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(b.substr(offset + 12, 4), "IHDR");
        EXPECT_EQ(be32(b, offset + 16), static_cast<std::uint32_t>(sizes[i]));
        EXPECT_EQ(be32(b, offset + 20), static_cast<std::uint32_t>(sizes[i]));
    }
    EXPECT_EQ(expected_offset, b.size()) << "nothing after the last image";
}

TEST(WindowsIcon, SizesAnIconCannotHoldAreRefused) {
    test::ScratchDir t;
    const std::string ico = (t.path() / "bad.ico").string();
    for (const char* size : {"15", "257", "512", "x", ""}) {
        SCOPED_TRACE(size);
        std::string args = "--ico ";
        args += ico;
        args += ' ';
        args += size;
        EXPECT_EQ(make_icons(args), 2);
        EXPECT_FALSE(fs::exists(ico));
    }
    // The PNG set still takes the larger sizes.
    std::string png_args = (t.path() / "png").string();
    png_args += " 512";
    EXPECT_EQ(make_icons(png_args), 0);
    EXPECT_TRUE(fs::exists(t.path() / "png" / "512.png"));
}

}  // namespace
}  // namespace plk
