// Usage errors: each misuse of an option says what is wrong and what to write.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/quillfold-check/console/check_options.hpp"
#include "tools/quillfold-check/core/encoding/po_charsets.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {
namespace {

using ::testing::HasSubstr;

// One row of the table: a command line and a piece of the message it must bring. The piece is
// searched for as a substring, so a row may hold the whole sentence or just the part that tells it
// from its neighbours. A newline at its end, as for '--quiet', says that no suggestion follows on
// that line.
struct Misuse {
    std::vector<std::string> arguments;
    std::string said;
};

// Arguments that parse after all are a failure, but a non-fatal one: the text written so far is
// still returned, and the caller goes on to its next row.
std::string usageErrorOf(const std::vector<std::string>& arguments) {
    std::ostringstream errors;
    EXPECT_FALSE(parseOptions(arguments, errors)) << errors.str();
    return errors.str();
}

TEST(UsageErrors, EachMisuseNamesWhatIsWrongAndWhatToWrite) {
    const Misuse misuses[] = {
        // the value forgotten, so that the file became the value
        {{"--encoding", "messages.po"}, "--encoding takes the code page's name, such as shift_jis or windows-1252, not a file such as 'messages.po': write --encoding NAME before the files"},
        {{"--encoding", "texts\\map.TXT", "other.txt"}, "not a file such as 'texts\\map.TXT'"},
        {{"--state", "messages.po"}, "--state takes a game-state JSON file, and 'messages.po' is a file to check: write --state FILE.json before the files"},
        {{"--state", "state.json"}, "no file to check: 'state.json' was read as the value of --state (a game-state JSON file); write --state FILE.json state.json"},
        {{"--width", "50", "--lines"}, "--lines needs a value, the message window's lines, such as 4: write --lines LINES"},
        {{"--encoding"}, "--encoding needs a value, the code page's name, such as shift_jis or windows-1252: write --encoding NAME"},
        {{"--encoding=", "a.txt"}, "--encoding needs a value"},
        {{"--state=", "a.txt"}, "--state needs a value, a game-state JSON file: write --state FILE.json"},
        {{"--format"}, "--format needs a value, json or text: write --format json"},
        // values as they are written
        {{"--format=JSON", "a.po"}, "--format takes json or text, not 'JSON': write --format=json (in small letters)"},
        {{"--format", "Text", "a.po"}, "not 'Text': write --format=text (in small letters)"},
        {{"--format=xml", "a.po"}, "--format takes json or text, not 'xml': write --format=json, or --format=text"},
        {{"--width", "0", "a.txt"}, "--width takes a whole number of columns of at least 1, not '0'"},
        {{"--lines=two", "a.txt"}, "--lines takes a whole number of lines of at least 1, not 'two'"},
        {{"--werror=yes", "a.txt"}, "--werror takes no value: write --werror alone"},
        {{"--help=all"}, "--help takes no value"},
        // options misspelt, in another case, or with one dash
        {{"--Werror", "a.txt"}, "unknown option '--Werror'; did you mean '--werror'?"},
        {{"--encodng", "shift_jis", "a.txt"}, "unknown option '--encodng'; did you mean '--encoding'?"},
        {{"--encodnig=shift_jis", "a.txt"}, "unknown option '--encodnig=shift_jis'; did you mean '--encoding=shift_jis'?"},
        {{"-encoding", "shift_jis", "a.txt"}, "did you mean '--encoding'?"},
        {{"--verison"}, "did you mean '--version'?"},
        {{"--quiet", "a.txt"}, "unknown option '--quiet'\n"},
        {{"-x", "a.txt"}, "unknown option '-x'\n"},
        // files
        {{}, "no file to check: name one or more files, e.g. quillfold-check messages.txt"},
        {{"--compare", "a.txt"}, "--compare takes exactly two files, ORIGINAL and TRANSLATED, and 1 was given: write --compare ORIGINAL.txt TRANSLATED.txt"},
        {{"--compare", "a.txt", "b.txt", "c.txt"}, "and 3 were given"},
        {{"--po", "--text", "a.txt"}, "--po and --text exclude each other: give one of them"},
    };
    // Each row is held to the whole frame of a usage error: the program's name first, the row's
    // own piece, and the pointer to --help with its newline.
    for (const Misuse& misuse : misuses) {
        const std::string said = usageErrorOf(misuse.arguments);
        EXPECT_THAT(said, ::testing::StartsWith("quillfold-check: ")) << said;
        EXPECT_THAT(said, HasSubstr(misuse.said)) << ::testing::PrintToString(misuse.arguments);
        EXPECT_THAT(said, HasSubstr("Try 'quillfold-check --help' for more information.\n"));
    }
}

TEST(UsageErrors, RightUsesStillParse) {
    std::ostringstream errors;
    // Mixes the two ways of giving a value, --name=value and --name value, in one command line.
    // The last argument stands after --, which ends the options, so this --encoding is the name of
    // a file and asks for no value.
    const std::optional<Options> options =
        parseOptions({"--encoding=shift_jis", "--state", "s.json", "--format", "json", "--width=50", "--lines", "4",
                      "--werror", "--", "--encoding"},
                     errors);
    // Fatal, because the checks below dereference the optional.
    ASSERT_TRUE(options) << errors.str();
    EXPECT_EQ(options->encoding, "shift_jis");
    EXPECT_EQ(options->state, "s.json");
    EXPECT_TRUE(options->json);
    EXPECT_EQ(options->width, 50U);
    EXPECT_EQ(options->lines, 4U);
    EXPECT_TRUE(options->werror);
    EXPECT_EQ(options->files, std::vector<std::string>{"--encoding"});
    // a code page's name is no file, though a name of some code page could end like one
    EXPECT_TRUE(parseOptions({"--encoding", "cp932", "a.txt"}, errors));
    // The Windows form of asking for help parses although no file is named, which would otherwise
    // be a usage error.
    EXPECT_TRUE(parseOptions({"/?"}, errors));
}

}  // namespace
}  // namespace quillfold::check

namespace quillfold::check {
namespace {

// The names after "HEADING:" in --help, up to the next paragraph.
std::vector<std::string> helpNamesAfter(const std::string& help, const std::string& heading) {
    std::vector<std::string> names;
    std::size_t at = help.find("  " + heading + ":");
    // Not an ASSERT: those macros return without a value, which a function that returns names
    // cannot do. The failure is recorded and the empty list goes back to the caller.
    EXPECT_NE(at, std::string::npos) << heading;
    if (at == std::string::npos) return names;
    // Steps over what was found: the heading itself, the two spaces before it and the colon after
    // it. For a heading of 10 characters that is 13, which leaves the position just behind the
    // colon.
    at += heading.size() + 3;
    while (true) {
        const std::size_t end = help.find('\n', at);
        std::string line = help.substr(at, end - at);
        // Splits one line at its commas. From " A, B," it skips the space and takes A, resumes at
        // the comma, skips to B and takes it, and then finds only the last comma, so that a comma
        // at the line's end adds no empty name. A name with spaces inside stays whole.
        for (std::size_t start = 0; start < line.size();) {
            while (start < line.size() && (line[start] == ' ' || line[start] == ',')) ++start;
            const std::size_t stop = line.find(',', start);
            if (start < line.size()) names.push_back(line.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
            if (stop == std::string::npos) break;
            start = stop;
        }
        at = end + 1;
        // A list runs on over lines indented by four spaces or more. A line with less, such as the
        // next heading with its two, ends it.
        if (help.compare(at, 4, "    ") != 0) break;
    }
    return names;
}

// What --help says of a PO header's charset names is what the reader makes of them.
TEST(Help, SaysOfEachHeaderCharsetNameWhatItIsReadAs) {
    const std::string help = charsetsText();
    EXPECT_THAT(help, HasSubstr("Code pages of the game (--encoding, by any of these names, in any case):\n"));
    const std::vector<std::string> codePages = helpNamesAfter(help, "as the code page of that name above");
    const std::vector<std::string> own = helpNamesAfter(help, "as the charset of that name below, as gettext reads it");
    const std::vector<std::string> unread = helpNamesAfter(help, "not read by quillfold-check");
    // These names also guard the loops over codePages and own: with an empty list a loop would
    // check nothing and still pass.
    EXPECT_THAT(codePages, ::testing::IsSupersetOf({"CP932", "GBK", "BIG5", "CP1252", "UTF-8"}));
    EXPECT_THAT(own, ::testing::IsSupersetOf({"GB2312", "SHIFT_JIS", "EUC-KR", "EUC-JP"}));
    for (const std::string& name : codePages) {
        const PoHeaderCharset charset = poHeaderCharset(name);
        // Fatal, since the encoding is dereferenced below.
        ASSERT_TRUE(charset.encoding) << name;
        EXPECT_FALSE(charset.readByteByByte) << name;
        // the same table as --encoding of that name: the list of code pages above holds it
        EXPECT_EQ(charset.encoding->name(), TextEncoding::named(name)->name()) << name;
    }
    for (const std::string& name : own) {
        const PoHeaderCharset charset = poHeaderCharset(name);
        ASSERT_TRUE(charset.encoding) << name;
        EXPECT_FALSE(charset.readByteByByte) << name;
        // read otherwise than --encoding of that name, if --encoding knows the name at all
        if (const std::unique_ptr<TextEncoding> game = TextEncoding::named(name)) {
            // One differing table is enough, be it that of the single bytes or that of the pairs.
            // A name for which TextEncoding::named gives null does not get here, as there is
            // nothing to compare it with.
            EXPECT_TRUE(charset.encoding->table().single != game->table().single ||
                        charset.encoding->table().pairs != game->table().pairs)
                << name;
        }
        // The heading sends the user to a charset listed "below", so the name that the reader
        // settles on must itself begin a line of the help, indented by two spaces.
        EXPECT_THAT(help, HasSubstr("\n  " + std::string(charset.encoding->name())));
    }
    for (const std::string& name : unread) EXPECT_FALSE(poHeaderCharset(name).encoding) << name;
    // a name gettext does not know
    EXPECT_TRUE(poHeaderCharset("SJIS").readByteByByte);
    EXPECT_THAT(help, HasSubstr("Another name (such as SJIS, CP936 or windows-1252) gets a warning"));
}

}  // namespace
}  // namespace quillfold::check
