#include "tools/quillfold-check/message_window.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <utility>

#include "expansion/evaluate_escape.hpp"
#include "tools/quillfold-check/game_state.hpp"

namespace quillfold::check {
namespace {

constexpr char backslash = '\\';
constexpr char lineFeed = '\n';

// East Asian Width W and F, Unicode 14.0.0 (east_asian_wide.py)
constexpr std::pair<char32_t, char32_t> eastAsianWide[] = {
    {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0},
    {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F},
    {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5},
    {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
    {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728},
    {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
    {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    {0x2E80, 0x2E99}, {0x2E9B, 0x2EF3}, {0x2F00, 0x2FD5}, {0x2FF0, 0x2FFB}, {0x3000, 0x303E},
    {0x3041, 0x3096}, {0x3099, 0x30FF}, {0x3105, 0x312F}, {0x3131, 0x318E}, {0x3190, 0x31E3},
    {0x31F0, 0x321E}, {0x3220, 0x3247}, {0x3250, 0x4DBF}, {0x4E00, 0xA48C}, {0xA490, 0xA4C6},
    {0xA960, 0xA97C}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE52},
    {0xFE54, 0xFE66}, {0xFE68, 0xFE6B}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0x16FE0, 0x16FE4},
    {0x16FF0, 0x16FF1}, {0x17000, 0x187F7}, {0x18800, 0x18CD5}, {0x18D00, 0x18D08}, {0x1AFF0, 0x1AFF3},
    {0x1AFF5, 0x1AFFB}, {0x1AFFD, 0x1AFFE}, {0x1B000, 0x1B122}, {0x1B150, 0x1B152}, {0x1B164, 0x1B167},
    {0x1B170, 0x1B2FB}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A},
    {0x1F200, 0x1F202}, {0x1F210, 0x1F23B}, {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265},
    {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DD, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC},
    {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF},
    {0x1FA70, 0x1FA74}, {0x1FA78, 0x1FA7C}, {0x1FA80, 0x1FA86}, {0x1FA90, 0x1FAAC}, {0x1FAB0, 0x1FABA},
    {0x1FAC0, 0x1FAC5}, {0x1FAD0, 0x1FAD9}, {0x1FAE0, 0x1FAE7}, {0x1FAF0, 0x1FAF6}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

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

// Where the host code whose backslash is at `at` ends: after its letter, or after the ']' of
// the bracket that follows it.
std::size_t hostCodeEnd(std::string_view text, std::size_t at) {
    const std::size_t end = at + 2;
    if (end >= text.size() || text[end] != '[') return end;
    const std::size_t closing = text.find(']', end + 1);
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

bool isEastAsianWide(char32_t codePoint) {
    const auto* const end = std::end(eastAsianWide);
    const auto* const range = std::upper_bound(std::begin(eastAsianWide), end, codePoint,
                                               [](char32_t point, const auto& wide) { return point < wide.first; });
    return range != std::begin(eastAsianWide) && codePoint <= (range - 1)->second;
}

std::size_t columnsOf(std::string_view windowLine, const TextEncoding& game) {
    std::size_t columns = 0;
    for (std::size_t at = 0; at < windowLine.size();) {
        if (windowLine[at] == backslash && at + 1 < windowLine.size() && isHostCode(windowLine[at + 1])) {
            at = hostCodeEnd(windowLine, at);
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
    LineWithoutValues plain{std::string(line), std::vector<std::size_t>(line.size())};
    std::string& text = plain.text;
    std::vector<std::size_t>& offsets = plain.offsets;
    std::iota(offsets.begin(), offsets.end(), std::size_t{0});
    const auto erase = [&](std::size_t at, std::size_t length) {
        text.erase(at, length);
        offsets.erase(offsets.begin() + static_cast<std::ptrdiff_t>(at),
                      offsets.begin() + static_cast<std::ptrdiff_t>(at + length));
    };
    // Each backslash once, from the last: what the module leaves in the line after an escape it
    // has read is never read again, and the bytes before it do not change.
    for (std::size_t searchEnd = text.size(); searchEnd > 0;) {
        const std::size_t at = text.rfind(backslash, searchEnd - 1);
        if (at == std::string::npos) break;
        searchEnd = at;
        const char letter = at + 1 < text.size() ? text[at + 1] : '\0';
        if (letter == 'n' && (at + 2 >= text.size() || text[at + 2] != '[')) {
            text[at] = lineFeed;
            erase(at + 1, 1);
        } else if (letter == '[') {
            break;  // the game's error
        } else if (!isHostCode(letter)) {
            const std::size_t closing = text.find(']', at + 3);
            if (closing == std::string::npos) break;  // the game's error
            if (hasValue(letter)) erase(at, closing + 1 - at);
        }
    }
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
