// Fuzzes the readers of quillfold-check over arbitrary bytes: the input is read as a PO file,
// as a game state and as lines of text, and each line is checked. Checks what must hold:
// - nothing but a GameStateError leaves the state reader, and nothing at all the others;
// - every byte of a PO string has its file position, inside the file;
// - every finding of a line lies inside the line;
// - the line the check shows is the one the module's expansion gives.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "tools/quillfold-check/game_state.hpp"
#include "tools/quillfold-check/line_check.hpp"
#include "tools/quillfold-check/po_reader.hpp"
#include "tools/quillfold-check/source_text.hpp"
#include "tools/quillfold-check/text_encoding.hpp"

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

void checkPositions(const SourceText& text, std::size_t lineCount) {
    if (text.positions.size() != text.text.size()) fail("a PO string byte without a position");
    for (const SourcePosition& position : text.positions) {
        if (position.line < 1 || position.line > lineCount) fail("a PO string byte outside the file");
    }
}

void readAsPo(std::string_view input) {
    const std::size_t lineCount = fileLines(input).size();
    for (const PoEntry& entry : readPoFile(input).entries) {
        checkPositions(entry.original, lineCount);
        if (entry.context) checkPositions(*entry.context, lineCount);
        if (entry.originalPlural) checkPositions(*entry.originalPlural, lineCount);
        for (const SourceText& translation : entry.translations) checkPositions(translation, lineCount);
    }
}

void readAsState(std::string_view input, const TextEncoding& encoding) {
    try {
        readGameState(input, encoding);
    } catch (const GameStateError&) {
    }
}

std::string expandedByModule(std::string_view line, CheckLookups& lookups) {
    std::string text(line);
    try {
        quillfold::expansion::expandLine(text, lookups);
    } catch (const quillfold::expansion::EscapeError&) {
        return std::string(line);
    }
    return text;
}

void checkAsLine(std::string_view line, const TextEncoding& encoding, const GameState* state) {
    CheckLookups lookups(state);
    const LineCheck check = checkLine(line, lookups, encoding);
    for (const Diagnostic& diagnostic : check.diagnostics) {
        if (diagnostic.column >= line.size()) fail("a finding outside its line");
    }
    for (const WrittenEscape& escape : check.escapes) {
        if (escape.column >= line.size() || escape.key.empty()) fail("a written escape outside its line");
    }
    if (check.shown != expandedByModule(line, lookups)) fail("the shown line differs from the module's expansion");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<TextEncoding> windows1252 = TextEncoding::named("windows-1252");
    static const std::unique_ptr<TextEncoding> shiftJis = TextEncoding::named("shift_jis");
    if (!windows1252 || !shiftJis) fail("the system lacks the code pages of the fuzz target");
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    readAsPo(input);
    readAsState(input, *windows1252);
    const bool doubleByte = size > 0 && (data[0] & 1) != 0;
    for (const std::string_view line : fileLines(input)) {
        checkAsLine(line, doubleByte ? *shiftJis : *windows1252, nullptr);
        checkAsLine(line, *windows1252, &fuzzState());
    }
    return 0;
}
