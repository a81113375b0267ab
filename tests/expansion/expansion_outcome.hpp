#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "expansion/escape_error.hpp"
#include "expansion/evaluate_escape.hpp"
#include "expansion/expand_line.hpp"
#include "fake_game.hpp"
#include "test_names.hpp"

namespace quillfold::expansion::test_support {

inline const char* errorName(EscapeError::Kind kind) {
    switch (kind) {
        case EscapeError::Kind::missingClosingBracket: return "missingClosingBracket";
        case EscapeError::Kind::pointingToZeroOrBelow: return "pointingToZeroOrBelow";
        case EscapeError::Kind::missingTokenBeforeBracket: return "missingTokenBeforeBracket";
    }
    return "?";
}

// The value `consumed` is preset to before each evaluateEscape call of a test, so that "not
// written" can be told apart from every value the evaluator could write.
inline constexpr std::uint32_t consumedSentinel = 0xDEADBEEF;

// What one evaluateEscape call did.
struct EvaluationOutcome {
    std::optional<std::string> result;       // set when it returned
    std::optional<EscapeError::Kind> error;  // set when it raised EscapeError
    std::string errorText;                   // the raised error's text
    std::uint32_t consumed = consumedSentinel;
};

inline EvaluationOutcome evaluate(char codeLetter, std::string_view argumentText, GameLookups& lookups) {
    EvaluationOutcome outcome;
    try {
        outcome.result = evaluateEscape(argumentText, codeLetter, outcome.consumed, lookups);
    } catch (const EscapeError& error) {
        outcome.error = error.kind();
        outcome.errorText = std::string(error.text());
    }
    return outcome;
}

// What one expandLine call did: the line afterwards (or at the moment of the error) and the
// error raised, if any.
struct ExpansionOutcome {
    std::string line;
    std::optional<EscapeError::Kind> error;
    std::string errorText;
};

// What `expandOne(line)` did, for an expansion of one line in place.
template <typename Expand>
ExpansionOutcome expandWith(std::string line, Expand&& expandOne) {
    ExpansionOutcome outcome;
    try {
        expandOne(line);
    } catch (const EscapeError& error) {
        outcome.error = error.kind();
        outcome.errorText = std::string(error.text());
    }
    outcome.line = std::move(line);
    return outcome;
}

inline ExpansionOutcome expand(std::string line, GameLookups& lookups) {
    return expandWith(std::move(line), [&lookups](std::string& text) { expandLine(text, lookups); });
}

// The fixed text that belongs to each kind.
inline std::string_view expectedText(EscapeError::Kind kind) {
    switch (kind) {
        case EscapeError::Kind::missingClosingBracket: return missingClosingBracketText;
        case EscapeError::Kind::pointingToZeroOrBelow: return pointingToZeroOrBelowText;
        case EscapeError::Kind::missingTokenBeforeBracket: return missingTokenBeforeBracketText;
    }
    return {};
}

}  // namespace quillfold::expansion::test_support
