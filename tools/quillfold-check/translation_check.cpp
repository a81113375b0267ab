#include "tools/quillfold-check/translation_check.hpp"

#include <algorithm>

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

// Removes from both lists the pairs that `match` accepts, in the order of the lists, and
// returns them.
template <typename Match>
std::vector<EscapeDifference> takePairs(std::vector<KeyedEscape>& original, std::vector<KeyedEscape>& translated,
                                        Match match) {
    std::vector<EscapeDifference> pairs;
    for (auto left = original.begin(); left != original.end();) {
        const auto right = std::find_if(translated.begin(), translated.end(),
                                        [&](const KeyedEscape& candidate) { return match(*left, candidate); });
        if (right == translated.end()) {
            ++left;
            continue;
        }
        pairs.push_back({left->placed, right->placed});
        translated.erase(right);
        left = original.erase(left);
    }
    return pairs;
}

}  // namespace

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

std::vector<EscapeDifference> compareEscapes(std::vector<PlacedEscape> original, std::vector<PlacedEscape> translated) {
    std::vector<KeyedEscape> originals = keyed(std::move(original));
    std::vector<KeyedEscape> translations = keyed(std::move(translated));
    takePairs(originals, translations,
              [](const KeyedEscape& left, const KeyedEscape& right) { return left.meaning == right.meaning; });

    std::vector<EscapeDifference> differences =
        takePairs(originals, translations, [](const KeyedEscape& left, const KeyedEscape& right) {
            return left.meaning.front() == right.meaning.front();
        });
    const auto others = takePairs(originals, translations, [](const KeyedEscape&, const KeyedEscape&) { return true; });
    differences.insert(differences.end(), others.begin(), others.end());
    for (const KeyedEscape& missing : originals) differences.push_back({missing.placed, std::nullopt});
    for (const KeyedEscape& added : translations) differences.push_back({std::nullopt, added.placed});
    return differences;
}

}  // namespace quillfold::check
