// Fuzzes the expansion of one line: the input bytes are the line, expanded against a game
// whose texts hold escapes of their own. Checks what must hold for every line:
// - nothing but EscapeError leaves expandLine;
// - every iteration makes at most one lookup, and there are at most as many iterations as
//   the line had bytes, so the lookups never outnumber those bytes, however the values
//   re-enter the scan;
// - the line grows by no more than the values that were looked up;
// - the line, the error and the sequence of lookups equal those of a plain reference scan
//   (fuzz/reference_scan.hpp);
// - a ScanObserver is told the reference scan's steps, with their positions;
// - behind a long prefix without backslashes (which changes nothing but the positions, and
//   makes even a short input a long line) the expansion gives the same;
// - all of it byte by byte, as in a single-byte code page, and for inputs of up to 4 KiB in
//   Shift-JIS's characters.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expansion/escape_error.hpp"
#include "expansion/evaluate_escape.hpp"
#include "expansion/expand_line.hpp"
#include "expansion/scan_observer.hpp"
#include "fuzz/fuzz_game.hpp"
#include "fuzz/reference_scan.hpp"

namespace {

using quillfold::expansion::Catalog;
using quillfold::expansion::EscapeError;
using quillfold::expansion::GameLookups;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "expand_line_fuzzer: %s\n", what);
    std::abort();
}

// Counts the lookups and the bytes of the values they give, as they would be spliced in.
class CountingGame final : public GameLookups {
public:
    std::vector<std::string> calls;  // "V12" and the like, in call order
    std::size_t valueBytes = 0;

    std::int32_t variableValue(std::int32_t id) override {
        const std::int32_t value = table_.variableValue(id);
        note('V', id, std::to_string(value).size());
        return value;
    }
    std::uint8_t switchValue(std::int32_t id) override {
        const std::uint8_t value = table_.switchValue(id);
        note('b', id, std::to_string(unsigned{value}).size());
        return value;
    }
    std::string actorName(std::int32_t id) override { return text('N', id, table_.actorName(id)); }
    std::string actorTitle(std::int32_t id) override { return text('D', id, table_.actorTitle(id)); }
    std::string mapEventName(std::int32_t id) override { return text('E', id, table_.mapEventName(id)); }
    std::string catalogName(Catalog catalog, std::int32_t id) override {
        return text(static_cast<char>('a' + static_cast<int>(catalog)), id, table_.catalogName(catalog, id));
    }
    std::string catalogDescription(Catalog catalog, std::int32_t id) override {
        return text(static_cast<char>('A' + static_cast<int>(catalog)), id, table_.catalogDescription(catalog, id));
    }

private:
    void note(char lookup, std::int32_t id, std::size_t bytes) {
        calls.push_back(lookup + std::to_string(id));
        valueBytes += bytes;
    }
    std::string text(char lookup, std::int32_t id, std::string value) {
        note(lookup, id, value.size());
        return value;
    }

    quillfold::fuzz::TableGame table_{quillfold::fuzz::fuzzGame()};
};

// The steps of the scan, one text each: "f 7 V", "b 1", "e 7 V 3 3".
class StepLog final : public quillfold::expansion::ScanObserver {
public:
    std::vector<std::string> steps;

    void escapeFound(std::size_t backslash, char codeLetter) override {
        steps.push_back("f " + std::to_string(backslash) + " " + std::to_string(codeLetter));
    }
    void lineBreak(std::size_t backslash) override { steps.push_back("b " + std::to_string(backslash)); }
    void escapeEvaluated(std::size_t backslash, char codeLetter, std::uint32_t consumed,
                         std::size_t valueLength) override {
        steps.push_back("e " + std::to_string(backslash) + " " + std::to_string(codeLetter) + " " +
                        std::to_string(consumed) + " " + std::to_string(valueLength));
    }
};

using Outcome = quillfold::fuzz::ReferenceOutcome;
using quillfold::expansion::LeadBytes;

Outcome expandWithModule(std::string line, GameLookups& game, const LeadBytes& leadBytes, StepLog* log = nullptr) {
    try {
        if (log != nullptr) quillfold::expansion::expandLine(line, game, *log, leadBytes);
        else quillfold::expansion::expandLine(line, game, leadBytes);
    } catch (const EscapeError& error) {
        return {line, error.kind()};
    } catch (...) {
        fail("expandLine raised something other than EscapeError");
    }
    return {line, std::nullopt};
}

// Longer than the lines the module expands in their own string.
const std::string plainPrefix(300, '.');

// Every check, in the reading of one code page.
void checkExpansion(const std::string& line, const LeadBytes& leadBytes) {
    CountingGame moduleGame;
    const Outcome expanded = expandWithModule(line, moduleGame, leadBytes);
    if (moduleGame.calls.size() > line.size()) fail("more lookups than the line had bytes");
    if (expanded.line.size() > line.size() + moduleGame.valueBytes) {
        fail("the line grew beyond the values looked up");
    }

    CountingGame referenceGame;
    StepLog referenceSteps;
    const Outcome reference = quillfold::fuzz::expandWithReference(line, referenceGame, referenceSteps, leadBytes);
    if (expanded.line != reference.line) fail("the line differs from the reference scan");
    if (expanded.error != reference.error) fail("the error differs from the reference scan");
    if (moduleGame.calls != referenceGame.calls) fail("the lookups differ from the reference scan");

    CountingGame observedGame;
    StepLog observedSteps;
    const Outcome observed = expandWithModule(line, observedGame, leadBytes, &observedSteps);
    if (observed.line != reference.line || observed.error != reference.error || observedGame.calls != referenceGame.calls) {
        fail("the observed expansion differs from the plain one");
    }
    if (observedSteps.steps != referenceSteps.steps) fail("the observer was told other steps than the reference scan's");

    CountingGame prefixedGame;
    const Outcome prefixed = expandWithModule(plainPrefix + line, prefixedGame, leadBytes);
    if (prefixed.line != plainPrefix + reference.line) fail("behind a plain prefix, the line differs");
    if (prefixed.error != reference.error) fail("behind a plain prefix, the error differs");
    if (prefixedGame.calls != referenceGame.calls) fail("behind a plain prefix, the lookups differ");
}

constexpr std::size_t longestLineReadInCharacters = 4096;

// Shift-JIS's lead bytes, as Windows reports them for code page 932; those of 936, 949 and 950
// are one range, 0x81 to 0xFE.
LeadBytes shiftJisLeadBytes() {
    LeadBytes leadBytes;
    leadBytes.addRange(0x81, 0x9F);
    leadBytes.addRange(0xE0, 0xFC);
    return leadBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    static const LeadBytes shiftJis = shiftJisLeadBytes();
    checkExpansion(line, LeadBytes{});
    // The reference reads the line's characters again after every change: the corpus's long
    // lines would take it minutes, and the fuzzer's own inputs stay within this length.
    if (line.size() <= longestLineReadInCharacters) checkExpansion(line, shiftJis);
    return 0;
}
