/*
 * Checks EncDecVIGE, which adds the repeating key's character codes to a text's bytes when the
 * last argument is 1 and subtracts them when it is 0, by fixed results first and then by round
 * trips.
 */
#include "scores/scrambler.hpp"

#include <gtest/gtest.h>

#include <string>

namespace plk {
namespace {

constexpr std::string_view key = "48151623";

TEST(Scrambler, ShiftsEachByteByTheRepeatedKey) {
    // '4'+'4' = 104, 'T'+'8' = 140, 'X'+'1' = 137: scrambled bytes above 127 are ordinary here.
    EXPECT_EQ(EncDecVIGE("4TX", key, 1), "h\x8C\x89");
    EXPECT_EQ(EncDecVIGE("h\x8C\x89", key, 0), "4TX");
    // The key repeats after its eighth byte; '1' - '4' wraps below zero.
    EXPECT_EQ(EncDecVIGE("000000000", key, 1), "dhaeafbcd");
    // 49 - 52 is -3, which is kept modulo 256 as byte 253.
    EXPECT_EQ(EncDecVIGE("1", key, 0), std::string(1, static_cast<char>(256 + '1' - '4')));
    EXPECT_EQ(EncDecVIGE("", key, 1), "");
}

TEST(Scrambler, EveryByteValueAtEveryKeyPositionRoundTrips) {
    std::string all;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (const std::string_view k : {key, std::string_view("7"), std::string_view("0123456789")}) {
        const std::string scrambled = EncDecVIGE(all, k, 1);
        ASSERT_EQ(scrambled.size(), all.size());
        // Even the key digit '0' shifts by its character code, 48, so no byte stays as it was.
        EXPECT_NE(scrambled, all);
        EXPECT_EQ(EncDecVIGE(scrambled, k, 0), all) << "key " << k;
    }
}

TEST(Scrambler, NamesBeyondOneByteComeBackExactly) {
    for (const std::string name : {"Zo\xC3\xAB", "\xE5\xA4\xAA\xE9\x83\x8E", "\xF0\x9F\x8E\x88\xF0\x9F\x8E\x88",
                                   "a\nb\0c"}) {
        const std::string scrambled = EncDecVIGE(name, key, 1);
        // Length counts bytes, not characters: the first name is three letters but four bytes in
        // UTF-8.
        EXPECT_EQ(scrambled.size(), name.size());
        EXPECT_EQ(EncDecVIGE(scrambled, key, 0), name);
    }
}

}  // namespace
}  // namespace plk
