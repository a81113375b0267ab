/*
 * Renders bytes as printable text, joins events into one transcript, and finds and words the first
 * place where two transcripts part. firstDifference compares the lines at equal positions, without
 * realigning after a mismatch, and carries along the latest callback line both sides shared.
 * describeDifference then turns its result into a message for a reader.
 */
#include "standin/transcript.hpp"

#include <cstdio>
#include <utility>

namespace quillfold::standin {
namespace {

// The views point into the caller's text, which must outlive them. A final line break adds no
// empty line, so "a\nb\n" and "a\nb" both give a and b, while an empty line in the middle is kept.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool startsCallback(std::string_view line) { return line.starts_with("callback "); }

}  // namespace

std::string visible(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, 0xE9 would be negative and widen to 0xFFFFFFE9 in the format; the
        // cast keeps it to two digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E && byte != '\\') {
            shown += c;
        } else {
            // Backslash, x, two digits and the terminating null fill the five bytes exactly.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

std::string quoted(std::string_view bytes) { return '"' + visible(bytes) + '"'; }

void Transcript::add(std::string line) { lines_.push_back(std::move(line)); }

std::string Transcript::text() const {
    std::string all;
    for (const std::string& line : lines_) {
        all += line;
        all += '\n';
    }
    return all;
}

std::optional<TranscriptDifference> firstDifference(std::string_view expected, std::string_view actual) {
    const std::vector<std::string_view> expectedLines = splitLines(expected);
    const std::vector<std::string_view> actualLines = splitLines(actual);
    std::string_view callback;
    // The loop needs no bound: it returns at the first difference or once both sides have ended.
    for (std::size_t at = 0;; ++at) {
        const bool expectedEnded = at >= expectedLines.size();
        const bool actualEnded = at >= actualLines.size();
        if (expectedEnded && actualEnded) return std::nullopt;
        const std::string_view expectedLine = expectedEnded ? std::string_view() : expectedLines[at];
        const std::string_view actualLine = actualEnded ? std::string_view() : actualLines[at];
        // An ended side reads as an empty line, so the flags are tested too; otherwise it would
        // match a real empty line on the other side.
        if (expectedEnded || actualEnded || expectedLine != actualLine) {
            return TranscriptDifference{at + 1,           std::string(callback), std::string(expectedLine),
                                        std::string(actualLine), expectedEnded,  actualEnded};
        }
        // Both lines are equal by now, so either would do. Updating after the comparison means
        // that a differing callback line is reported under the callback before it.
        if (startsCallback(expectedLine)) callback = expectedLine;
    }
}

std::string describeDifference(std::string_view name, const TranscriptDifference& difference,
                               std::string_view expectedSide, std::string_view actualSide) {
    std::string text(name);
    text += ": the " + std::string(actualSide) + " transcript differs from the " + std::string(expectedSide) +
            " one at line " + std::to_string(difference.line);
    text += difference.callback.empty() ? std::string(", before the first callback")
                                        : ", in \"" + difference.callback + "\"";
    const auto side = [](std::string_view label, bool ended, const std::string& line) {
        // The marker tells a transcript that stopped from one whose line is empty.
        return "\n  " + std::string(label) + ": " + (ended ? std::string("(ends here)") : line);
    };
    text += side(expectedSide, difference.expectedEnded, difference.expected);
    text += side(actualSide, difference.actualEnded, difference.actual);
    return text;
}

}  // namespace quillfold::standin
