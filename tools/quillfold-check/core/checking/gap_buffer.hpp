#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <vector>

namespace quillfold::check {

// A sequence held as a front part and a back part with a gap between them, for a copy of a
// line that follows the module's backward scan: each edit lies at or just after the place the
// scan handled last, so moving the gap there moves each element about once, and an edit
// moves only the elements it replaces instead of the rest of the line.
template <typename Element>
class GapBuffer {
public:
    GapBuffer() = default;
    explicit GapBuffer(std::vector<Element> elements) : storage_(std::move(elements)) {}

    [[nodiscard]] std::size_t size() const noexcept { return frontSize_ + storage_.size() - backStart_; }

    [[nodiscard]] const Element& operator[](std::size_t position) const noexcept {
        return storage_[position < frontSize_ ? position : position - frontSize_ + backStart_];
    }

    // The elements from `position` to the end, in one piece: the gap moves to `position` when it
    // lies after it.
    [[nodiscard]] std::span<const Element> from(std::size_t position) {
        if (position < frontSize_) moveGapTo(position);
        return std::span<const Element>(storage_).subspan(position - frontSize_ + backStart_);
    }

    // Replaces `length` elements at `position` by those of [first, last); the gap moves to
    // `position`.
    template <typename Iterator>
    void replace(std::size_t position, std::size_t length, Iterator first, Iterator last) {
        moveGapTo(position);
        backStart_ += length;
        const auto count = static_cast<std::size_t>(std::distance(first, last));
        if (backStart_ - frontSize_ < count) grow(count);
        backStart_ -= count;
        std::copy(first, last, storage_.begin() + static_cast<std::ptrdiff_t>(backStart_));
    }

    void replace(std::size_t position, std::size_t length, std::size_t count, const Element& element) {
        moveGapTo(position);
        backStart_ += length;
        if (backStart_ - frontSize_ < count) grow(count);
        backStart_ -= count;
        std::fill_n(storage_.begin() + static_cast<std::ptrdiff_t>(backStart_), count, element);
    }

    // Gives up the storage, whose room another buffer may take.
    [[nodiscard]] std::vector<Element> release() && {
        frontSize_ = backStart_ = 0;
        return std::move(storage_);
    }

private:
    void moveGapTo(std::size_t position) {
        const auto data = storage_.begin();
        if (position < frontSize_) {
            const std::size_t moved = frontSize_ - position;
            std::move_backward(data + static_cast<std::ptrdiff_t>(position), data + static_cast<std::ptrdiff_t>(frontSize_),
                               data + static_cast<std::ptrdiff_t>(backStart_));
            frontSize_ -= moved;
            backStart_ -= moved;
        } else if (position > frontSize_) {
            const std::size_t moved = position - frontSize_;
            std::move(data + static_cast<std::ptrdiff_t>(backStart_), data + static_cast<std::ptrdiff_t>(backStart_ + moved),
                      data + static_cast<std::ptrdiff_t>(frontSize_));
            frontSize_ += moved;
            backStart_ += moved;
        }
    }

    // Makes the gap hold at least `count` elements, doubling the storage as a vector does.
    void grow(std::size_t count) {
        const std::size_t backSize = storage_.size() - backStart_;
        std::vector<Element> larger(std::max(2 * storage_.size(), frontSize_ + backSize + count));
        const auto data = storage_.begin();
        std::move(data, data + static_cast<std::ptrdiff_t>(frontSize_), larger.begin());
        std::move(data + static_cast<std::ptrdiff_t>(backStart_), storage_.end(),
                  larger.end() - static_cast<std::ptrdiff_t>(backSize));
        backStart_ = larger.size() - backSize;
        storage_ = std::move(larger);
    }

    std::vector<Element> storage_;  // the front at the start, the back at the end, the gap between
    std::size_t frontSize_ = 0;
    std::size_t backStart_ = 0;
};

}  // namespace quillfold::check
