#include "tools/quillfold-check/core/report/line_window.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace quillfold::check {
namespace {

// The length of the character at `offset`; a byte that is no character stands alone.
std::size_t stepAt(std::string_view line, std::size_t offset, const TextEncoding& encoding) {
    return std::max<std::size_t>(encoding.characterLength(line.substr(offset)), 1);
}

// More bytes than the characters of a window take in any code page (80 of at most 4 bytes).
constexpr std::size_t checkpointSpacing = 512;

bool sameLine(const char* line, std::size_t size, std::string_view other) {
    return line == other.data() && size == other.size();
}

// The most bytes a character of any code page takes.
constexpr std::size_t longestCharacter = 4;

// The characters of `line`, when all of it takes at most `columns` columns. A longer line has
// more characters than that, each a column at least, and is not read.
std::optional<std::vector<ShownCharacter>> wholeLineWithin(std::string_view line, std::size_t columns,
                                                           const TextEncoding& encoding) {
    if (line.size() > columns * longestCharacter) return std::nullopt;
    std::vector<ShownCharacter> whole = encoding.characters(line);
    std::size_t width = 0;
    for (const ShownCharacter& character : whole) width += character.width;
    if (width > columns) return std::nullopt;
    return whole;
}

// The window of the characters from `first` up to `end`, the place at `at`, with a cut mark at
// each end that is cut.
LineWindow shownBetween(const std::vector<ShownCharacter>& shown, std::size_t first, std::size_t at, std::size_t end,
                        bool cutBefore, bool cutAfter) {
    LineWindow window;
    if (cutBefore) {
        window.text = cutMark;
        window.padding.assign(cutMark.size(), ' ');
    }
    for (std::size_t index = first; index < end; ++index) {
        window.text += shown[index].utf8;
        if (index < at) {
            window.padding += shown[index].utf8 == "\t" ? std::string("\t") : std::string(shown[index].width, ' ');
        }
    }
    if (cutAfter) window.text += cutMark;
    return window;
}

}  // namespace

// The mark of `line`, or a new one at its start in place of the oldest.
LinePlaces::Mark& LinePlaces::markOf(std::string_view line, const TextEncoding& encoding) {
    for (Mark& mark : marks_) {
        if (sameLine(mark.line, mark.size, line) && mark.encoding == &encoding) return mark;
    }
    Mark& slot = marks_[nextMark_];
    nextMark_ = (nextMark_ + 1) % marks_.size();
    slot = {line.data(), line.size(), &encoding, 0, 0, {{}}};
    return slot;
}

// Keeps the place of the oldest character in the walk's ring, so that a later walk to a place
// further right fills its ring again on the way.
void LinePlaces::remember(Mark& mark, const Walk& walk) {
    const std::size_t kept = walk.kept();
    mark.offset = kept > 0 ? walk.oldestKept() : walk.offset;
    mark.characters = walk.characters - kept;
}

LinePlaces::Walk LinePlaces::walkTo(std::string_view line, std::size_t byteColumn, const TextEncoding& encoding) {
    Mark& mark = markOf(line, encoding);
    Walk walk;
    if (mark.offset <= byteColumn) {
        walk.offset = mark.offset;
        walk.characters = mark.characters;
    }
    // A checkpoint far enough before the place that the walk fills its ring of characters.
    const auto after = std::upper_bound(mark.checkpoints.begin() + 1, mark.checkpoints.end(), byteColumn,
                                        [](std::size_t place, const Checkpoint& checkpoint) {
                                            return place < checkpoint.offset + checkpointSpacing;
                                        });
    if (const Checkpoint& checkpoint = *(after - 1); checkpoint.offset > walk.offset) {
        walk.offset = checkpoint.offset;
        walk.characters = checkpoint.characters;
    }
    while (walk.offset < line.size()) {
        const std::size_t length = stepAt(line, walk.offset, encoding);
        if (walk.offset + length > byteColumn) break;
        if (walk.offset >= mark.checkpoints.back().offset + checkpointSpacing) {
            mark.checkpoints.push_back({walk.offset, walk.characters});
        }
        walk.before[walk.walked % walk.before.size()] = walk.offset;
        ++walk.walked;
        walk.offset += length;
        ++walk.characters;
    }
    remember(mark, walk);
    return walk;
}

std::size_t LinePlaces::characterColumn(std::string_view line, std::size_t byteColumn, const TextEncoding& encoding) {
    const Walk walk = walkTo(line, byteColumn, encoding);
    const std::size_t pastTheEnd = byteColumn > line.size() ? byteColumn - line.size() : 0;
    return walk.characters + pastTheEnd + 1;
}

LineWindow LinePlaces::window(std::string_view line, std::size_t byteColumn, const TextEncoding& encoding) {
    const Walk walk = walkTo(line, byteColumn, encoding);
    // Each character takes a column at least: windowColumns characters on each side suffice.
    const std::size_t regionStart = walk.kept() > 0 ? walk.oldestKept() : walk.offset;
    std::size_t regionEnd = walk.offset;
    for (std::size_t count = 0; regionEnd < line.size() && count < windowColumns; ++count) {
        regionEnd += stepAt(line, regionEnd, encoding);
    }
    const std::vector<ShownCharacter> shown = encoding.characters(line.substr(regionStart, regionEnd - regionStart));
    const std::size_t place = walk.offset - regionStart;
    const auto at = static_cast<std::size_t>(
        std::find_if(shown.begin(), shown.end(), [&](const ShownCharacter& character) { return character.offset >= place; }) -
        shown.begin());

    std::size_t widthBefore = 0;
    std::size_t widthFrom = 0;
    for (std::size_t index = 0; index < shown.size(); ++index) (index < at ? widthBefore : widthFrom) += shown[index].width;
    // Half of the window before the place, or what the rest of the line leaves.
    const std::size_t budgetBefore =
        std::min(widthBefore, std::max(windowColumns / 2, windowColumns - std::min(widthFrom, windowColumns)));
    std::size_t first = at;
    std::size_t used = 0;
    while (first > 0 && used + shown[first - 1].width <= budgetBefore) used += shown[--first].width;
    std::size_t end = at;
    // the character at the place is shown whatever its width
    for (std::size_t usedFrom = 0; end < shown.size() && (end == at || used + usedFrom + shown[end].width <= windowColumns);
         ++end) {
        usedFrom += shown[end].width;
    }

    const std::size_t shownFrom = regionStart + (first < shown.size() ? shown[first].offset : place);
    const std::size_t shownTo = end < shown.size() ? regionStart + shown[end].offset : regionEnd;
    const bool cutBefore = shownFrom > 0;
    const bool cutAfter = shownTo < line.size();
    if (cutBefore || cutAfter) {
        std::size_t cutWidth = (cutBefore ? cutMark.size() : 0) + (cutAfter ? cutMark.size() : 0);
        for (std::size_t index = first; index < end; ++index) cutWidth += shown[index].width;
        // Cutting that would not make the line shorter shows all of it.
        if (std::optional<std::vector<ShownCharacter>> whole = wholeLineWithin(line, cutWidth, encoding)) {
            const auto atWhole = static_cast<std::size_t>(
                std::find_if(whole->begin(), whole->end(),
                             [&](const ShownCharacter& character) { return character.offset >= walk.offset; }) -
                whole->begin());
            return shownBetween(*whole, 0, atWhole, whole->size(), false, false);
        }
    }
    return shownBetween(shown, first, at, end, cutBefore, cutAfter);
}

}  // namespace quillfold::check
