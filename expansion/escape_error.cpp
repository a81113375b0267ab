#include "expansion/escape_error.hpp"

namespace quillfold::expansion {

std::string_view EscapeError::text() const noexcept {
    switch (kind_) {
        case Kind::missingClosingBracket: return missingClosingBracketText;
        case Kind::pointingToZeroOrBelow: return pointingToZeroOrBelowText;
        case Kind::missingTokenBeforeBracket: return missingTokenBeforeBracketText;
    }
    return missingClosingBracketText;
}

// The views name string literals, so their bytes are followed by a terminating zero.
const char* EscapeError::what() const noexcept { return text().data(); }

}  // namespace quillfold::expansion
