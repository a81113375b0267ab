/*
 * Converts a PO string's decoded bytes into the game's code page and, when asked, finds where in
 * the string a converted byte came from. Both jobs use the same walk: the constructor keeps its
 * output, while a lookup discards it and only adds up lengths, so the two cannot disagree. No
 * offset table is stored; a cursor and sparse checkpoints, left by earlier lookups, shorten the
 * next one.
 */
#include "tools/quillfold-check/core/reading/po_text.hpp"

#include <algorithm>
#include <string_view>
#include <tuple>

namespace quillfold::check {
namespace {

constexpr std::size_t checkpointSpacing = 1024;
// A longer run of ASCII bytes is walked in parts, so that a place in it is sought from a
// checkpoint near it, not from the run's start.
constexpr std::size_t longestRun = 256;

}  // namespace

// `visit` hears the length of each form, not its place in the game text, so a caller that starts
// midway must count the game offset itself.
template <typename Visit>
void PoText::walkInto(std::string& out, std::vector<ConvertedCharacter>& converted, std::size_t from,
                      Visit visit) const {
    const std::string_view bytes = string_.bytes;
    std::size_t offset = from;
    while (offset < bytes.size()) {
        const std::size_t before = out.size();
        const auto byte = static_cast<unsigned char>(bytes[offset]);
        std::size_t length = 1;
        std::optional<char32_t> missing;
        if (byte < 0x80) {
            // 600 ASCII bytes, for example, are visited as runs of 256, 256 and 88.
            while (offset + length < bytes.size() && length < longestRun &&
                   static_cast<unsigned char>(bytes[offset + length]) < 0x80) {
                ++length;
            }
            out.append(bytes.substr(offset, length));
            if (visit(offset, missing, length, true)) return;
            offset += length;
            continue;
        }
        if ((length = from_->characterLength(bytes.substr(offset))) == 0) {
            length = 1;  // a byte a C escape made, no character of the charset: kept as it is
            out += static_cast<char>(byte);
        } else {
            const std::optional<char32_t> codePoint = from_->decode(bytes.substr(offset, length));
            if (!codePoint || !appendConverted(*codePoint, game_, out, converted)) {
                // Bytes that do not decode are counted under the value of their first byte.
                missing = codePoint.value_or(byte);
                out += '?';
            }
        }
        if (visit(offset, missing, out.size() - before, false)) return;
        offset += length;
    }
}

// The string and both encodings are kept by reference or pointer and read again by positionOf, so
// they must outlive this object.
PoText::PoText(const PoString& string, const TextEncoding* from, const TextEncoding& game,
               UnrepresentableCharacters& unrepresentable)
    : string_(string), from_(from), game_(game), convert_(from != nullptr && !from->keepsBytesIn(game)) {
    if (!convert_) {
        text = string.bytes;
        return;
    }
    text.reserve(string.bytes.size());
    walkInto(text, converted_, 0, [&](std::size_t decodedOffset, std::optional<char32_t> missing, std::size_t /*gameLength*/, bool /*run*/) {
        if (!missing) return false;
        Unrepresentable& seen = unrepresentable[*missing];
        if (seen.count++ == 0) seen.first = string_.positionOf(decodedOffset);
        return false;
    });
}

SourcePosition PoText::positionOf(std::size_t offset) const {
    if (!convert_) return string_.positionOf(offset);
    // The search skips the {0, 0} entry, so `after - 1` exists even for offset 0.
    const auto after = std::upper_bound(checkpoints_.begin() + 1, checkpoints_.end(), offset,
                                        [](std::size_t sought, const auto& checkpoint) { return sought < checkpoint.second; });
    // With ASCII text walked up to a cursor at 4864, offset 3000 restarts from the checkpoint at
    // 2048 and is found in the run at 2816, 184 bytes in.
    if (offset < cursorGame_ || (after - 1)->second > cursorGame_) std::tie(cursorDecoded_, cursorGame_) = *(after - 1);
    std::size_t gameOffset = cursorGame_;
    std::optional<SourcePosition> found;
    std::string scratch;
    std::vector<ConvertedCharacter> converted;
    walkInto(scratch, converted, cursorDecoded_, [&](std::size_t decodedOffset, std::optional<char32_t>, std::size_t gameLength, bool run) {
        // Only places beyond the last checkpoint are added, which keeps the list sorted for the
        // binary search even when a stretch is walked again.
        if (gameOffset >= checkpoints_.back().second + checkpointSpacing) checkpoints_.emplace_back(decodedOffset, gameOffset);
        if (offset < gameOffset + gameLength) {
            cursorDecoded_ = decodedOffset;
            cursorGame_ = gameOffset;
            // in a run of ASCII bytes, byte for byte; in a character, at its first byte
            found = string_.positionOf(decodedOffset + (run ? offset - gameOffset : 0));
            return true;
        }
        gameOffset += gameLength;
        return false;
    });
    return found ? *found : string_.positionOf(string_.bytes.size());
}

}  // namespace quillfold::check
