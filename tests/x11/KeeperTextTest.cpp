// The keeper's UTF-8 check and its Latin-1 form for the STRING target.

#include "keeper/shared/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One case for both functions: the same bytes go to the validity check and to the conversion, so a
// row pins down how the two answers go together.
struct Row {
    const char* name;
    // A std::string, not a C string, so that a row can carry a NUL inside, given with its explicit
    // length.
    std::string utf8;
    bool valid;
    // Empty both for invalid UTF-8 and for valid text with a character beyond U+00FF; empty input
    // expects an empty string instead.
    std::optional<std::string> latin1;
};

TEST(KeeperText, ValidatesUtf8AndConvertsToLatin1WhereItCan)
{
    // clang-format off
    const Row rows[] = {
        {"empty", "", true, ""},
        {"ASCII expression", "color rgbf<1, 0.501961, 0, 0.5>", true, "color rgbf<1, 0.501961, 0, 0.5>"},
        {"control characters pass", std::string("a\tb\n\0c", 6), true, std::string("a\tb\n\0c", 6)},
        {"U+00E9 two bytes", "caf\xC3\xA9", true, "caf\xE9"},
        {"U+00FF, the last Latin-1", "\xC3\xBF", true, "\xFF"},
        {"U+0100, the first beyond", "\xC4\x80", true, std::nullopt},
        {"Japanese", "\xE3\x82\x80\xE3\x81\xAB\xE3\x82\x83", true, std::nullopt},
        {"four bytes, U+1F3A8", "\xF0\x9F\x8E\xA8", true, std::nullopt},
        {"U+10FFFF, the last", "\xF4\x8F\xBF\xBF", true, std::nullopt},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, std::nullopt},
        {"surrogate U+D800", "\xED\xA0\x80", false, std::nullopt},
        {"overlong slash", "\xC0\xAF", false, std::nullopt},
        {"overlong three bytes", "\xE0\x80\xAF", false, std::nullopt},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false, std::nullopt},
        {"lone continuation", "a\x80", false, std::nullopt},
        {"cut short", "caf\xC3", false, std::nullopt},
        {"continuation missing", "\xE3\x82" "a", false, std::nullopt},
        {"invalid lead F5", "\xF5\x80\x80\x80", false, std::nullopt},
        {"invalid lead FF", "\xFF", false, std::nullopt},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keeper::IsValidUtf8(row.utf8), row.valid);
        EXPECT_EQ(keeper::ToLatin1(row.utf8), row.latin1);
    }
}

// Encodes each code by hand, so the expected result does not depend on another converter.
TEST(KeeperText, EveryLatin1CharacterRoundTrips)
{
    // Zero is left out here; the table above has a NUL within its control characters.
    for (int code = 1; code <= 0xFF; ++code) {
        SCOPED_TRACE(code);
        std::string utf8;
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else {
            // Two bytes are enough up to 0xFF: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
            // 0xA9.
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        EXPECT_EQ(keeper::ToLatin1(utf8), std::string(1, static_cast<char>(code)));
    }
}

}  // namespace
