/*
 * Binds the backward scan to the game's lookups. Each expandLine overload wraps the lookups in an
 * evaluator and passes it with an observer to scanLine, which rewrites the string in place. On
 * long lines the scan first gets an escape's argument from scannedArgument, then hands it to the
 * evaluator.
 */
#include "expansion/expand_line.hpp"

#include <cstdint>
#include <string_view>

#include "expansion/evaluate_escape.hpp"
#include "expansion/line_scan.hpp"
#include "expansion/split_line.hpp"

namespace quillfold::expansion {
namespace {

// The module's evaluator: evaluateEscape over the lookups the line is expanded with.
struct LookupEvaluator {
    GameLookups& lookups;

    std::string operator()(std::string_view argumentText, char codeLetter, std::uint32_t& consumed) const {
        return evaluateEscape(argumentText, codeLetter, consumed, lookups);
    }
    // Taken by the long-line and double-byte scans, which have already located the ']'; a second,
    // byte-wise search could stop at a trailing byte 0x5D.
    std::string operator()(const ScannedArgument& argument, char codeLetter, std::uint32_t& consumed) const {
        return evaluateEscape(argument, codeLetter, consumed, lookups);
    }
};

}  // namespace

namespace line_scan {

ScannedArgument scannedArgument(const SplitLine& line, std::size_t escape) {
    // The opening character after the code letter is skipped without being looked at.
    const std::size_t argumentStart = escape + 3;
    // Points into the split line's buffer, so it holds only until the next replacement.
    const std::string_view text = line.restFrom(argumentStart);
    const std::size_t bracket = line.firstBracketAtOrAfter(argumentStart);
    if (bracket == SplitLine::npos) return {text, std::string_view::npos, 0};
    // Relative to the argument: with the backslash at 10 and ']' at 15, the argument starts at 13
    // and this is 2.
    const std::size_t closingBracket = bracket - argumentStart;
    return {text, closingBracket, readEscapeNumber(text.substr(0, closingBracket))};
}

}  // namespace line_scan

void expandLine(std::string& text, GameLookups& lookups) {
    LookupEvaluator evaluate{lookups};
    NoScanObserver observer;
    scanLine(text, evaluate, observer);
}

void expandLine(std::string& text, GameLookups& lookups, ScanObserver& observer) {
    LookupEvaluator evaluate{lookups};
    scanLine(text, evaluate, observer);
}

void expandLine(std::string& text, GameLookups& lookups, const LeadBytes& leadBytes) {
    LookupEvaluator evaluate{lookups};
    NoScanObserver observer;
    scanLine(text, evaluate, observer, leadBytes);
}

void expandLine(std::string& text, GameLookups& lookups, ScanObserver& observer, const LeadBytes& leadBytes) {
    LookupEvaluator evaluate{lookups};
    scanLine(text, evaluate, observer, leadBytes);
}

}  // namespace quillfold::expansion
