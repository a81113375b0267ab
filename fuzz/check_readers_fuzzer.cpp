// Fuzzes the readers of quillfold-check over arbitrary bytes: the input is read as a PO file
// (as it is, after a header naming one of the charsets of the table, chosen by the first byte,
// and after one naming a charset only PO files use, chosen by the second), as a game state and
// as lines of text in one of the table's code pages, and each line is checked. Checks what
// must hold:
// - nothing but a GameStateError leaves the state reader, and nothing at all the others;
// - every byte of a PO string is traced back to a place inside the file, also once the string
//   is converted into the game's code page, whose lines are checked with the characters the
//   conversion gave another reading;
// - every finding of a line lies inside the line;
// - the line the check shows is the one the module's expansion gives;
// - the line measured for the message window with its shortest values has the line breaks of
//   the module's expansion (whose stand-in values hold none), each of its bytes comes from its
//   own place of the line, and the findings of the measure lie inside the line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "tools/quillfold-check/core/checking/game_lead_bytes.hpp"
#include "tools/quillfold-check/core/checking/line_check.hpp"
#include "tools/quillfold-check/core/checking/message_window.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"
#include "tools/quillfold-check/core/reading/game_state.hpp"
#include "tools/quillfold-check/core/reading/po_reader.hpp"
#include "tools/quillfold-check/core/reading/po_text.hpp"
#include "tools/quillfold-check/core/reading/source_text.hpp"

namespace {

using namespace quillfold::check;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "check_readers_fuzzer: %s\n", what);
    std::abort();
}

// Values that hold escapes of their own, so that findings inside inserted values are traced.
const GameState& fuzzState() {
    static const GameState state = [] {
        GameState made;
        made.variables = {{2, 9}, {3, 2}, {12, 350}};
        made.switches = {{4, 1}};
        made.actors = {{1, {"Alex", "Knight"}}, {3, {"A\\V[2]", "\\D[3]"}}, {4, {"ABCDEFG\\V[2]", "\\n"}},
                       {5, {"\\N[5]", "\\[x"}}, {6, {"\\V[3", "\\B[1]]"}}};
        made.mapEvents = {{1, "Door \\E[2]"}, {2, "Gate"}};
        return made;
    }();
    return state;
}

void checkPositions(const PoString& text, const std::vector<std::string_view>& lines) {
    for (std::size_t offset = 0; offset <= text.bytes.size(); ++offset) {
        const SourcePosition position = text.positionOf(offset);
        if (position.line < 1 || position.line > lines.size()) fail("a PO string byte outside the file");
        if (position.column > lines[position.line - 1].size()) fail("a PO string byte outside its line");
    }
}

void checkAsLine(std::string_view line, const TextEncoding& encoding, const GameState* state,
                 const ConvertedCharacters& converted = {});

// The string converted into `game`, its places in the file and its message lines checked.
void checkConverted(const PoString& string, const TextEncoding* charset, const TextEncoding& game,
                    const std::vector<std::string_view>& lines) {
    UnrepresentableCharacters unrepresentable;
    const PoText text(string, charset, game, unrepresentable);
    std::size_t previous = 0;
    for (const ConvertedCharacter& character : text.convertedCharacters()) {
        if (character.offset < previous || character.offset + character.length > text.text.size()) {
            fail("a converted character out of its place");
        }
        previous = character.offset + character.length;
    }
    for (std::size_t offset = 0; offset <= text.text.size(); ++offset) {
        const SourcePosition position = text.positionOf(offset);
        if (position.line < 1 || position.line > lines.size() || position.column > lines[position.line - 1].size()) {
            fail("a converted PO string byte outside the file");
        }
    }
    SourceText whole;
    whole.text = text.text;
    whole.locator = &text;
    for (const SourceText& line : messageLines(whole)) checkAsLine(line.text, game, nullptr, line.converted());
}

// With `game`, each string is also converted into it, as a PO file is checked for a game.
void readAsPo(std::string_view input, const TextEncoding* game = nullptr) {
    const std::vector<std::string_view> lines = fileLines(input);
    PoReader reader(input);
    PoEntry entry;
    std::vector<PoProblem> problems;
    while (reader.next(entry, problems)) {
        checkPositions(entry.original, lines);
        if (entry.context) checkPositions(*entry.context, lines);
        if (entry.originalPlural) checkPositions(*entry.originalPlural, lines);
        for (const PoString& translation : entry.translations) checkPositions(translation, lines);
        if (game == nullptr || entry.isHeader()) continue;
        checkConverted(entry.original, reader.charset(), *game, lines);
        for (const PoString& translation : entry.translations) checkConverted(translation, reader.charset(), *game, lines);
    }
}

void readAsState(std::string_view input, const TextEncoding& encoding) {
    try {
        readGameState(input, encoding);
    } catch (const GameStateError&) {
    }
}

std::string expandedByModule(std::string_view line, CheckLookups& lookups, const TextEncoding& encoding) {
    std::string text(line);
    try {
        quillfold::expansion::expandLine(text, lookups, gameLeadBytes(encoding));
    } catch (const quillfold::expansion::EscapeError&) {
        return std::string(line);
    }
    return text;
}

void measureAsWindow(std::string_view line, const LineCheck& check, const TextEncoding& encoding) {
    const LineWithShortestValues shortest = withShortestValues(line, encoding);
    for (std::size_t index = 0; index < shortest.offsets.size(); ++index) {
        if (shortest.offsets[index] >= line.size() ||
            (index > 0 && shortest.offsets[index] <= shortest.offsets[index - 1])) {
            fail("a byte of the line with its shortest values out of its place");
        }
    }
    if (std::count(shortest.text.begin(), shortest.text.end(), '\n') !=
        std::count(check.shown.begin(), check.shown.end(), '\n')) {
        fail("the line with its shortest values breaks otherwise than the module's expansion");
    }
    for (const WindowFinding& finding : measureMessage({1, 1}, {line}, nullptr, encoding)) {
        if (finding.messageLine != 0 || finding.offset > line.size()) fail("a window finding outside its line");
    }
}

void checkAsLine(std::string_view line, const TextEncoding& encoding, const GameState* state,
                 const ConvertedCharacters& converted) {
    CheckLookups lookups(state);
    const LineCheck check = checkLine(line, lookups, encoding, converted);
    for (const Diagnostic& diagnostic : check.diagnostics) {
        if (diagnostic.column >= line.size()) fail("a finding outside its line");
    }
    for (const WrittenEscape& escape : check.escapes) {
        if (escape.column >= line.size() || escape.key.empty()) fail("a written escape outside its line");
    }
    if (check.shown != expandedByModule(line, lookups, encoding)) fail("the shown line differs from the module's expansion");
    if (state == nullptr && !check.error) measureAsWindow(line, check, encoding);
}

constexpr const char* charsets[] = {"windows-1252", "shift_jis", "gbk", "big5", "euc-kr", "utf-8", "koi8-r",
                                    "iso-8859-5", "windows-1251"};
// Charsets a PO file's header may name besides those, with characters of three and four bytes.
constexpr const char* poOnlyCharsets[] = {"euc-jp", "gb18030", "gb2312"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::unique_ptr<TextEncoding>> encodings = [] {
        std::vector<std::unique_ptr<TextEncoding>> made;
        for (const char* name : charsets) {
            made.push_back(TextEncoding::named(name));
            if (!made.back()) fail("the system lacks a code page of the fuzz target");
        }
        return made;
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t choice = size > 0 ? data[0] % std::size(charsets) : 0;

    readAsPo(input);
    const std::string withHeader = std::string("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=") +
                                   charsets[choice] + "\\n\"\n\n" + std::string(input);
    // into shift_jis, the code page with one-way forms into the backslash's byte
    const TextEncoding& game = *encodings[1];
    readAsPo(withHeader, &game);
    const char* const poOnly = poOnlyCharsets[size > 1 ? data[1] % std::size(poOnlyCharsets) : 0];
    readAsPo(std::string("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=") + poOnly + "\\n\"\n\n" +
                 std::string(input),
             &game);
    readAsState(input, *encodings[0]);
    for (const std::string_view line : fileLines(input)) {
        checkAsLine(line, *encodings[choice], nullptr);
        checkAsLine(line, *encodings[0], &fuzzState());
    }
    return 0;
}
