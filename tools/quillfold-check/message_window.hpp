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
// them each line is measured without the values of its escapes, which can only add to it.
// The lines of the window are the message lines, cut again at each line break; a break at
// the very end of the message begins no line that shows anything. A message the game fails
// on is not to be measured: its error comes first.
std::vector<WindowFinding> measureMessage(const MessageWindow& window, const std::vector<std::string_view>& written,
                                          const std::vector<std::string_view>* shown, const TextEncoding& game);

// The columns one line of the window takes: a double-byte character of the game's code page
// two, in UTF-8 a character of East Asian Width W or F two, every other character one, and
// the host's colour and speed codes (\C[..], \S[..], \c[..], \s[..], also without a bracket)
// none.
std::size_t columnsOf(std::string_view windowLine, const TextEncoding& game);

// A message line as written with each escape that has a value taken out and each line break
// made a line feed, as the game expands it (from the end towards the start, inner escapes
// first); for each byte left, the offset in the line as written it comes from.
struct LineWithoutValues {
    std::string text;
    std::vector<std::size_t> offsets;
};
LineWithoutValues withoutValues(std::string_view line);

}  // namespace quillfold::check
