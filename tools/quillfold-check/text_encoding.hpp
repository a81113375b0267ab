#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillfold::check {

// One character of a text as it is shown: its bytes in the text, its UTF-8 form and the
// columns it takes on a terminal.
struct ShownCharacter {
    std::size_t offset = 0;  // of its first byte
    std::size_t length = 1;  // in bytes
    std::string utf8;
    std::size_t width = 1;
};

// A code page of the game's texts: how to cut its bytes into characters and show them. Single
// and double-byte code pages are supported, and UTF-8 for files written in it. Natively the
// system's iconv converts; on Windows, the system's code page tables.
class TextEncoding {
public:
    // Null when the system knows no code page of that name.
    static std::unique_ptr<TextEncoding> named(std::string_view name);

    TextEncoding(const TextEncoding&) = delete;
    TextEncoding& operator=(const TextEncoding&) = delete;
    ~TextEncoding();

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool isUtf8() const { return utf8_; }
    // True for the first byte of a two-byte character of a double-byte code page.
    [[nodiscard]] bool isLeadByte(unsigned char byte) const { return leadBytes_[byte]; }

    // The characters of `text`. A byte that is no character of the code page, a control byte
    // and a lead byte without its second byte are shown as \xNN.
    [[nodiscard]] std::vector<ShownCharacter> characters(std::string_view text) const;
    [[nodiscard]] std::string toUtf8(std::string_view text) const;
    // The text in this code page, or nothing when a character has no form in it.
    [[nodiscard]] std::optional<std::string> fromUtf8(std::string_view utf8) const;

private:
    struct Converter;
    TextEncoding(std::string name, std::unique_ptr<Converter> converter);

    std::string name_;
    std::unique_ptr<Converter> converter_;
    bool utf8_ = false;
    std::array<bool, 256> leadBytes_{};
};

// The UTF-8 form of one of the module's fixed texts, which are Windows-1252 whatever the game's
// code page: their guillemets 0xBB and 0xAB become two bytes each.
std::string fixedTextToUtf8(std::string_view windows1252Text);

}  // namespace quillfold::check
