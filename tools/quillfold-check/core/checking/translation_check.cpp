#include "tools/quillfold-check/core/checking/translation_check.hpp"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>

namespace quillfold::check {
namespace {

char meaningLetter(char letter) {
    switch (letter) {
        case 'n': return 'N';
        case 'v': return 'V';
        case 'd': return 'D';
        case 'e': return 'E';
        case 'f': return 'F';
        default: return letter;
    }
}

// The byte at `at` of `key` in its meaning key: the key's first byte is its code letter, and a
// byte after a backslash is the code letter of a nested escape, unless it is the 'n' of a line break.
char meaningAt(std::string_view key, std::size_t at) {
    const char byte = key[at];
    if (at == 0) return meaningLetter(byte);
    if (key[at - 1] != '\\') return byte;
    if (byte == 'n' && (at + 1 >= key.size() || key[at + 1] != '[')) return byte;
    return meaningLetter(byte);
}

// An escape with its meaning key, worked out once for the pairing.
struct KeyedEscape {
    PlacedEscape placed;
    std::string meaning;
};

bool before(const KeyedEscape& left, const KeyedEscape& right) {
    const PlacedEscape& a = left.placed;
    const PlacedEscape& b = right.placed;
    return a.line != b.line ? a.line < b.line : a.escape.column < b.escape.column;
}

std::vector<KeyedEscape> keyed(std::vector<PlacedEscape> escapes) {
    std::vector<KeyedEscape> keyedEscapes;
    keyedEscapes.reserve(escapes.size());
    for (PlacedEscape& escape : escapes) {
        std::string meaning = meaningKey(escape.escape.key);
        keyedEscapes.push_back({std::move(escape), std::move(meaning)});
    }
    std::sort(keyedEscapes.begin(), keyedEscapes.end(), before);
    return keyedEscapes;
}

// Removes from both lists the pairs of escapes with the same `keyOf`, in the order of the
// lists: each escape of the original, in turn, with the first of the translation's left that
// has its key. The translation's escapes wait in a queue for each key, so that the lists are
// walked once.
template <typename KeyOf>
std::vector<EscapeDifference> takePairs(std::vector<KeyedEscape>& original, std::vector<KeyedEscape>& translated,
                                        KeyOf keyOf) {
    struct Queue {
        std::vector<std::size_t> escapes;  // indices into `translated`, in its order
        std::size_t next = 0;              // the first not yet paired
    };
    std::unordered_map<std::string_view, Queue> waiting;
    for (std::size_t index = 0; index < translated.size(); ++index) {
        waiting[keyOf(translated[index])].escapes.push_back(index);
    }
    std::vector<bool> originalPaired(original.size());
    std::vector<bool> translatedPaired(translated.size());
    std::vector<EscapeDifference> pairs;
    for (std::size_t index = 0; index < original.size(); ++index) {
        const auto found = waiting.find(keyOf(original[index]));
        if (found == waiting.end() || found->second.next == found->second.escapes.size()) continue;
        const std::size_t match = found->second.escapes[found->second.next++];
        pairs.push_back({original[index].placed, translated[match].placed});
        originalPaired[index] = true;
        translatedPaired[match] = true;
    }
    const auto removePaired = [](std::vector<KeyedEscape>& escapes, const std::vector<bool>& paired) {
        std::size_t kept = 0;
        for (std::size_t index = 0; index < escapes.size(); ++index) {
            if (paired[index]) continue;
            if (kept != index) escapes[kept] = std::move(escapes[index]);
            ++kept;
        }
        escapes.resize(kept);
    };
    removePaired(original, originalPaired);
    removePaired(translated, translatedPaired);
    return pairs;
}

// True when `inner` lies within the escape `outer` as written.
bool within(const PlacedEscape& inner, const PlacedEscape& outer) {
    return inner.line == outer.line && inner.escape.column > outer.escape.column &&
           inner.escape.column < outer.escape.column + outer.escape.length;
}

using Side = std::optional<PlacedEscape> EscapeDifference::*;

// For each difference, the nearest other difference whose escape on `side` holds its own there
// (escapes nest, they never overlap), or `none`: one sweep over the escapes in order.
constexpr std::size_t none = static_cast<std::size_t>(-1);
std::vector<std::size_t> enclosingOn(const std::vector<EscapeDifference>& differences, Side side) {
    std::vector<std::size_t> order;
    for (std::size_t index = 0; index < differences.size(); ++index) {
        if (differences[index].*side) order.push_back(index);
    }
    const auto escapeOf = [&](std::size_t index) -> const PlacedEscape& { return *(differences[index].*side); };
    std::sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
        const PlacedEscape& a = escapeOf(left);
        const PlacedEscape& b = escapeOf(right);
        if (a.line != b.line) return a.line < b.line;
        if (a.escape.column != b.escape.column) return a.escape.column < b.escape.column;
        return a.escape.length > b.escape.length;
    });
    std::vector<std::size_t> enclosing(differences.size(), none);
    std::vector<std::size_t> open;
    for (const std::size_t index : order) {
        while (!open.empty() && !within(escapeOf(index), escapeOf(open.back()))) open.pop_back();
        if (!open.empty()) enclosing[index] = open.back();
        open.push_back(index);
    }
    return enclosing;
}

// Leaves out each difference that lies within another on each side it has.
std::vector<EscapeDifference> outermost(std::vector<EscapeDifference> differences) {
    const std::vector<std::size_t> byOriginal = enclosingOn(differences, &EscapeDifference::original);
    const std::vector<std::size_t> byTranslation = enclosingOn(differences, &EscapeDifference::translated);
    std::vector<EscapeDifference> kept;
    for (std::size_t index = 0; index < differences.size(); ++index) {
        const EscapeDifference& difference = differences[index];
        const bool onOriginal = difference.original.has_value();
        const std::vector<std::size_t>& chain = onOriginal ? byOriginal : byTranslation;
        bool nested = false;
        for (std::size_t outer = chain[index]; outer != none && !nested; outer = chain[outer]) {
            const EscapeDifference& candidate = differences[outer];
            // the other side, where it has one, must lie within the same difference
            nested = !onOriginal || !difference.translated ||
                     (candidate.translated && within(*difference.translated, *candidate.translated));
        }
        if (!nested) kept.push_back(std::move(differences[index]));
    }
    return kept;
}

}  // namespace

bool isNumberEscape(const WrittenEscape& escape) {
    return !escape.key.empty() && (escape.key.front() == 'V' || escape.key.front() == 'v');
}

std::vector<PlacedEscape> withoutDroppedNumbers(std::vector<PlacedEscape> original,
                                                const std::vector<PlacedEscape>& translated) {
    std::map<std::string, std::size_t> unmatched;  // the translation's number escapes by meaning
    std::size_t unmatchedCount = 0;
    for (const PlacedEscape& escape : translated) {
        if (!isNumberEscape(escape.escape)) continue;
        ++unmatched[meaningKey(escape.escape.key)];
        ++unmatchedCount;
    }
    std::vector<bool> matched(original.size(), false);
    for (std::size_t index = 0; index < original.size(); ++index) {
        if (!isNumberEscape(original[index].escape)) continue;
        const auto match = unmatched.find(meaningKey(original[index].escape.key));
        if (match == unmatched.end() || match->second == 0) continue;
        --match->second;
        --unmatchedCount;
        matched[index] = true;
    }
    // As many of the others as the translation has other number escapes stay, to be named as
    // changed; the rest are said in words.
    std::size_t changed = unmatchedCount;
    std::vector<PlacedEscape> kept;
    for (std::size_t index = 0; index < original.size(); ++index) {
        if (isNumberEscape(original[index].escape) && !matched[index]) {
            if (changed == 0) continue;
            --changed;
        }
        kept.push_back(std::move(original[index]));
    }
    return kept;
}

std::string meaningKey(std::string_view key) {
    std::string meaning(key.size(), '\0');
    for (std::size_t at = 0; at < key.size(); ++at) meaning[at] = meaningAt(key, at);
    return meaning;
}

bool sameMeaning(const WrittenEscape& left, const WrittenEscape& right) {
    if (left.key.size() != right.key.size()) return false;
    for (std::size_t at = 0; at < left.key.size(); ++at) {
        if (meaningAt(left.key, at) != meaningAt(right.key, at)) return false;
    }
    return true;
}

MeaningCounts::MeaningCounts(const std::vector<PlacedEscape>& escapes) {
    for (const PlacedEscape& escape : escapes) ++counts_[meaningKey(escape.escape.key)];
}

std::size_t MeaningCounts::of(const WrittenEscape& escape) const {
    const auto found = counts_.find(meaningKey(escape.key));
    return found == counts_.end() ? 0 : found->second;
}

std::vector<EscapeDifference> compareEscapes(std::vector<PlacedEscape> original, std::vector<PlacedEscape> translated) {
    std::vector<KeyedEscape> originals = keyed(std::move(original));
    std::vector<KeyedEscape> translations = keyed(std::move(translated));
    takePairs(originals, translations, [](const KeyedEscape& escape) { return std::string_view(escape.meaning); });
    std::vector<EscapeDifference> differences = takePairs(
        originals, translations, [](const KeyedEscape& escape) { return std::string_view(escape.meaning).substr(0, 1); });
    const auto others = takePairs(originals, translations, [](const KeyedEscape&) { return std::string_view(); });
    differences.insert(differences.end(), others.begin(), others.end());
    for (const KeyedEscape& missing : originals) differences.push_back({missing.placed, std::nullopt});
    for (const KeyedEscape& added : translations) differences.push_back({std::nullopt, added.placed});
    return outermost(std::move(differences));
}

}  // namespace quillfold::check
