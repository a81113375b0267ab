#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tools/quillfold-check/core/reading/po_reader.hpp"
#include "tools/quillfold-check/core/reading/source_text.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {

// The characters of a file that have no form in the game's code page: each is reported once.
struct Unrepresentable {
    std::size_t count = 0;
    SourcePosition first;
};
using UnrepresentableCharacters = std::map<char32_t, Unrepresentable>;

// A PO string in the game's code page, and the way back from its bytes to the file: the
// conversion is walked again for the place of a finding.
class PoText final : public TextLocator {
public:
    PoText(const PoString& string, const TextEncoding* from, const TextEncoding& game,
           UnrepresentableCharacters& unrepresentable);

    [[nodiscard]] SourcePosition positionOf(std::size_t offset) const override;
    [[nodiscard]] std::span<const ConvertedCharacter> convertedCharacters() const override { return converted_; }

    std::string text;  // in the game's code page

private:
    // Converts the string character by character into `out`, telling `visit` each
    // character's decoded offset, its code point when the game has no form for it, the length
    // of its game form, and whether it is a run of ASCII bytes, which stay as they are;
    // `visit` returns true to stop. The walk starts at the decoded offset `from`, which must
    // be the start of a character or of a run. The characters whose form reads otherwise go
    // into `converted`.
    template <typename Visit>
    void walkInto(std::string& out, std::vector<ConvertedCharacter>& converted, std::size_t from, Visit visit) const;

    const PoString& string_;
    const TextEncoding* from_;
    const TextEncoding& game_;
    bool convert_;
    std::vector<ConvertedCharacter> converted_;
    // Where the last place asked for was found (its decoded and its game offset): the findings
    // of a string come in order, so the next one is sought from there.
    mutable std::size_t cursorDecoded_ = 0;
    mutable std::size_t cursorGame_ = 0;
    // Places to resume from (a decoded and a game offset), about one every thousand bytes as
    // far as the string has been walked: a place before the cursor is sought from the nearest.
    mutable std::vector<std::pair<std::size_t, std::size_t>> checkpoints_{{0, 0}};
};

}  // namespace quillfold::check
