#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/core/encoding/text_encoding.hpp"
#include "tools/quillfold-check/core/language/finding_names.hpp"

namespace quillfold::check {

// The size of the game's message window, as --width and --lines give it; what is not given
// is not measured.
struct MessageWindow {
    std::optional<std::size_t> columns;
    std::optional<std::size_t> lines;

    [[nodiscard]] bool measures() const { return columns || lines; }
};

// A part of a message that does not fit the window: where it begins (a message line, and a
// byte offset into that line as written) and what does not fit, in UTF-8.
struct WindowFinding {
    std::size_t messageLine = 0;
    std::size_t offset = 0;
    Finding kind = Finding::windowWidth;
    std::string message;
};

// A message line as the game shows it when each value takes the fewest columns it can: a number
// one digit (a switch's 0 or 1, a variable's digit) and a name or other text none. It is expanded
// as the game expands it, over stand-in values that hold no escape; a text value is then taken
// out. For each byte left, the offset in the line as written it comes from (for a value's digit
// and a line feed, that of its escape's backslash).
struct LineWithShortestValues {
    std::string text;
    std::vector<std::size_t> offsets;
    // The places in `text` where a value may show wider than it is counted: a variable's digit,
    // and where a text value was taken out. Ascending.
    std::vector<std::size_t> widerAt;
    // A text value was taken out: it may also bring line breaks of its own.
    bool textLeftOut = false;
    // Each value's place in `text`, its bytes there (none for a text taken out) and the offset
    // of its escape's backslash in the line as written. Ascending.
    struct Value {
        std::size_t at = 0;
        std::size_t length = 0;
        std::size_t offset = 0;
    };
    std::vector<Value> values;
};
LineWithShortestValues withShortestValues(std::string_view line, const TextEncoding& game);

// Measures a message against the window. `written` holds its message lines as written;
// `shown`, when the game's values are known, the same lines as the player sees them. Without
// them each line is measured with the fewest columns its values can take (withShortestValues),
// and a figure that leaves out what a value may add says "at least". The lines of the window
// are those of windowLines. A message the game fails on is not to be measured: its error comes
// first.
std::vector<WindowFinding> measureMessage(const MessageWindow& window, const std::vector<std::string_view>& written,
                                          const std::vector<std::string_view>* shown, const TextEncoding& game);

// One line of the window as the measure reads it: where it begins (a message line, and a byte
// offset into that line as written), its text in the game's code page, and whether its width
// is exact (without the game's values a variable or a text may show wider).
struct MeasuredLine {
    std::size_t messageLine = 0;
    std::size_t offset = 0;
    std::string_view text;
    bool exact = true;
};

// The lines of the window a message shows, read as measureMessage reads them (its arguments).
// The lines point into `shown`, or without it into `shortest`, which it fills.
std::vector<MeasuredLine> measuredLines(const std::vector<std::string_view>& written,
                                        const std::vector<std::string_view>* shown, const TextEncoding& game,
                                        std::vector<LineWithShortestValues>& shortest);

// One character of a line of the window as the player sees it: its bytes in the game's code
// page, the columns it takes (as columnsOf counts them) and the colour code (\C[n]) in force.
struct WindowCell {
    std::string_view text;
    std::size_t columns = 0;
    std::optional<std::size_t> colour;
};

// The cells of one line of the window. A colour code sets the colour of the cells after it,
// to the end of the message (`colour` holds it from line to line); a colour code without a
// number, and the speed codes, give no cell and change no colour.
std::vector<WindowCell> windowCells(std::string_view windowLine, const TextEncoding& game,
                                    std::optional<std::size_t>& colour);

// The columns one line of the window takes: a double-byte character of the game's code page
// two, in UTF-8 a character of East Asian Width W or F two, every other character one, and
// the host's colour and speed codes (\C[..], \S[..], \c[..], \s[..], also without a bracket)
// none.
std::size_t columnsOf(std::string_view windowLine, const TextEncoding& game);

// The lines of the window that a message shows, from its message lines as the player sees them:
// each message line begins a line of the window, and each line feed in it another; a line feed
// at the very end of the message begins no line that shows anything.
std::vector<std::string_view> windowLines(const std::vector<std::string_view>& shown);


}  // namespace quillfold::check
