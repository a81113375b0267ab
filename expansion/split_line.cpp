#include "expansion/split_line.hpp"

#include <algorithm>
#include <cstring>

namespace quillfold::expansion {
namespace {

constexpr char backslash = '\\';
constexpr char closingBracket = ']';

// Room for values beyond the line as passed in, before the buffer must grow.
std::size_t initialCapacity(std::size_t lineSize) { return lineSize + lineSize / 4 + 64; }

// Moves the entries of `from` that `moves` selects, taken from its top, onto `to`, converted
// by `convert`. Both stacks stay sorted: the entries leave in the order the other side needs.
template <typename Moves, typename Convert>
void moveTopEntries(std::vector<std::size_t>& from, std::vector<std::size_t>& to, Moves moves, Convert convert) {
    while (!from.empty() && moves(from.back())) {
        to.push_back(convert(from.back()));
        from.pop_back();
    }
}

void popEntriesAbove(std::vector<std::size_t>& stack, std::size_t limit) {
    while (!stack.empty() && stack.back() > limit) stack.pop_back();
}

}  // namespace

SplitLine::SplitLine(std::string_view line) : buffer_(initialCapacity(line.size()), '\0'), frontSize_(line.size()) {
    if (!line.empty()) std::memcpy(buffer_.data(), line.data(), line.size());
    for (std::size_t position = 0; position < line.size(); ++position) {
        if (line[position] == backslash) frontBackslashes_.push_back(position);
        else if (line[position] == closingBracket) frontBrackets_.push_back(position);
    }
}

char SplitLine::byteAt(std::size_t position) const noexcept {
    if (position < frontSize_) return buffer_[position];
    if (position < size()) return buffer_[backIndex(position)];
    return '\0';
}

std::size_t SplitLine::lastBackslashAtOrBefore(std::size_t position) noexcept {
    // A back byte lies at or before `position` when it is at least this far from the end.
    const std::size_t atLeast = distanceFromEnd(position);
    const std::vector<std::size_t>& back = backBackslashes_;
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

    const std::vector<std::size_t>& front = frontBackslashes_;
    if (position >= frontSize_) return front.empty() ? npos : front.back();
    const auto after = std::upper_bound(front.begin(), front.end(), position);
    return after == front.begin() ? npos : *(after - 1);
}

void SplitLine::splitAtOrBefore(std::size_t position) {
    if (position >= frontSize_) return;
    const std::size_t count = frontSize_ - position;
    const std::size_t lineSize = size();
    std::memmove(buffer_.data() + buffer_.size() - backSize_ - count, buffer_.data() + position, count);

    const auto fromSplit = [position](std::size_t entry) { return entry >= position; };
    const auto toDistance = [lineSize](std::size_t entry) { return lineSize - entry; };
    moveTopEntries(frontBackslashes_, backBackslashes_, fromSplit, toDistance);
    moveTopEntries(frontBrackets_, backBrackets_, fromSplit, toDistance);
    frontSize_ = position;
    backSize_ += count;
}

void SplitLine::moveSplitRight(std::size_t position) {
    const std::size_t count = position - frontSize_;
    const std::size_t lineSize = size();
    std::memmove(buffer_.data() + frontSize_, buffer_.data() + buffer_.size() - backSize_, count);

    // The back entries before `position` are those farther from the end than it.
    const auto beforePosition = [distance = lineSize - position](std::size_t entry) { return entry > distance; };
    const auto toPosition = [lineSize](std::size_t entry) { return lineSize - entry; };
    moveTopEntries(backBackslashes_, frontBackslashes_, beforePosition, toPosition);
    moveTopEntries(backBrackets_, frontBrackets_, beforePosition, toPosition);
    frontSize_ = position;
    backSize_ -= count;
}

std::string_view SplitLine::restFrom(std::size_t position) const noexcept {
    if (position >= size()) return {};
    return {buffer_.data() + backIndex(position), size() - position};
}

std::size_t SplitLine::firstBracketAtOrAfter(std::size_t position) const noexcept {
    if (position >= size()) return npos;
    // The first ']' from `position` on is the one nearest to it among those no farther from
    // the end; when the escape lies at the split, that is nearly always the top entry.
    const std::size_t atMost = distanceFromEnd(position);
    const std::vector<std::size_t>& back = backBrackets_;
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

    makeRoom(value.size());
    std::memcpy(buffer_.data() + buffer_.size() - backSize_ - value.size(), value.data(), value.size());
    // The value's last byte lies nearest to the end: its entries go on the stacks first.
    for (std::size_t index = value.size(); index-- > 0;) {
        const std::size_t distance = backSize_ + value.size() - index;
        if (value[index] == backslash) backBackslashes_.push_back(distance);
        else if (value[index] == closingBracket) backBrackets_.push_back(distance);
    }
    backSize_ += value.size();
}

void SplitLine::makeRoom(std::size_t bytes) {
    if (buffer_.size() - frontSize_ - backSize_ >= bytes) return;
    // Growing by at least the current size keeps the copying linear in the bytes inserted.
    std::string larger(std::max(2 * buffer_.size(), size() + bytes + 64), '\0');
    std::memcpy(larger.data(), buffer_.data(), frontSize_);
    std::memcpy(larger.data() + larger.size() - backSize_, buffer_.data() + buffer_.size() - backSize_, backSize_);
    buffer_.swap(larger);
}

void SplitLine::copyTo(std::string& text) const {
    text.assign(buffer_.data(), frontSize_);
    text.append(buffer_.data() + buffer_.size() - backSize_, backSize_);
}

}  // namespace quillfold::expansion
