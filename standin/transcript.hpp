#pragma once

// A transcript of a run on a stand-in: plain text, one event a line, so that two stand-ins'
// runs of the same scenario can be compared line by line. Every byte outside 0x20-0x7E, and
// the backslash, is written as \xNN, so a line never holds a control byte and a text's own
// bytes can always be told apart.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillfold::standin {

// The bytes as a transcript shows them, between double quotes: "A\x5CV[1]\x0D\x0A".
[[nodiscard]] std::string quoted(std::string_view bytes);
// The same without the quotes.
[[nodiscard]] std::string visible(std::string_view bytes);

class Transcript {
public:
    void add(std::string line);  // one event; the line holds no line break
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    [[nodiscard]] std::string text() const;  // every line followed by '\n'

private:
    std::vector<std::string> lines_;
};

// Where two transcripts first differ: the line number (from 1), the nearest line above it
// that starts a callback ("callback 3: ..."; empty before the first), and both lines (empty
// for a transcript that ended before).
struct TranscriptDifference {
    std::size_t line;
    std::string callback;
    std::string expected;
    std::string actual;
    bool expectedEnded;
    bool actualEnded;
};

[[nodiscard]] std::optional<TranscriptDifference> firstDifference(std::string_view expected, std::string_view actual);

// "NAME: the DLL's transcript differs at line 14, in "callback 2: ..."" and one line per side,
// labelled `expectedSide` and `actualSide` ("native", "DLL").
[[nodiscard]] std::string describeDifference(std::string_view name, const TranscriptDifference& difference,
                                             std::string_view expectedSide, std::string_view actualSide);

}  // namespace quillfold::standin
