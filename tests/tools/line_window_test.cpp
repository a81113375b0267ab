#include "tools/quillfold-check/core/report/line_window.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

namespace quillfold::check {
namespace {

const TextEncoding& encoding(const std::string& name) {
    static std::map<std::string, std::unique_ptr<TextEncoding>> encodings;
    std::unique_ptr<TextEncoding>& known = encodings[name];
    if (!known) known = TextEncoding::named(name);
    return *known;
}

TEST(LinePlaces, AColumnCountsCharactersAsEditorsDo) {
    struct Case {
        const char* name;
        const char* encoding;
        std::string_view line;
        std::size_t byteColumn;
        std::size_t column;
    };
    for (const Case& c : {
             Case{"a two-byte UTF-8 character", "utf-8", "Caf\xC3\xA9 \\B", 6, 6},
             Case{"a four-byte UTF-8 character", "utf-8", "\xF0\x9F\x98\x80x", 4, 2},
             Case{"double-byte characters", "shift_jis", "\x93\xFA\x96\x7B\\B", 4, 3},
             Case{"a single-byte code page", "windows-1252", "Caf\xE9 \\B", 5, 6},
             Case{"a tab is one", "utf-8", "\t\t\\B", 2, 3},
             Case{"inside a character, at it", "utf-8", "a\xE6\x97\xA5x", 2, 2},
             Case{"a byte that is no character is one", "utf-8", "\xFF\xFEx", 2, 3},
             Case{"a lead byte at the end is one", "shift_jis", "a\x93", 1, 2},
             Case{"at the end", "utf-8", "ab", 2, 3},
             Case{"past the end, bytes", "utf-8", "ab", 4, 5},
         }) {
        LinePlaces places;
        EXPECT_EQ(places.characterColumn(c.line, c.byteColumn, encoding(c.encoding)), c.column) << c.name;
    }
}

TEST(LinePlaces, WhatItRemembersOfALineGivesTheColumnsOfAFreshWalkInAnyOrder) {
    std::string line;
    for (int index = 0; index < 400; ++index) line += index % 3 == 0 ? "\xE6\x97\xA5" : index % 3 == 1 ? "a" : "\xC3\xA9";
    std::vector<std::size_t> offsets(line.size() + 3);
    for (std::size_t offset = 0; offset < offsets.size(); ++offset) offsets[offset] = offset;
    std::shuffle(offsets.begin(), offsets.end(), std::mt19937(7));
    offsets.insert(offsets.end(), {10, 400, 401, 402, 900, 20});  // left to right, as findings mostly come
    LinePlaces remembering;
    const std::string other = line;  // another line, walked in between
    for (const std::size_t offset : offsets) {
        LinePlaces fresh;
        ASSERT_EQ(remembering.characterColumn(line, offset, encoding("utf-8")),
                  fresh.characterColumn(line, offset, encoding("utf-8")))
            << offset;
        remembering.characterColumn(other, line.size() - offset % line.size(), encoding("utf-8"));
    }
}

// The window's text between its cut marks, and the marks.
struct Cut {
    bool before = false;
    bool after = false;
    std::string text;
};

Cut cut(const LineWindow& window) {
    Cut result{false, false, window.text};
    if (result.text.rfind(cutMark, 0) == 0) {
        result.before = true;
        result.text.erase(0, cutMark.size());
    }
    if (result.text.size() >= cutMark.size() && result.text.ends_with(cutMark)) {
        result.after = true;
        result.text.erase(result.text.size() - cutMark.size());
    }
    return result;
}

std::size_t terminalColumns(std::string_view utf8, std::size_t wideBytes) {
    // the lines below hold ASCII and one kind of wide character of `wideBytes` bytes
    std::size_t columns = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const bool wide = static_cast<unsigned char>(utf8[at]) >= 0x80;
        columns += wide ? 2 : 1;
        at += wide ? wideBytes : 1;
    }
    return columns;
}

// Lines at the window's width, past the width a cut with both marks takes and four times it,
// with the place at the start, in the middle and at the end: a cut is marked where the line goes
// on, the text shown is the line's own around the place, within the window, and the caret
// stands under the place.
TEST(LinePlaces, AWindowShowsTheLineAroundThePlaceWithinItsWidthAndMarksWhereItIsCut) {
    struct Line {
        const char* name;
        const char* encoding;
        std::string text;  // UTF-8
        std::string bytes;
        std::size_t characterBytes;  // of the line's characters in `bytes`
    };
    // letters and kanji at random, so that the text shown is found at one place of the line
    std::mt19937 random(22);
    std::vector<Line> lines;
    const std::size_t pastAnyCut = windowColumns + 2 * cutMark.size() + 1;
    for (const std::size_t length : {windowColumns, pastAnyCut, 4 * windowColumns}) {
        std::string ascii;
        for (std::size_t index = 0; index < length; ++index) ascii += static_cast<char>('a' + random() % 26);
        lines.push_back({"ASCII", "windows-1252", ascii, ascii, 1});
    }
    // two terminal columns each
    for (const std::size_t count : {windowColumns / 2, pastAnyCut / 2 + 1, 2 * windowColumns}) {
        std::string bytes;
        for (std::size_t index = 0; index < count; ++index) {
            bytes += static_cast<char>(0x89 + random() % 15);
            bytes += static_cast<char>(0x40 + random() % 0x3F);
        }
        lines.push_back({"full-width Shift_JIS", "shift_jis", encoding("shift_jis").toUtf8(bytes), bytes, 2});
    }
    for (const Line& line : lines) {
        const std::size_t characters = line.bytes.size() / line.characterBytes;
        const std::size_t wideBytes = line.characterBytes == 1 ? 1 : 3;
        const std::size_t lineColumns = terminalColumns(line.text, wideBytes);
        for (const std::size_t character : {std::size_t{0}, characters / 2, characters - 1}) {
            const std::string what = std::string(line.name) + ", " + std::to_string(lineColumns) + " columns, at " +
                                     std::to_string(character);
            LinePlaces places;
            const LineWindow window =
                places.window(line.bytes, character * line.characterBytes, encoding(line.encoding));
            const Cut shown = cut(window);
            const std::size_t utf8Bytes = line.characterBytes == 1 ? 1 : 3;
            const std::size_t from = line.text.find(shown.text);
            ASSERT_NE(from, std::string::npos) << what;
            EXPECT_LE(from, character * utf8Bytes) << what;
            EXPECT_GT(from + shown.text.size(), character * utf8Bytes) << what;
            EXPECT_EQ(shown.before, from > 0) << what;
            EXPECT_EQ(shown.after, from + shown.text.size() < line.text.size()) << what;
            EXPECT_EQ(shown.before || shown.after, lineColumns > windowColumns) << what;
            EXPECT_LE(terminalColumns(shown.text, wideBytes), windowColumns) << what;
            if (lineColumns > windowColumns) {
                EXPECT_GE(terminalColumns(shown.text, wideBytes), windowColumns - 1) << what;
            }
            // the caret under the place: as many columns as the text before it, marks included
            const std::size_t before = (shown.before ? cutMark.size() : 0) +
                                       terminalColumns(line.text.substr(from, character * utf8Bytes - from), wideBytes);
            EXPECT_EQ(window.padding, std::string(before, ' ')) << what;
        }
    }
}

// A line a few columns past the window: a cut, with its marks, would be as wide as the line or
// wider, so all of it is shown; a line wider than the cut is cut.
TEST(LinePlaces, ALineNoWiderThanItsCutIsShownWhole) {
    struct Line {
        const char* encoding;
        std::string bytes;
        std::size_t columns;
    };
    std::vector<Line> lines;
    for (std::size_t columns = windowColumns - 1; columns <= windowColumns + cutMark.size(); ++columns) {
        lines.push_back({"windows-1252", std::string(columns, 'a'), columns});
        // 日 (two columns) and, for an odd width, one letter
        std::string wide;
        for (std::size_t count = 0; count < columns / 2; ++count) wide += "\x93\xFA";
        lines.push_back({"shift_jis", wide + std::string(columns % 2, 'a'), columns});
    }
    for (const Line& line : lines) {
        for (const std::size_t place : {std::size_t{0}, line.bytes.size() / 2, line.bytes.size() - 1}) {
            const std::string what = std::string(line.encoding) + ", " + std::to_string(line.columns) +
                                     " columns, at byte " + std::to_string(place);
            LinePlaces places;
            const LineWindow window = places.window(line.bytes, place, encoding(line.encoding));
            const bool wide = line.bytes[0] != 'a';
            const std::size_t shownColumns = terminalColumns(window.text, wide ? 3 : 1);
            EXPECT_LE(shownColumns, line.columns) << what;
            // at 83 columns a cut before the last letter of a wide line takes 82: it pays
            const bool cutPays = wide && line.columns == windowColumns + cutMark.size() && place == line.bytes.size() - 1;
            if (cutPays) {
                EXPECT_EQ(shownColumns, line.columns - 1) << what;
                continue;
            }
            EXPECT_EQ(window.text, encoding(line.encoding).toUtf8(line.bytes)) << what;
            const std::size_t before = wide ? place / 2 * 2 : place;  // the columns before the place
            EXPECT_EQ(window.padding, std::string(before, ' ')) << what;
        }
    }
    // one column more than the cut at one end: cut there
    const std::string past(windowColumns + cutMark.size() + 1, 'a');
    LinePlaces places;
    EXPECT_EQ(places.window(past, 0, encoding("windows-1252")).text, std::string(windowColumns, 'a') + "...");
    EXPECT_EQ(places.window(past, past.size() - 1, encoding("windows-1252")).text, "..." + std::string(windowColumns, 'a'));
    // in its middle, both ends would be cut: as wide as the line, so it is shown whole
    EXPECT_EQ(places.window(past, past.size() / 2, encoding("windows-1252")).text, past);
}

TEST(LinePlaces, ThePaddingKeepsTheLinesTabsSoThatTheCaretMeetsThePlaceAtAnyTabWidth) {
    LinePlaces places;
    const LineWindow window = places.window("\tx\t\\V[1]", 3, encoding("utf-8"));
    EXPECT_EQ(window.text, "\tx\t\\V[1]");
    EXPECT_EQ(window.padding, "\t \t");
}

TEST(LinePlaces, AByteShownAsAnEscapeTakesItsColumnsInTheWindow) {
    // a control byte shows as \x01, four columns; near the line's end the window reaches back
    // further than half its width
    std::string line(30, '\x01');
    line += "\\V[1]";
    LinePlaces places;
    const LineWindow window = places.window(line, 30, encoding("windows-1252"));
    EXPECT_EQ(window.padding, std::string(cutMark.size() + 18 * 4, ' '));
    EXPECT_EQ(window.text.substr(0, cutMark.size() + 4), std::string(cutMark) + "\\x01");
}

}  // namespace
}  // namespace quillfold::check
