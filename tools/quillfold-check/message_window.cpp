#include "tools/quillfold-check/message_window.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <utility>

#include "expansion/evaluate_escape.hpp"
#include "tools/quillfold-check/east_asian_width.hpp"
#include "tools/quillfold-check/game_state.hpp"

namespace quillfold::check {
namespace {

constexpr char backslash = '\\';
constexpr char lineFeed = '\n';


// The host's own colour and speed codes, which the module leaves in the line.
bool isHostCode(char letter) { return letter == 'C' || letter == 'S' || letter == 'c' || letter == 's'; }

// The code letters whose escapes the module replaces with a value.
const std::array<bool, 256>& lettersWithValue() {
    static const std::array<bool, 256> letters = [] {
        std::array<bool, 256> table{};
        CheckLookups probe(nullptr);
        for (std::size_t byte = 0; byte < table.size(); ++byte) {
            std::uint32_t consumed = 0;
            expansion::evaluateEscape("1]", static_cast<char>(byte), consumed, probe);
            table[byte] = probe.takeLookup().has_value();
        }
        return table;
    }();
    return letters;
}

bool hasValue(char letter) { return lettersWithValue()[static_cast<unsigned char>(letter)]; }

// The first ']' of a text at or after a place, for places that only move on: a search goes
// on from where the one before stopped, so that the text is walked once.
class NextBracket {
public:
    explicit NextBracket(std::string_view text) : text_(text) {}

    std::size_t from(std::size_t position) {
        if (!searched_ || (found_ != std::string_view::npos && found_ < position)) {
            found_ = text_.find(']', position);
            searched_ = true;
        }
        return found_;
    }

private:
    std::string_view text_;
    std::size_t found_ = std::string_view::npos;
    bool searched_ = false;
};

// Where the host code whose backslash is at `at` ends: after its letter, or after the ']' of
// the bracket that follows it.
std::size_t hostCodeEnd(std::string_view text, std::size_t at, NextBracket& brackets) {
    const std::size_t end = at + 2;
    if (end >= text.size() || text[end] != '[') return end;
    const std::size_t closing = brackets.from(end + 1);
    return closing == std::string_view::npos ? end : closing + 1;
}

std::size_t characterColumns(std::string_view character, const TextEncoding& game) {
    if (!game.isUtf8()) return character.size() >= 2 ? 2 : 1;
    const auto [codePoint, length] = decodeUtf8(character);
    return length > 0 && isEastAsianWide(codePoint) ? 2 : 1;
}

// One line of the window: where it begins in its message line as written, and its text as measured.
struct WindowLine {
    std::size_t messageLine = 0;
    std::size_t offset = 0;
    std::string_view text;
};

// Cuts the measured text of message line `messageLine` into lines of the window. `plain` is
// the line without its values: its line feeds give the places of the breaks as written, as
// long as the measured text has the same breaks (a value can bring in a line feed of its own;
// then a line is placed at the start of its message line).
void appendWindowLines(std::vector<WindowLine>& lines, std::size_t messageLine, std::string_view measured,
                       const LineWithoutValues& plain) {
    std::vector<std::size_t> breaks;  // the offset as written where the line after each break begins
    for (std::size_t at = plain.text.find(lineFeed); at != std::string::npos; at = plain.text.find(lineFeed, at + 1)) {
        breaks.push_back(plain.offsets[at] + 2);  // after the '\n' escape
    }
    const bool placed = static_cast<std::size_t>(std::count(measured.begin(), measured.end(), lineFeed)) == breaks.size();
    std::size_t begin = 0;
    for (std::size_t index = 0;; ++index) {
        const std::size_t end = measured.find(lineFeed, begin);
        const std::size_t offset = index > 0 && placed ? breaks[index - 1] : 0;
        lines.push_back({messageLine, offset, measured.substr(begin, end == std::string_view::npos ? end : end - begin)});
        if (end == std::string_view::npos) return;
        begin = end + 1;
    }
}

const char* const notCounted = " (without --state, the values of its escapes are not counted)";

std::string widthMessage(std::size_t columns, std::size_t limit, bool exact) {
    return std::string("the line is ") + (exact ? "" : "at least ") + std::to_string(columns) + " columns wide" +
           (exact ? "" : notCounted) + ", " + std::to_string(columns - limit) + " more than the message window's " +
           std::to_string(limit) + " (--width)";
}

std::string linesMessage(std::size_t lines, std::size_t limit, bool exact) {
    return std::string("the message has ") + (exact ? "" : "at least ") + std::to_string(lines) + " lines" +
           (exact ? "" : notCounted) + ", " + std::to_string(lines - limit) + " more than the message window's " +
           std::to_string(limit) + " (--lines); its line " + std::to_string(limit + 1) + " begins here";
}

}  // namespace


std::size_t columnsOf(std::string_view windowLine, const TextEncoding& game) {
    std::size_t columns = 0;
    NextBracket brackets(windowLine);
    for (std::size_t at = 0; at < windowLine.size();) {
        if (windowLine[at] == backslash && at + 1 < windowLine.size() && isHostCode(windowLine[at + 1])) {
            at = hostCodeEnd(windowLine, at, brackets);
            continue;
        }
        // a byte that is no character of the code page is shown as one
        const std::size_t length = std::max<std::size_t>(game.characterLength(windowLine.substr(at)), 1);
        columns += characterColumns(windowLine.substr(at, length), game);
        at += length;
    }
    return columns;
}

LineWithoutValues withoutValues(std::string_view line) {
    // Each backslash once, from the last: what the module leaves in the line after an escape it
    // has read is never read again, and the bytes before it do not change. What is left after
    // the backslash at hand is kept reversed, its first byte last, with the places of its ']'
    // bytes, so that taking an escape out or finding its ']' does not move or walk the rest.
    std::string rest;
    std::vector<std::size_t> restOffsets;
    std::vector<std::size_t> restBrackets;  // indices into `rest`, ascending: the first ']' last
    const auto restByte = [&](std::size_t index) { return index < rest.size() ? rest[rest.size() - 1 - index] : '\0'; };
    const auto push = [&](char byte, std::size_t offset) {
        if (byte == ']') restBrackets.push_back(rest.size());
        rest.push_back(byte);
        restOffsets.push_back(offset);
    };
    const auto pop = [&](std::size_t count) {
        rest.resize(rest.size() - count);
        restOffsets.resize(rest.size());
        while (!restBrackets.empty() && restBrackets.back() >= rest.size()) restBrackets.pop_back();
    };
    // The first ']' of the rest from its byte `from` on (past the backslash and its letter).
    const auto firstBracket = [&](std::size_t from) {
        for (auto bracket = restBrackets.rbegin(); bracket != restBrackets.rend(); ++bracket) {
            const std::size_t index = rest.size() - 1 - *bracket;
            if (index >= from) return index;
        }
        return std::string::npos;
    };
    std::size_t searchEnd = line.size();
    while (searchEnd > 0) {
        const std::size_t at = line.rfind(backslash, searchEnd - 1);
        if (at == std::string_view::npos) break;
        for (std::size_t offset = searchEnd; offset > at; --offset) push(line[offset - 1], offset - 1);
        searchEnd = at;
        const char letter = restByte(1);
        if (letter == 'n' && restByte(2) != '[') {
            pop(2);
            push(lineFeed, at);
        } else if (letter == '[') {
            break;  // the game's error
        } else if (!isHostCode(letter)) {
            const std::size_t closing = firstBracket(3);
            if (closing == std::string::npos) break;  // the game's error
            if (hasValue(letter)) pop(closing + 1);
        }
    }
    LineWithoutValues plain{std::string(line.substr(0, searchEnd)), std::vector<std::size_t>(searchEnd)};
    std::iota(plain.offsets.begin(), plain.offsets.end(), std::size_t{0});
    plain.text.append(rest.rbegin(), rest.rend());
    plain.offsets.insert(plain.offsets.end(), restOffsets.rbegin(), restOffsets.rend());
    return plain;
}

std::vector<WindowFinding> measureMessage(const MessageWindow& window, const std::vector<std::string_view>& written,
                                          const std::vector<std::string_view>* shown, const TextEncoding& game) {
    std::vector<LineWithoutValues> plain;
    plain.reserve(written.size());  // the lines of the window point into them
    std::vector<WindowLine> lines;
    for (std::size_t index = 0; index < written.size(); ++index) {
        plain.push_back(withoutValues(written[index]));
        appendWindowLines(lines, index, shown != nullptr ? (*shown)[index] : std::string_view(plain.back().text),
                          plain.back());
    }
    if (lines.size() > 1 && lines.back().text.empty()) lines.pop_back();

    const bool exact = shown != nullptr;
    std::vector<WindowFinding> findings;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const WindowLine& line = lines[index];
        if (window.lines && index == *window.lines) {
            findings.push_back({line.messageLine, line.offset, linesMessage(lines.size(), *window.lines, exact)});
        }
        if (!window.columns) continue;
        const std::size_t columns = columnsOf(line.text, game);
        if (columns > *window.columns) {
            findings.push_back({line.messageLine, line.offset, widthMessage(columns, *window.columns, exact)});
        }
    }
    return findings;
}

}  // namespace quillfold::check
