#include "tools/quillfold-check/core/checking/message_window.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "expansion/scan_observer.hpp"
#include "tools/quillfold-check/core/checking/game_lead_bytes.hpp"
#include "tools/quillfold-check/core/encoding/east_asian_width.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"
#include "tools/quillfold-check/core/reading/game_state.hpp"

namespace quillfold::check {
namespace {

constexpr char backslash = '\\';
constexpr char lineFeed = '\n';


// The host's own colour and speed codes, which the module leaves in the line.
bool isHostCode(char letter) { return letter == 'C' || letter == 'S' || letter == 'c' || letter == 's'; }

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
    if (!game.isUtf8()) {
        if (character.size() >= 2) return 2;
        // a combining mark (windows-1258's tones, windows-1255's points) sits on the letter before it
        const std::optional<char32_t> codePoint = game.decode(character);
        return codePoint && isCombiningMark(*codePoint) ? 0 : 1;
    }
    const auto [codePoint, length] = decodeUtf8(character);
    if (length > 0 && isCombiningMark(codePoint)) return 0;
    return length > 0 && isEastAsianWide(codePoint) ? 2 : 1;
}

// Walks one line of the window: each host code (its bytes) to `onHostCode`, each character
// (its bytes and columns) to `onCharacter`. A byte that is no character of the code page is
// shown as one.
template <typename OnHostCode, typename OnCharacter>
void walkWindowLine(std::string_view windowLine, const TextEncoding& game, OnHostCode onHostCode,
                    OnCharacter onCharacter) {
    NextBracket brackets(windowLine);
    for (std::size_t at = 0; at < windowLine.size();) {
        if (windowLine[at] == backslash && at + 1 < windowLine.size() && isHostCode(windowLine[at + 1])) {
            const std::size_t end = hostCodeEnd(windowLine, at, brackets);
            onHostCode(windowLine.substr(at, end - at));
            at = end;
            continue;
        }
        const std::size_t length = std::max<std::size_t>(game.characterLength(windowLine.substr(at)), 1);
        onCharacter(windowLine.substr(at, length), characterColumns(windowLine.substr(at, length), game));
        at += length;
    }
}

// How a byte of the line, as the scan leaves it, came to stand there.
enum class Came : std::uint8_t { asWritten, switchValue, variableValue, textValue };

struct ByteOrigin {
    std::size_t offset;  // in the line as written
    Came came;
};

Came cameFrom(const std::optional<Lookup>& lookup) {
    if (!lookup) return Came::asWritten;
    if (lookup->kind == Lookup::Kind::switchState) return Came::switchValue;
    return lookup->kind == Lookup::Kind::variable ? Came::variableValue : Came::textValue;
}

// Follows the scan of expandLine, keeping the origin of each byte of the line as it stands. The
// origins are held in a gap buffer split at the place of the last change: the scan changes the
// line from its end towards its start, so that the gap moves across the line about once.
class OriginTracker final : public expansion::ScanObserver {
public:
    OriginTracker(std::size_t size, CheckLookups& lookups) : lookups_(lookups), before_(size) {
        for (std::size_t offset = 0; offset < size; ++offset) before_[offset] = {offset, Came::asWritten};
    }

    void escapeFound(std::size_t, char) override {}
    void lineBreak(std::size_t escape) override { replace(escape, 2, 1, Came::asWritten); }
    void escapeEvaluated(std::size_t escape, char, std::uint32_t consumed, std::size_t valueLength) override {
        const std::optional<Lookup> lookup = lookups_.takeLookup();
        if (valueLength > 0) replace(escape, consumed + std::size_t{3}, valueLength, cameFrom(lookup));
    }

    // The origins of the bytes of the line, from its first.
    std::vector<ByteOrigin> origins() && {
        before_.insert(before_.end(), after_.rbegin(), after_.rend());
        return std::move(before_);
    }

private:
    void moveGapTo(std::size_t place) {
        for (; before_.size() > place; before_.pop_back()) after_.push_back(before_.back());
        for (; before_.size() < place && !after_.empty(); after_.pop_back()) before_.push_back(after_.back());
    }

    // `removed` bytes at `place` became `inserted` bytes, which are placed at the backslash there.
    void replace(std::size_t place, std::size_t removed, std::size_t inserted, Came came) {
        moveGapTo(place);
        const std::size_t origin = after_.back().offset;
        after_.resize(after_.size() - std::min(removed, after_.size()));
        after_.insert(after_.end(), inserted, ByteOrigin{origin, came});
    }

    CheckLookups& lookups_;
    std::vector<ByteOrigin> before_;  // the bytes before the gap, from the first
    std::vector<ByteOrigin> after_;   // the bytes from the gap on, from the last
};

// Whether a value that may show wider stands in the text from `begin` up to `end`, a line feed
// or the end of the text.
bool widerBetween(const std::vector<std::size_t>& widerAt, std::size_t begin, std::size_t end) {
    const auto found = std::lower_bound(widerAt.begin(), widerAt.end(), begin);
    return found != widerAt.end() && *found <= end;
}

// Cuts the measured text of message line `messageLine` into lines of the window. `shortest` is
// the line with its shortest values: its line feeds give the places of the breaks as written,
// as long as the measured text has the same breaks (a value can bring in a line feed of its
// own; then a line is placed at the start of its message line). Without the game's values the
// measured text is that of `shortest`.
void appendWindowLines(std::vector<MeasuredLine>& lines, std::size_t messageLine, std::string_view measured,
                       const LineWithShortestValues& shortest, bool withValues) {
    std::vector<std::size_t> breaks;  // the offset as written where the line after each break begins
    for (std::size_t at = shortest.text.find(lineFeed); at != std::string::npos;
         at = shortest.text.find(lineFeed, at + 1)) {
        breaks.push_back(shortest.offsets[at] + 2);  // after the '\n' escape
    }
    const bool placed = static_cast<std::size_t>(std::count(measured.begin(), measured.end(), lineFeed)) == breaks.size();
    std::size_t begin = 0;
    for (std::size_t index = 0;; ++index) {
        const std::size_t found = measured.find(lineFeed, begin);
        const std::size_t end = found == std::string_view::npos ? measured.size() : found;
        const std::size_t offset = index > 0 && placed ? breaks[index - 1] : 0;
        const bool exact = withValues || !widerBetween(shortest.widerAt, begin, end);
        lines.push_back({messageLine, offset, measured.substr(begin, end - begin), exact});
        if (found == std::string_view::npos) return;
        begin = end + 1;
    }
}

// A message that ends in a line break ends there: the empty line after it shows nothing.
template <typename Line, typename Text>
void dropEmptyLastLine(std::vector<Line>& lines, Text textOf) {
    if (lines.size() > 1 && textOf(lines.back()).empty()) lines.pop_back();
}

std::string widthMessage(std::size_t columns, std::size_t limit, bool exact, const std::string& breakBefore) {
    const std::string values[] = {std::to_string(columns), std::to_string(limit), breakBefore};
    return exact ? trf("the line takes %1$s columns, the window %2$s: write \\n before '%3$s'",
                       {values[0], values[1], values[2]})
                 : trf("the line takes at least %1$s columns, the window %2$s: write \\n before '%3$s'",
                       {values[0], values[1], values[2]});
}

std::string linesMessage(std::size_t lines, std::size_t limit, bool exact) {
    const std::string values[] = {std::to_string(lines), std::to_string(limit)};
    return exact ? trf("the message has %1$s lines, the window %2$s: begin a new message here", {values[0], values[1]})
                 : trf("the message has at least %1$s lines, the window %2$s: begin a new message here",
                       {values[0], values[1]});
}

// Japanese punctuation and small kana, which a line does not begin with.
bool beginsNoLine(char32_t codePoint) {
    constexpr std::u32string_view closing = U"、。，．」』）】〉》！？ー・：；ぁぃぅぇぉっゃゅょァィゥェォッャュョ";
    return closing.find(codePoint) != std::u32string_view::npos;
}

// Where a line too wide for the window is best broken: before the word that passes the
// window's last column (after the last blank before it), or, where no blank stands before it,
// before the character that passes it (before the one before, where that one is punctuation
// that no Japanese line begins with). A byte offset into the line.
std::size_t breakPlace(std::string_view windowLine, std::size_t limit, const TextEncoding& game) {
    std::size_t columns = 0;
    std::size_t at = 0;
    std::size_t passing = windowLine.size();
    std::size_t beforePassing = 0;  // where the character before it begins
    std::size_t afterBlank = 0;
    walkWindowLine(windowLine, game, [&](std::string_view code) { at += code.size(); },
                   [&](std::string_view character, std::size_t width) {
                       if (passing == windowLine.size() && columns + width > limit) passing = at;
                       if (passing == windowLine.size() && character == " ") afterBlank = at + 1;
                       if (passing == windowLine.size()) beforePassing = at;
                       columns += width;
                       at += character.size();
                   });
    if (afterBlank > 0 && afterBlank <= passing) return afterBlank;
    if (passing > 0 && passing < windowLine.size() && beforePassing > 0) {
        const std::string_view rest = windowLine.substr(passing);
        const std::optional<char32_t> passer = game.decode(rest.substr(0, game.characterLength(rest)));
        if (passer && beginsNoLine(*passer)) return beforePassing;
    }
    if (passing > 0) return passing;
    return std::min(windowLine.size(), std::max<std::size_t>(game.characterLength(windowLine), 1));
}

// The few characters of a line from a byte offset on, up to a blank or the next escape, that
// name a place.
std::string wordAt(std::string_view line, std::size_t offset, const TextEncoding& game) {
    constexpr std::size_t shownCharacters = 8;
    std::size_t end = std::min(offset, line.size());
    for (std::size_t count = 0; end < line.size() && count < shownCharacters && line[end] != ' ' &&
                                (count == 0 || line[end] != backslash || end + 1 >= line.size() || line[end + 1] == ']');
         ++count) {
        end += std::max<std::size_t>(game.characterLength(line.substr(end)), 1);
    }
    const std::size_t begin = std::min(offset, line.size());
    return game.toUtf8(line.substr(begin, std::min(end, line.size()) - begin));
}

}  // namespace


std::size_t columnsOf(std::string_view windowLine, const TextEncoding& game) {
    std::size_t columns = 0;
    walkWindowLine(windowLine, game, [](std::string_view) {},
                   [&](std::string_view, std::size_t width) { columns += width; });
    return columns;
}

std::vector<WindowCell> windowCells(std::string_view windowLine, const TextEncoding& game,
                                    std::optional<std::size_t>& colour) {
    std::vector<WindowCell> cells;
    const auto hostCode = [&](std::string_view code) {
        if (code.size() < 4 || code[1] != 'C' || code[2] != '[') return;
        std::size_t number = 0;
        const std::string_view digits = code.substr(3, code.size() - 4);
        if (digits.empty() || digits.size() > 9) return;
        for (const char digit : digits) {
            if (digit < '0' || digit > '9') return;
            number = number * 10 + static_cast<std::size_t>(digit - '0');
        }
        colour = number;
    };
    walkWindowLine(windowLine, game, hostCode,
                   [&](std::string_view character, std::size_t width) { cells.push_back({character, width, colour}); });
    return cells;
}

std::vector<std::string_view> windowLines(const std::vector<std::string_view>& shown) {
    std::vector<std::string_view> lines;
    for (const std::string_view line : shown) {
        for (std::size_t begin = 0;;) {
            const std::size_t end = line.find(lineFeed, begin);
            lines.push_back(line.substr(begin, end == std::string_view::npos ? end : end - begin));
            if (end == std::string_view::npos) break;
            begin = end + 1;
        }
    }
    dropEmptyLastLine(lines, [](std::string_view line) { return line; });
    return lines;
}

namespace {

// Opens a value at the end of `shortest.text` unless the byte before came from the same escape.
void noteValue(LineWithShortestValues& shortest, std::size_t escapeOffset) {
    std::vector<LineWithShortestValues::Value>& values = shortest.values;
    const bool continues = !values.empty() && values.back().offset == escapeOffset &&
                           values.back().at + values.back().length == shortest.text.size();
    if (!continues) values.push_back({shortest.text.size(), 0, escapeOffset});
}

}  // namespace

LineWithShortestValues withShortestValues(std::string_view line, const TextEncoding& game) {
    std::string text(line);
    // The stand-in values: 1 for a number, which takes one column and reads as a valid id
    // where it is nested; a plain word for a text, taken out below.
    CheckLookups standIns(nullptr);
    OriginTracker tracker(text.size(), standIns);
    try {
        expansion::expandLine(text, standIns, tracker, gameLeadBytes(game));
    } catch (const expansion::EscapeError&) {
        // the game's error, reported by the line check: the line stays as the scan left it
    }
    const std::vector<ByteOrigin> origins = std::move(tracker).origins();

    LineWithShortestValues shortest;
    shortest.text.reserve(text.size());
    shortest.offsets.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const ByteOrigin& origin = origins[at];
        const bool wider = origin.came == Came::variableValue || origin.came == Came::textValue;
        if (wider && (shortest.widerAt.empty() || shortest.widerAt.back() != shortest.text.size())) {
            shortest.widerAt.push_back(shortest.text.size());
        }
        if (origin.came != Came::asWritten) noteValue(shortest, origin.offset);
        if (origin.came == Came::textValue) {
            shortest.textLeftOut = true;
            continue;
        }
        if (origin.came != Came::asWritten) ++shortest.values.back().length;
        shortest.text += text[at];
        shortest.offsets.push_back(origin.offset);
    }
    return shortest;
}

std::vector<MeasuredLine> measuredLines(const std::vector<std::string_view>& written,
                                        const std::vector<std::string_view>* shown,
                                        const TextEncoding& game, std::vector<LineWithShortestValues>& shortest) {
    shortest.clear();
    shortest.reserve(written.size());  // the lines of the window point into them
    std::vector<MeasuredLine> lines;
    for (std::size_t index = 0; index < written.size(); ++index) {
        shortest.push_back(withShortestValues(written[index], game));
        appendWindowLines(lines, index, shown != nullptr ? (*shown)[index] : std::string_view(shortest.back().text),
                          shortest.back(), shown != nullptr);
    }
    dropEmptyLastLine(lines, [](const MeasuredLine& line) { return line.text; });
    return lines;
}

std::vector<WindowFinding> measureMessage(const MessageWindow& window, const std::vector<std::string_view>& written,
                                          const std::vector<std::string_view>* shown, const TextEncoding& game) {
    std::vector<LineWithShortestValues> shortest;
    const std::vector<MeasuredLine> lines = measuredLines(written, shown, game, shortest);
    const bool textLeftOut = std::any_of(shortest.begin(), shortest.end(),
                                         [](const LineWithShortestValues& line) { return line.textLeftOut; });

    const bool linesExact = shown != nullptr || !textLeftOut;
    std::vector<WindowFinding> findings;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const MeasuredLine& line = lines[index];
        if (window.lines && index == *window.lines) {
            findings.push_back({line.messageLine, line.offset, Finding::windowLines,
                                linesMessage(lines.size(), *window.lines, linesExact)});
        }
        if (!window.columns) continue;
        const std::size_t columns = columnsOf(line.text, game);
        if (columns > *window.columns) {
            const std::size_t place = breakPlace(line.text, *window.columns, game);
            // Without the game's values the measured line is the one with its shortest values,
            // each of whose bytes knows its place as written: the caret stands at the break.
            std::size_t offset = line.offset;
            if (shown == nullptr) {
                const LineWithShortestValues& measured = shortest[line.messageLine];
                const std::size_t at = static_cast<std::size_t>(line.text.data() - measured.text.data()) + place;
                if (at < measured.offsets.size()) offset = measured.offsets[at];
            }
            const std::string word = shown == nullptr ? wordAt(written[line.messageLine], offset, game)
                                                      : wordAt(line.text, place, game);
            findings.push_back({line.messageLine, offset, Finding::windowWidth,
                                widthMessage(columns, *window.columns, line.exact, word)});
        }
    }
    return findings;
}

}  // namespace quillfold::check
