#include "tools/quillfold-check/translation_check.hpp"

#include <algorithm>

namespace quillfold::check {
namespace {

bool before(const PlacedEscape& left, const PlacedEscape& right) {
    return left.line != right.line ? left.line < right.line : left.escape.column < right.escape.column;
}

// Removes from both lists the pairs that `match` accepts, in the order of the lists, and
// returns them.
template <typename Match>
std::vector<EscapeDifference> takePairs(std::vector<PlacedEscape>& original, std::vector<PlacedEscape>& translated,
                                        Match match) {
    std::vector<EscapeDifference> pairs;
    for (auto left = original.begin(); left != original.end();) {
        const auto right = std::find_if(translated.begin(), translated.end(),
                                        [&](const PlacedEscape& candidate) { return match(*left, candidate); });
        if (right == translated.end()) {
            ++left;
            continue;
        }
        pairs.push_back({*left, *right});
        translated.erase(right);
        left = original.erase(left);
    }
    return pairs;
}

}  // namespace

std::vector<EscapeDifference> compareEscapes(std::vector<PlacedEscape> original, std::vector<PlacedEscape> translated) {
    std::sort(original.begin(), original.end(), before);
    std::sort(translated.begin(), translated.end(), before);
    takePairs(original, translated,
              [](const PlacedEscape& left, const PlacedEscape& right) { return left.escape.key == right.escape.key; });

    std::vector<EscapeDifference> differences =
        takePairs(original, translated, [](const PlacedEscape& left, const PlacedEscape& right) {
            return left.escape.key.front() == right.escape.key.front();
        });
    const auto others = takePairs(original, translated, [](const PlacedEscape&, const PlacedEscape&) { return true; });
    differences.insert(differences.end(), others.begin(), others.end());
    for (const PlacedEscape& missing : original) differences.push_back({missing, std::nullopt});
    for (const PlacedEscape& added : translated) differences.push_back({std::nullopt, added});
    return differences;
}

}  // namespace quillfold::check
