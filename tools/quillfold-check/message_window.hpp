#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/finding_names.hpp"
#include "tools/quillfold-check/text_encoding.hpp"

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

// Measures a message against the window. `written` holds its message lines as written;
// `shown`, when the game's values are known, the same lines as the player sees them. Without
// them each line is measured with the fewest columns its values can take (withShortestValues),
// and a figure that leaves out what a value may add says "at least". The lines of the window
// are those of windowLines. A message the game fails on is not to be measured: its error comes
// first.
std::vector<WindowFinding> measureMessage(const MessageWindow& window, const std::vector<std::string_view>& written,
                                          const std::vector<std::string_view>* shown, const TextEncoding& game);

// The columns one line of the window takes: a double-byte character of the game's code page
// two, in UTF-8 a character of East Asian Width W or F two, every other character one, and
// the host's colour and speed codes (\C[..], \S[..], \c[..], \s[..], also without a bracket)
// none.
std::size_t columnsOf(std::string_view windowLine, const TextEncoding& game);

// The lines of the window that a message shows, from its message lines as the player sees them:
// each message line begins a line of the window, and each line feed in it another; a line feed
// at the very end of the message begins no line that shows anything.
std::vector<std::string_view> windowLines(const std::vector<std::string_view>& shown);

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
};
LineWithShortestValues withShortestValues(std::string_view line);

}  // namespace quillfold::check
