// The three fixed texts of EscapeError, byte for byte: single-byte Windows-1252, the
// guillemets being the single bytes 0xBB and 0xAB.

#include <array>
#include <cstring>
#include <exception>
#include <string_view>

#include <gtest/gtest.h>

#include "expansion/escape_error.hpp"

namespace quillfold::expansion {
namespace {

// "Missing closing bracket " 0xBB ']' 0xAB '!'
constexpr std::array<unsigned char, 28> missingClosingBracketBytes{
    0x4D, 0x69, 0x73, 0x73, 0x69, 0x6E, 0x67, 0x20, 0x63, 0x6C, 0x6F, 0x73,
    0x69, 0x6E, 0x67, 0x20, 0x62, 0x72, 0x61, 0x63, 0x6B, 0x65, 0x74, 0x20,
    0xBB, 0x5D, 0xAB, 0x21,
};

// "Pointing to zero or below on " 0xBB '1' 0xAB "-based array!"
constexpr std::array<unsigned char, 45> pointingToZeroOrBelowBytes{
    0x50, 0x6F, 0x69, 0x6E, 0x74, 0x69, 0x6E, 0x67, 0x20, 0x74, 0x6F, 0x20,
    0x7A, 0x65, 0x72, 0x6F, 0x20, 0x6F, 0x72, 0x20, 0x62, 0x65, 0x6C, 0x6F,
    0x77, 0x20, 0x6F, 0x6E, 0x20, 0xBB, 0x31, 0xAB, 0x2D, 0x62, 0x61, 0x73,
    0x65, 0x64, 0x20, 0x61, 0x72, 0x72, 0x61, 0x79, 0x21,
};

// "Missing token before opening bracket " 0xBB '[' 0xAB '!'
constexpr std::array<unsigned char, 41> missingTokenBeforeBracketBytes{
    0x4D, 0x69, 0x73, 0x73, 0x69, 0x6E, 0x67, 0x20, 0x74, 0x6F, 0x6B, 0x65,
    0x6E, 0x20, 0x62, 0x65, 0x66, 0x6F, 0x72, 0x65, 0x20, 0x6F, 0x70, 0x65,
    0x6E, 0x69, 0x6E, 0x67, 0x20, 0x62, 0x72, 0x61, 0x63, 0x6B, 0x65, 0x74,
    0x20, 0xBB, 0x5B, 0xAB, 0x21,
};

template <std::size_t size>
void expectBytes(std::string_view text, const std::array<unsigned char, size>& expected) {
    ASSERT_EQ(text.size(), size);
    for (std::size_t index = 0; index < size; ++index) {
        EXPECT_EQ(static_cast<unsigned char>(text[index]), expected[index]) << "at byte " << index;
    }
}

template <std::size_t size>
void expectErrorBytes(EscapeError::Kind kind, const std::array<unsigned char, size>& expected) {
    const EscapeError error(kind);
    EXPECT_EQ(error.kind(), kind);
    expectBytes(error.text(), expected);

    // what() gives the same bytes, terminated by a zero byte right after the last one.
    const char* what = error.what();
    ASSERT_NE(what, nullptr);
    EXPECT_EQ(std::strlen(what), size);
    expectBytes(std::string_view(what, size), expected);
    EXPECT_EQ(what[size], '\0');

    // Caught as a std::exception, it still gives its text.
    try {
        throw EscapeError(kind);
    } catch (const std::exception& caught) {
        expectBytes(std::string_view(caught.what()), expected);
    }
}

TEST(EscapeErrorText, missingClosingBracketIsExactly28Bytes) {
    expectErrorBytes(EscapeError::Kind::missingClosingBracket, missingClosingBracketBytes);
    expectBytes(missingClosingBracketText, missingClosingBracketBytes);
}

TEST(EscapeErrorText, pointingToZeroOrBelowIsExactly45Bytes) {
    expectErrorBytes(EscapeError::Kind::pointingToZeroOrBelow, pointingToZeroOrBelowBytes);
    expectBytes(pointingToZeroOrBelowText, pointingToZeroOrBelowBytes);
}

TEST(EscapeErrorText, missingTokenBeforeBracketIsExactly41Bytes) {
    expectErrorBytes(EscapeError::Kind::missingTokenBeforeBracket, missingTokenBeforeBracketBytes);
    expectBytes(missingTokenBeforeBracketText, missingTokenBeforeBracketBytes);
}

TEST(EscapeErrorText, guillemetsAreSingleBytesNotUtf8) {
    // A UTF-8 guillemet would be the two bytes C2 BB / C2 AB; neither C2 nor any other byte
    // of 0x80 and above but 0xBB and 0xAB may appear.
    for (const std::string_view text : {missingClosingBracketText, pointingToZeroOrBelowText, missingTokenBeforeBracketText}) {
        int right = 0;
        int left = 0;
        for (const char byte : text) {
            const auto value = static_cast<unsigned char>(byte);
            if (value == 0xBB) ++right;
            else if (value == 0xAB) ++left;
            else EXPECT_LT(value, 0x80) << "unexpected byte in " << text;
        }
        EXPECT_EQ(right, 1);
        EXPECT_EQ(left, 1);
    }
}

TEST(EscapeErrorText, copiesKeepKindAndText) {
    const EscapeError original(EscapeError::Kind::pointingToZeroOrBelow);
    const EscapeError copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy.kind(), EscapeError::Kind::pointingToZeroOrBelow);
    EXPECT_EQ(copy.text(), original.text());
    EXPECT_EQ(std::string_view(copy.what()), pointingToZeroOrBelowText);
}

}  // namespace
}  // namespace quillfold::expansion
