#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/quillfold-check/core/encoding/code_page_table.hpp"
#include "tools/quillfold-check/core/encoding/east_asian_width.hpp"  // isCombiningMark, for the users of the code pages

namespace quillfold::check {

// One character of a text as it is shown: its bytes in the text, its UTF-8 form and the
// columns it takes on a terminal.
struct ShownCharacter {
    std::size_t offset = 0;  // of its first byte
    std::size_t length = 1;  // in bytes
    std::string utf8;
    std::size_t width = 1;
};

// The characters of a code page that take more than two bytes: the three-byte ones of EUC-JP,
// the four-byte ones of GB18030 (po_charsets.cpp).
class LongerCharacters {
public:
    struct Read {
        std::size_t length = 0;  // 0: its bytes are no character (or `text` ends inside it)
        std::optional<char32_t> codePoint;
    };
    virtual ~LongerCharacters() = default;
    // The character at the start of `text`, when its first bytes begin one of more than two bytes.
    [[nodiscard]] virtual std::optional<Read> read(std::string_view text) const = 0;
};

// A code page of the game's texts or of a PO file: how to cut its bytes into characters, what
// each stands for, and how to show them. Both builds know the same names (encodingNames) and
// give them the same meaning: single-byte code pages, Windows' double-byte ones with their
// extensions (shift_jis is code page 932, gbk 936, big5 950, euc-kr 949), and UTF-8. Each
// code page is read once into a table of code points: natively from iconv's table of the
// same name (CP932, not SHIFT_JIS), on Windows from the system's code page. The charsets that
// only PO files use are in po_charsets.hpp.
class TextEncoding {
public:
    // Null for a name the table does not hold.
    static std::unique_ptr<TextEncoding> named(std::string_view name);
    // The canonical name of `name`, or nothing.
    static std::optional<std::string> canonicalName(std::string_view name);
    // A code page made of `table`, and of `longer` for its characters of more than two bytes.
    // `bytesKeptIn` names a code page whose characters include all of this one's in the same
    // bytes, into which iconv copies them as they are (GB 2312 into GBK).
    static std::unique_ptr<TextEncoding> fromTable(std::string name, CharacterTable table,
                                                   std::unique_ptr<const LongerCharacters> longer = nullptr,
                                                   std::string bytesKeptIn = {});

    TextEncoding(const TextEncoding&) = delete;
    TextEncoding& operator=(const TextEncoding&) = delete;
    ~TextEncoding();

    // The canonical name, such as "windows-1252" or "shift_jis".
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool isUtf8() const { return utf8_; }
    // Whether a text of this code page converts into `target` by keeping its bytes.
    [[nodiscard]] bool keepsBytesIn(const TextEncoding& target) const {
        return target.name_ == name_ || (!bytesKeptIn_.empty() && target.name_ == bytesKeptIn_);
    }
    // True for the first byte of a character of more than one byte of a multi-byte code page.
    [[nodiscard]] bool isLeadByte(unsigned char byte) const { return table_.lead[byte]; }
    // Its one- and two-byte characters (none for UTF-8).
    [[nodiscard]] const CharacterTable& table() const { return table_; }

    // The length of the character at the start of `text`, or 0 when its bytes are no
    // character of the code page (also when `text` ends inside one).
    [[nodiscard]] std::size_t characterLength(std::string_view text) const;
    // The code point of the character `bytes` (one character), or nothing.
    [[nodiscard]] std::optional<char32_t> decode(std::string_view bytes) const;
    // Appends the form of `codePoint` in this code page; false when it has none.
    bool encode(char32_t codePoint, std::string& out) const;

    // The characters of `text`. A byte that is no character of the code page (or one the code
    // page leaves undefined), a control byte and a lead byte without its second byte are
    // shown as \xNN.
    [[nodiscard]] std::vector<ShownCharacter> characters(std::string_view text) const;
    [[nodiscard]] std::string toUtf8(std::string_view text) const;
    // The same, its control bytes (a PO string's line feeds) kept as they are: text to be read
    // back and edited, not printed.
    [[nodiscard]] std::string toUtf8Text(std::string_view text) const;
    // The text in this code page, or nothing when a character has no form in it.
    [[nodiscard]] std::optional<std::string> fromUtf8(std::string_view utf8) const;

private:
    static constexpr char32_t none = CharacterTable::none;
    TextEncoding() = default;

    std::string name_;
    std::string bytesKeptIn_;
    bool utf8_ = false;
    CharacterTable table_;
    std::unique_ptr<const LongerCharacters> longer_;
    std::unordered_map<char32_t, std::uint16_t> reverse_;  // code point: one byte, or lead * 256 + trail
    std::unordered_map<char32_t, std::string_view> spelled_;  // code point: a letter and its marks
};

// A charset's name as names are compared: lower case, without '-', '_', '.' and blanks.
std::string normalisedName(std::string_view name);

// The names of the table, canonical first, one code page a line: for --help and the README.
std::string encodingNames();

// The code point of the UTF-8 sequence at the start of `text` and its length; length 0 when
// the bytes there are no well-formed sequence.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t codePoint);


// The UTF-8 form of one of the module's fixed texts, which are Windows-1252 whatever the game's
// code page: their guillemets 0xBB and 0xAB become two bytes each.
std::string fixedTextToUtf8(std::string_view windows1252Text);

}  // namespace quillfold::check
