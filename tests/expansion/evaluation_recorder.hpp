#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expansion/evaluate_escape.hpp"
#include "expansion/game_lookups.hpp"
#include "expansion/line_scan.hpp"
#include "expansion_outcome.hpp"

namespace quillfold::expansion::test_support {

// One call of evaluateEscape as it arrived: the argument text, the code letter and the value
// that `consumed` held on entry (the scan sets it to 0 before every call). For a call with a
// scanned argument, whether its closing bracket and number are those of its text.
struct EvaluationCall {
    std::string argumentText;
    char codeLetter;
    std::uint32_t consumedOnEntry;
    bool scannedAsFound = true;

    bool operator==(const EvaluationCall&) const = default;
};

// Expands lines with expandLine's own scan (line_scan.hpp), handing each escape to
// evaluateEscape as the module does, and records every call in call order.
class EvaluationRecorder {
public:
    void expandLine(std::string& text, GameLookups& lookups) {
        Evaluator evaluate{*this, lookups};
        NoScanObserver observer;
        scanLine(text, evaluate, observer);
    }

    // What expanding `line` did, as test_support::expand tells it for expandLine.
    ExpansionOutcome outcome(std::string line, GameLookups& lookups) {
        return expandWith(std::move(line), [&](std::string& text) { expandLine(text, lookups); });
    }

    // A direct call of evaluateEscape, recorded as the scan's calls are.
    std::string evaluate(std::string_view argumentText, char codeLetter, std::uint32_t& consumed,
                         GameLookups& lookups) {
        calls_.push_back({std::string(argumentText), codeLetter, consumed});
        return evaluateEscape(argumentText, codeLetter, consumed, lookups);
    }

    [[nodiscard]] const std::vector<EvaluationCall>& calls() const noexcept { return calls_; }
    void clear() noexcept { calls_.clear(); }

private:
    struct Evaluator {
        EvaluationRecorder& recorder;
        GameLookups& lookups;

        std::string operator()(std::string_view argumentText, char codeLetter, std::uint32_t& consumed) const {
            return recorder.evaluate(argumentText, codeLetter, consumed, lookups);
        }

        // The scan of long lines hands over what it already found in the argument; that must
        // be what evaluateEscape itself would find there.
        std::string operator()(const ScannedArgument& argument, char codeLetter, std::uint32_t& consumed) const {
            recorder.calls_.push_back({std::string(argument.text), codeLetter, consumed});
            const ScannedArgument found = scanArgument(argument.text);
            if (found.closingBracket != argument.closingBracket || found.number != argument.number) {
                recorder.calls_.back().scannedAsFound = false;
            }
            return evaluateEscape(argument, codeLetter, consumed, lookups);
        }
    };

    std::vector<EvaluationCall> calls_;
};

}  // namespace quillfold::expansion::test_support
