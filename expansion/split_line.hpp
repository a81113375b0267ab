#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expansion/lead_bytes.hpp"

namespace quillfold::expansion {

// A line under expansion, held as a front part and a back part with a gap between them, the
// split lying at the escape the backward scan handled last. The scan moves left, so moving the
// split to the next escape moves each byte across it about once, and a replacement at the
// split changes only the back's first bytes instead of moving the rest of the line.
//
// The backslashes and the ']' bytes of the back are kept on stacks by their distance from the
// end of the line, which no change before them moves, so that finding the last backslash
// before the scan position or the first ']' of an argument does not walk the line. The front
// is searched byte by byte, back from the scan position to the next backslash; the split then
// moves to that backslash, taking the searched bytes into the back, so each is searched once
// as long as the split only moves left.
//
// Given the lead bytes of a double-byte code page, the stacks hold only the backslashes and
// ']' bytes that start a character (lead_bytes.hpp). A byte moved from the front is read
// back over the lead bytes before it, which the search moves next; a value is read from its
// first byte, which starts a character where the escape's backslash stood. A value whose last
// byte is a lead byte takes the back's first byte as its second: that changes the reading of
// the back up to its first byte that is not a lead byte, and of nothing after it.
class SplitLine {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    // `leadBytes`, when given, must outlive the split line.
    explicit SplitLine(std::string_view line, const LeadBytes* leadBytes = nullptr);

    [[nodiscard]] std::size_t size() const noexcept { return frontSize_ + backSize_; }

    // The byte at `position`, or 0 past the end of the line.
    [[nodiscard]] char byteAt(std::size_t position) const noexcept;

    // The position of the last backslash at or before `position`, or npos. The split moves
    // to it when it lies before the split (to the start of the line when there is none).
    [[nodiscard]] std::size_t splitAtLastBackslash(std::size_t position);

    // The line from `position` to its end; `position` lies at or after the split.
    [[nodiscard]] std::string_view restFrom(std::size_t position) const noexcept;

    // The position of the first ']' at or after `position`, which lies at or after the split;
    // npos when there is none.
    [[nodiscard]] std::size_t firstBracketAtOrAfter(std::size_t position) const noexcept;

    // Replaces `length` bytes at `position` by `value`; the split moves to `position`.
    void replace(std::size_t position, std::size_t length, std::string_view value);

    void copyTo(std::string& text) const;

private:
    // The distance from the end of the line of a back byte: 1 for the last byte.
    [[nodiscard]] std::size_t distanceFromEnd(std::size_t position) const noexcept { return size() - position; }
    [[nodiscard]] std::size_t backIndex(std::size_t position) const noexcept {
        return capacity_ - distanceFromEnd(position);
    }

    // Moves the split left to `position` when it lies after it.
    void splitAtOrBefore(std::size_t position);
    void moveSplitRight(std::size_t position);
    void makeRoom(std::size_t bytes);
    // Notes the '\\' and ']' bytes of `count` bytes that have just become the back's first.
    void noteNewBackBytes(std::size_t count);
    void noteBackByte(char byte, std::size_t distanceFromEnd);
    char moveLastFrontByte();
    // The same in a double-byte code page: whether the byte moved was a backslash that starts
    // a character.
    bool moveLastFrontCharacterByte();
    [[nodiscard]] bool startsCharacterInFront(std::size_t position) const noexcept;

    // Double-byte code pages only: the value about to be put before the back ends with a lead
    // byte, so the back's first byte becomes its second; the one byte of the back that may
    // gain or lose its place in a stack is its first that is not a lead byte.
    void rereadBackAfterOpenCharacter();
    [[nodiscard]] bool endsInsideCharacter(std::string_view value) const noexcept;
    // The distance from the end of the first back byte that is not a lead byte, at or after
    // the one at `distance`; 0 when every byte to the end is one.
    [[nodiscard]] std::size_t endOfLeadRun(std::size_t distance);
    void noteNewBackCharacters(std::size_t count);
    void insertCharacters(std::string_view value);
    void forgetLeadRunBeyondBack();

    std::unique_ptr<char[]> buffer_;  // front at the start, back at the end, the gap between
    std::size_t capacity_;
    std::size_t frontSize_ = 0;
    std::size_t backSize_ = 0;

    // Host strings hold at most 2^31 bytes: four bytes an entry keep the stacks small.
    using Entry = std::uint32_t;
    std::vector<Entry> backBackslashes_;  // distances from the end, ascending
    std::vector<Entry> backBrackets_;
    std::size_t backslashHint_ = 0;  // where the last search in backBackslashes_ ended

    const LeadBytes* leadBytes_;  // null: every byte is a character
    // The back bytes in (leadRunEnd_, leadRunStart_] from the end are lead bytes, and the one
    // at leadRunEnd_ is not: the run last read, so that a run is not read again and again.
    std::size_t leadRunStart_ = 0;
    std::size_t leadRunEnd_ = 0;
};

}  // namespace quillfold::expansion
