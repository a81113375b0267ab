#include "expansion/split_line.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillfold::expansion {
namespace {

constexpr char backslash = '\\';
constexpr char closingBracket = ']';

// Room for values beyond the line as passed in, before the buffer must grow.
std::size_t initialCapacity(std::size_t lineSize) { return lineSize + lineSize / 4 + 64; }

template <typename Entry>
void popEntriesAbove(std::vector<Entry>& stack, std::size_t limit) {
    while (!stack.empty() && stack.back() > limit) stack.pop_back();
}

}  // namespace

SplitLine::SplitLine(std::string_view line, const LeadBytes* leadBytes)
    : buffer_(new char[initialCapacity(line.size())]), capacity_(initialCapacity(line.size())),
      frontSize_(line.size()), leadBytes_(leadBytes != nullptr && leadBytes->isDoubleByte() ? leadBytes : nullptr) {
    if (!line.empty()) std::memcpy(buffer_.get(), line.data(), line.size());
}

char SplitLine::byteAt(std::size_t position) const noexcept {
    if (position < frontSize_) return buffer_[position];
    if (position < size()) return buffer_[backIndex(position)];
    return '\0';
}

// Inlined into the front search, as the byte-wise move is.
[[gnu::always_inline]] inline bool SplitLine::moveLastFrontCharacterByte() {
    const char byte = buffer_[--frontSize_];
    ++backSize_;
    buffer_[capacity_ - backSize_] = byte;
    if (byte != backslash && byte != closingBracket) return false;
    // Mostly the byte before is no lead byte, and this one starts a character.
    const bool afterLeadByte = frontSize_ > 0 && leadBytes_->isLead(buffer_[frontSize_ - 1]);
    if (afterLeadByte && !startsCharacterInFront(frontSize_)) return false;
    noteBackByte(byte, backSize_);
    return byte == backslash;
}

std::size_t SplitLine::splitAtLastBackslash(std::size_t position) {
    // A back byte lies at or before `position` when it is at least this far from the end.
    const std::size_t atLeast = distanceFromEnd(position);
    const std::vector<Entry>& back = backBackslashes_;
    if (!back.empty() && back.back() >= atLeast) {
        // The nearest such backslash is the first entry far enough from the end. The scan
        // mostly asks again for the same one or for the one at the split (the top).
        const auto isFirstFarEnough = [&](std::size_t index) {
            return index < back.size() && back[index] >= atLeast && (index == 0 || back[index - 1] < atLeast);
        };
        std::size_t index = backslashHint_;
        if (!isFirstFarEnough(index)) index = back.size() - 1;
        if (!isFirstFarEnough(index)) {
            index = static_cast<std::size_t>(std::lower_bound(back.begin(), back.end(), atLeast) - back.begin());
        }
        backslashHint_ = index;
        return size() - back[index];
    }

    // Searched in the front while it is moved into the back, byte by byte from the split
    // down: the moves are mostly a few bytes, from one escape to the next. When there is no
    // backslash, the whole front moves; the scan ends then.
    if (leadBytes_ != nullptr) {
        while (frontSize_ > 0) {
            if (moveLastFrontCharacterByte() && frontSize_ <= position) return frontSize_;
        }
        return npos;
    }
    while (frontSize_ > 0) {
        const char byte = moveLastFrontByte();
        if (byte == backslash && frontSize_ <= position) return frontSize_;
    }
    return npos;
}

void SplitLine::splitAtOrBefore(std::size_t position) {
    if (leadBytes_ != nullptr) {
        while (frontSize_ > position) moveLastFrontCharacterByte();
        return;
    }
    while (frontSize_ > position) moveLastFrontByte();
}

char SplitLine::moveLastFrontByte() {
    // The back lies after the front, so this never overwrites a byte still to be moved.
    const char byte = buffer_[--frontSize_];
    ++backSize_;
    buffer_[capacity_ - backSize_] = byte;
    noteBackByte(byte, backSize_);
    return byte;
}


bool SplitLine::startsCharacterInFront(std::size_t position) const noexcept {
    return characters::startsCharacter(std::string_view(buffer_.get(), position), position, *leadBytes_);
}

void SplitLine::noteNewBackBytes(std::size_t count) {
    // From the last of them, which lies nearest to the end, so that the stacks stay sorted.
    const char* first = buffer_.get() + capacity_ - backSize_;
    for (std::size_t index = count; index-- > 0;) noteBackByte(first[index], backSize_ - index);
}

void SplitLine::noteNewBackCharacters(std::size_t count) {
    // Read from the first byte, then turned round so that the stacks stay sorted.
    const std::size_t backslashesBefore = backBackslashes_.size();
    const std::size_t bracketsBefore = backBrackets_.size();
    const char* first = buffer_.get() + capacity_ - backSize_;
    for (std::size_t index = 0; index < count; index += leadBytes_->characterLength(first[index])) {
        noteBackByte(first[index], backSize_ - index);
    }
    std::reverse(backBackslashes_.begin() + static_cast<std::ptrdiff_t>(backslashesBefore), backBackslashes_.end());
    std::reverse(backBrackets_.begin() + static_cast<std::ptrdiff_t>(bracketsBefore), backBrackets_.end());
}

bool SplitLine::endsInsideCharacter(std::string_view value) const noexcept {
    std::size_t index = 0;
    while (index < value.size()) index += leadBytes_->characterLength(value[index]);
    return index > value.size();
}

std::size_t SplitLine::endOfLeadRun(std::size_t distance) {
    std::size_t at = distance;
    const bool known = leadRunEnd_ < at && at <= leadRunStart_;
    if (known) at = leadRunEnd_;
    while (at > 0 && leadBytes_->isLead(buffer_[capacity_ - at])) --at;
    if (!known) leadRunStart_ = distance;
    leadRunEnd_ = at;
    return at;
}

void SplitLine::rereadBackAfterOpenCharacter() {
    // Before, the back's first byte started a character: the bytes replaced ended with a whole
    // one. Now every reading up to its first other byte shifts by one byte, that one's too.
    const std::size_t other = endOfLeadRun(backSize_);
    if (other == 0) return;
    const char byte = buffer_[capacity_ - other];
    std::vector<Entry>* stack = byte == backslash ? &backBackslashes_ : byte == closingBracket ? &backBrackets_ : nullptr;
    if (stack == nullptr) return;
    // No back byte nearer the split is in a stack: it is the top when it is in one.
    if (!stack->empty() && stack->back() == other) stack->pop_back();
    else stack->push_back(static_cast<Entry>(other));
}

// The run last read stays known as far as it still lies in the back.
void SplitLine::forgetLeadRunBeyondBack() {
    leadRunStart_ = std::min(leadRunStart_, backSize_);
    if (leadRunEnd_ >= leadRunStart_) leadRunStart_ = leadRunEnd_ = 0;
}

void SplitLine::noteBackByte(char byte, std::size_t distanceFromEnd) {
    if (byte == backslash) backBackslashes_.push_back(static_cast<Entry>(distanceFromEnd));
    else if (byte == closingBracket) backBrackets_.push_back(static_cast<Entry>(distanceFromEnd));
}

void SplitLine::moveSplitRight(std::size_t position) {
    const std::size_t count = position - frontSize_;
    std::memmove(buffer_.get() + frontSize_, buffer_.get() + capacity_ - backSize_, count);
    // The back bytes before `position` are those farther from the end than it.
    popEntriesAbove(backBackslashes_, size() - position);
    popEntriesAbove(backBrackets_, size() - position);
    frontSize_ = position;
    backSize_ -= count;
    forgetLeadRunBeyondBack();
}

std::string_view SplitLine::restFrom(std::size_t position) const noexcept {
    if (position >= size()) return {};
    return {buffer_.get() + backIndex(position), size() - position};
}

std::size_t SplitLine::firstBracketAtOrAfter(std::size_t position) const noexcept {
    if (position >= size()) return npos;
    // The first ']' from `position` on is the one nearest to it among those no farther from
    // the end; when the escape lies at the split, that is nearly always the top entry.
    const std::size_t atMost = distanceFromEnd(position);
    const std::vector<Entry>& back = backBrackets_;
    if (back.empty()) return npos;
    if (back.back() <= atMost) return size() - back.back();
    const auto beyond = std::upper_bound(back.begin(), back.end(), atMost);
    return beyond == back.begin() ? npos : size() - *(beyond - 1);
}

void SplitLine::replace(std::size_t position, std::size_t length, std::string_view value) {
    if (position > frontSize_) moveSplitRight(position);
    else splitAtOrBefore(position);

    // The replaced bytes are the back's first `length`, those farthest from the end.
    popEntriesAbove(backBackslashes_, backSize_ - length);
    popEntriesAbove(backBrackets_, backSize_ - length);
    backSize_ -= length;
    if (leadBytes_ != nullptr) {
        insertCharacters(value);
        return;
    }

    makeRoom(value.size());
    std::memcpy(buffer_.get() + capacity_ - backSize_ - value.size(), value.data(), value.size());
    backSize_ += value.size();
    noteNewBackBytes(value.size());
}

// Out of line, so that the byte-wise replacement stays as small as it was.
void SplitLine::insertCharacters(std::string_view value) {
    forgetLeadRunBeyondBack();
    if (endsInsideCharacter(value)) rereadBackAfterOpenCharacter();
    makeRoom(value.size());
    std::memcpy(buffer_.get() + capacity_ - backSize_ - value.size(), value.data(), value.size());
    backSize_ += value.size();
    noteNewBackCharacters(value.size());
}

void SplitLine::makeRoom(std::size_t bytes) {
    if (capacity_ - frontSize_ - backSize_ >= bytes) return;
    // Growing by at least the current size keeps the copying linear in the bytes inserted.
    const std::size_t capacity = std::max(2 * capacity_, size() + bytes + 64);
    std::unique_ptr<char[]> larger(new char[capacity]);
    std::memcpy(larger.get(), buffer_.get(), frontSize_);
    std::memcpy(larger.get() + capacity - backSize_, buffer_.get() + capacity_ - backSize_, backSize_);
    buffer_ = std::move(larger);
    capacity_ = capacity;
}

void SplitLine::copyTo(std::string& text) const {
    text.assign(buffer_.get(), frontSize_);
    text.append(buffer_.get() + capacity_ - backSize_, backSize_);
}

}  // namespace quillfold::expansion
