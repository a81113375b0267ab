// Long messages: the line checker's copy of a line, the pairing of a translation's escapes and
// the places of findings are kept without walking the whole message for each escape. These
// tests hold their results to those of the plain way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/tools/check_run_fixture.hpp"
#include "tools/quillfold-check/core/checking/gap_buffer.hpp"
#include "tools/quillfold-check/core/checking/line_check.hpp"

namespace quillfold::check {
namespace {

using ::testing::HasSubstr;

// Replacements at random places, nearer and further than the gap, growing and shrinking,
// against the same replacements on a vector.
TEST(GapBuffer, EditsAndReadsAsAVectorDoes) {
    std::mt19937 random(25);
    std::vector<int> expected(40);
    for (std::size_t index = 0; index < expected.size(); ++index) expected[index] = static_cast<int>(index);
    GapBuffer<int> buffer(expected);
    for (int edit = 0; edit < 3000; ++edit) {
        const std::size_t position = random() % (expected.size() + 1);
        const std::size_t length = std::min<std::size_t>(random() % 4, expected.size() - position);
        const std::size_t count = random() % (edit % 100 < 50 ? 3 : 9);  // the line shrinks, then grows
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(position),
                       expected.begin() + static_cast<std::ptrdiff_t>(position + length));
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(position), count, edit);
        if (edit % 2 == 0) {
            buffer.replace(position, length, count, edit);
        } else {
            const std::vector<int> values(count, edit);
            buffer.replace(position, length, values.begin(), values.end());
        }
        ASSERT_EQ(buffer.size(), expected.size());
        const std::size_t from = random() % (expected.size() + 1);
        const std::span<const int> rest = buffer.from(from);
        ASSERT_TRUE(std::equal(rest.begin(), rest.end(), expected.begin() + static_cast<std::ptrdiff_t>(from),
                               expected.end()));
        for (std::size_t index = 0; index < expected.size(); ++index) ASSERT_EQ(buffer[index], expected[index]);
    }
}

class LongMessages : public CheckRunFixture {};

// The translation's escapes in the other order: the place of the second finding lies thousands
// of bytes before that of the first, and thousands after the start, in text whose characters
// change length on their way into the game's code page (UTF-8 'ä', two bytes, is one in
// windows-1252) and take one column each.
std::string umlauts(std::size_t count) {
    std::string text;
    for (std::size_t index = 0; index < count; ++index) text += "\xC3\xA4";
    return text;
}

// "LINE:COLUMN" of the first `sought` at or after `from` in a UTF-8 file, as editors count.
std::string placeIn(const std::string& file, const std::string& sought, std::size_t from = 0) {
    const std::size_t at = file.find(sought, from);
    if (at == std::string::npos) return "(no " + sought + ")";
    const std::size_t lineStart = file.rfind('\n', at) + 1;  // 0 on the first line
    std::size_t column = 1;
    for (std::size_t byte = lineStart; byte < at; ++byte) column += (static_cast<unsigned char>(file[byte]) & 0xC0) != 0x80;
    return std::to_string(std::count(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1) + ":" +
           std::to_string(column);
}

TEST_F(LongMessages, FindingsFarBeforeTheOneBeforeAreAtTheirPlacesInAPoString) {
    const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    const std::string original = "msgid \"" + std::string(3000, 'a') + "\\\\V[1]" + std::string(6000, 'a') + "\\\\N[1]\"\n";
    const std::string translation = umlauts(3000) + "\\\\N[2]" + umlauts(6000) + "\\\\V[2]";
    // in one piece, and cut into pieces of 30 characters, a line each
    std::string pieces = "msgstr \"\"\n";
    for (std::size_t at = 0; at < translation.size();) {
        const std::size_t length = translation.compare(at, 2, "\\\\") == 0 ? 6 : 60;  // an escape, or 30 characters
        pieces += "\"" + translation.substr(at, length) + "\"\n";
        at += length;
    }
    for (const std::string& text : {header + original + "msgstr \"" + translation + "\"\n", header + original + pieces}) {
        const std::string po = file("de.po", text);
        const std::size_t msgstr = text.find("msgstr", header.size());
        EXPECT_EQ(run({"--encoding", "windows-1252", po}), exitFindings);
        EXPECT_THAT(out_, HasSubstr(po + ":" + placeIn(text, "\\\\V[2]", msgstr) +
                                    ": error: the translation has '\\V[2]' where the original has '\\V[1]' (" + po + ":" +
                                    placeIn(text, "\\\\V[1]") + ")"));
        EXPECT_THAT(out_, HasSubstr(po + ":" + placeIn(text, "\\\\N[2]", msgstr) +
                                    ": error: the translation has '\\N[2]' where the original has '\\N[1]' (" + po + ":" +
                                    placeIn(text, "\\\\N[1]") + ")"));
    }
}

TEST_F(LongMessages, FindingsFarBeforeTheOneBeforeAreAtTheirColumnsInATextLine) {
    const std::string originalText = std::string(3000, 'a') + "\\V[1]" + std::string(6000, 'a') + "\\N[1]\n";
    const std::string translatedText = umlauts(3000) + "\\N[2]" + umlauts(6000) + "\\V[2]\n";
    const std::string original = file("en.txt", originalText);
    const std::string translated = file("de.txt", translatedText);
    EXPECT_EQ(run({"--encoding", "utf-8", "--compare", original, translated}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(translated + ":" + placeIn(translatedText, "\\V[2]") +
                                ": error: the translation has '\\V[2]' where the original has '\\V[1]' (" + original + ":" +
                                placeIn(originalText, "\\V[1]") + ")"));
    EXPECT_THAT(out_, HasSubstr(translated + ":" + placeIn(translatedText, "\\N[2]") +
                                ": error: the translation has '\\N[2]' where the original has '\\N[1]' (" + original + ":" +
                                placeIn(originalText, "\\N[1]") + ")"));
    // the window under the second finding, of 80 columns: half of it before the escape
    EXPECT_THAT(out_, HasSubstr("   1 | ..." + umlauts(40) + "\\N[2]" + umlauts(35) + "...\n"));
}

// `depth` escapes nested in one another around `innermost`, as in \V[\V[\V[1]]].
std::string nested(std::size_t depth, const std::string& innermost, const char* letter = "V") {
    std::string line;
    for (std::size_t level = 0; level < depth; ++level) line += std::string("\\") + letter + "[";
    return line + innermost + std::string(depth, ']');
}

// A deeply nested line is compared as a short one: a change deep inside is one difference, the
// outermost escape's, and the same nesting in other letters of one meaning is none.
TEST_F(LongMessages, ADeeplyNestedEscapeIsComparedByWhatItHolds) {
    constexpr std::size_t depth = 3000;
    const std::string original = file("en.txt", "x " + nested(depth, "1") + "\n");
    const std::string same = file("same.txt", "y " + nested(depth, "1", "v") + "\n");
    const std::string changed = file("changed.txt", "y " + nested(depth, "2") + "\n");
    EXPECT_EQ(run({"--compare", original, same}), exitClean) << out_;
    EXPECT_EQ(run({"--compare", original, changed}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(changed + ":1:3: error: the translation has '\\V[\\V[\\V["));
    EXPECT_THAT(out_, HasSubstr("1 error"));
}

TEST(LongLines, TheEscapesOfANestedLineTakeRoomInProportionToIt) {
    const std::unique_ptr<TextEncoding> windows1252 = TextEncoding::named("windows-1252");
    for (const std::size_t depth : {100u, 1000u, 10000u}) {
        const std::string line = nested(depth, "1");
        CheckLookups lookups(nullptr);
        const LineCheck check = checkLine(line, lookups, *windows1252);
        ASSERT_EQ(check.escapes.size(), depth);
        std::size_t room = 0;
        for (const WrittenEscape& escape : check.escapes) room += escape.key.size() + escape.shown.size();
        EXPECT_LT(room / depth, 300u) << depth;  // bytes an escape, whatever the depth
    }
}

}  // namespace
}  // namespace quillfold::check
