#pragma once

// The backward scan of expandLine written out step by step, as plainly as it reads, over the
// module's own escape evaluation: the reference that the fuzzer and the tests hold the scan
// to. In a double-byte code page the line's characters are read again from its first byte at
// every step.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expansion/escape_error.hpp"
#include "expansion/evaluate_escape.hpp"
#include "expansion/lead_bytes.hpp"
#include "expansion/scan_observer.hpp"

namespace quillfold::fuzz {

struct ReferenceOutcome {
    std::string line;
    std::optional<expansion::EscapeError::Kind> error;
};

// Whether each byte of `line` starts a character, read from the first byte; from `from` on,
// where a character starts, when the bytes before it have not changed.
inline void readCharacterStarts(const std::string& line, const expansion::LeadBytes& leadBytes,
                                std::vector<char>& starts, std::size_t from = 0) {
    starts.resize(line.size());
    if (from >= line.size()) return;
    // Plain pointers: the corpus replays in unoptimised builds too.
    char* start = starts.data();
    const char* byte = line.data();
    std::memset(start + from, 0, line.size() - from);
    for (std::size_t at = from; at < line.size(); at += leadBytes.characterLength(byte[at])) start[at] = 1;
}

inline ReferenceOutcome expandWithReference(std::string line, expansion::GameLookups& game,
                                            expansion::ScanObserver& observer,
                                            const expansion::LeadBytes& leadBytes = {}) {
    using expansion::EscapeError;
    const auto byteAt = [&](std::size_t position) { return position < line.size() ? line[position] : '\0'; };
    // Read again from the change on whenever the line has changed; the bytes before it have not.
    std::vector<char> starts;
    readCharacterStarts(line, leadBytes, starts);
    const auto replace = [&](std::size_t at, std::size_t length, std::string_view value) {
        line.replace(at, length, value);
        if (leadBytes.isDoubleByte()) readCharacterStarts(line, leadBytes, starts, at);
        else starts.resize(line.size(), 1);
    };
    try {
        for (std::int64_t scan = static_cast<std::int64_t>(line.size()) - 1; scan >= 0; --scan) {
            std::int64_t escape = std::min<std::int64_t>(scan, static_cast<std::int64_t>(line.size()) - 1);
            while (escape >= 0 && !(line[static_cast<std::size_t>(escape)] == '\\' && starts[static_cast<std::size_t>(escape)] != 0)) {
                --escape;
            }
            if (escape < 0) break;
            const auto at = static_cast<std::size_t>(escape);
            const char code = byteAt(at + 1);
            observer.escapeFound(at, code);
            if (code == '[') throw EscapeError(EscapeError::Kind::missingTokenBeforeBracket);
            if (code == 'n' && byteAt(at + 2) != '[') {
                replace(at, 2, "\n");
                observer.lineBreak(at);
                continue;
            }
            const std::string_view argument =
                at + 3 < line.size() ? std::string_view(line).substr(at + 3) : std::string_view();
            std::size_t bracket = std::string_view::npos;
            for (std::size_t position = at + 3; position < line.size(); ++position) {
                if (line[position] == ']' && starts[position] != 0) {
                    bracket = position - (at + 3);
                    break;
                }
            }
            const std::int32_t number =
                bracket == std::string_view::npos ? 0 : expansion::readEscapeNumber(argument.substr(0, bracket));
            std::uint32_t consumed = 0;
            const std::string value = expansion::evaluateEscape({argument, bracket, number}, code, consumed, game);
            if (!value.empty()) replace(at, consumed + 3, value);
            observer.escapeEvaluated(at, code, consumed, value.size());
        }
    } catch (const EscapeError& error) {
        return {line, error.kind()};
    }
    return {line, std::nullopt};
}

}  // namespace quillfold::fuzz
