#include "expansion/expand_line.hpp"

#include <cstdint>
#include <string_view>

#include "expansion/evaluate_escape.hpp"
#include "expansion/line_scan.hpp"

namespace quillfold::expansion {
namespace {

// The module's evaluator: evaluateEscape over the lookups the line is expanded with.
struct LookupEvaluator {
    GameLookups& lookups;

    std::string operator()(std::string_view argumentText, char codeLetter, std::uint32_t& consumed) const {
        return evaluateEscape(argumentText, codeLetter, consumed, lookups);
    }
    std::string operator()(const ScannedArgument& argument, char codeLetter, std::uint32_t& consumed) const {
        return evaluateEscape(argument, codeLetter, consumed, lookups);
    }
};

}  // namespace

void expandLine(std::string& text, GameLookups& lookups) {
    LookupEvaluator evaluate{lookups};
    NoScanObserver observer;
    scanLine(text, evaluate, observer);
}

void expandLine(std::string& text, GameLookups& lookups, ScanObserver& observer) {
    LookupEvaluator evaluate{lookups};
    scanLine(text, evaluate, observer);
}

}  // namespace quillfold::expansion
