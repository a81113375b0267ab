/*
 * Cuts game text into characters and converts it between its code page and UTF-8, using the code
 * page tables on Windows and iconv elsewhere. The factory opens a converter, gives null for a name
 * it cannot use, and then fills the lead byte table that the cutting of characters depends on.
 * Decoding goes character by character and falls back to a \xNN form, so it has a result for any
 * input, while encoding takes the whole text or gives nothing. With iconv the const methods share
 * one descriptor, which carries conversion state, so an object serves one thread at a time.
 */
#include "tools/quillfold-check/text_encoding.hpp"

#include <cstdio>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace quillfold::check {
namespace {

// Lets spellings of one name compare equal: "UTF-8", "utf_8" and "UTF8" all become "utf8", and
// "Windows-1252" becomes "windows1252". Letters are lowered by their ASCII range, so the locale
// has no say; other bytes, spaces included, are kept.
std::string normalisedName(std::string_view name) {
    std::string normalised;
    for (const char byte : name) {
        if (byte == '-' || byte == '_') continue;
        normalised += (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte;
    }
    return normalised;
}

// The result is four characters long, such as \x1F, and characters() counts on that for its width
// of 4. The byte has to be unsigned: a negative char would be sign-extended and print as eight
// digits.
std::string hexByte(unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
    return hex;
}

// Surrogates and values above 0x10FFFF are not refused here. The caller, fixedTextToUtf8(), passes
// single bytes, so it needs just the first two branches: 0xBB gives 0xC2 (0xC0 | 2) and 0xBB (0x80
// | 0x3B).
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The code point of the UTF-8 sequence at the start of `text` and its length; length 0 when
// the bytes there are no well-formed sequence.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view text) {
    // The text must hold at least one byte; callers test for the end first.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    if (lead < 0x80) return {lead, 1};
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII, and 0x80
    // to 0xBF because they continue a sequence. Leads above 0xF4 would pass 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return {0, 0};
    }
    if (text.size() < length) return {0, 0};
    for (std::size_t index = 1; index < length; ++index) {
        const auto next = static_cast<unsigned char>(text[index]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        // Each continuation byte adds six bits: for E2 82 AC the value goes from 0x2 over 0x82 to
        // 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // Two-byte forms need no test, as their leads start at 0xC2. E0 80 80 would give 0 and is
    // overlong; F4 90 80 80 would give 0x110000 and is out of range.
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    if (overlong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {0, 0};
    return {codePoint, length};
}

// East Asian wide and full-width characters take two terminal columns.
std::size_t terminalWidth(char32_t codePoint) {
    // Half-width kana such as U+FF71 lie just past the range that ends at 0xFF60 and so take one
    // column. Combining marks outside these ranges count as one column too.
    const bool wide = (codePoint >= 0x1100 && codePoint <= 0x115F) || (codePoint >= 0x2E80 && codePoint <= 0xA4CF) ||
                      (codePoint >= 0xAC00 && codePoint <= 0xD7A3) || (codePoint >= 0xF900 && codePoint <= 0xFAFF) ||
                      (codePoint >= 0xFE30 && codePoint <= 0xFE4F) || (codePoint >= 0xFF00 && codePoint <= 0xFF60) ||
                      (codePoint >= 0xFFE0 && codePoint <= 0xFFE6) || codePoint >= 0x20000;
    return wide ? 2 : 1;
}

std::size_t terminalWidth(std::string_view utf8) {
    std::size_t width = 0;
    while (!utf8.empty()) {
        const auto [codePoint, length] = decodeUtf8(utf8);
        // What follows a malformed sequence is not decoded any more; each remaining byte counts as
        // one column.
        if (length == 0) return width + utf8.size();
        width += terminalWidth(codePoint);
        utf8.remove_prefix(length);
    }
    return width;
}

// A tab passes as an ordinary character of width 1. Bytes from 0x80 up are not judged here, since
// their meaning depends on the code page.
bool isControlByte(unsigned char byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F; }

#ifdef _WIN32
// Windows knows code pages by number: a number itself, cpNNN, windows-NNN, or a common name.
std::optional<UINT> codePageNumber(const std::string& normalised) {
    struct Alias {
        const char* name;
        UINT codePage;
    };
    // The names are compared with the output of normalisedName(), so a new entry must be in small
    // letters without hyphens or underscores.
    static constexpr Alias aliases[] = {
        {"shiftjis", 932}, {"sjis", 932},      {"mskanji", 932},    {"gbk", 936},       {"gb2312", 936},
        {"euckr", 949},    {"uhc", 949},       {"big5", 950},       {"utf8", 65001},    {"iso88591", 28591},
        {"latin1", 28591}, {"usascii", 20127}, {"ascii", 20127},
    };
    for (const Alias& alias : aliases) {
        if (normalised == alias.name) return alias.codePage;
    }
    std::string digits = normalised;
    // At most one prefix is taken off, so "windows1252", "cp1252" and "1252" all leave "1252".
    for (const char* prefix : {"windows", "cp", "ibm"}) {
        if (digits.rfind(prefix, 0) == 0) {
            digits.erase(0, std::string_view(prefix).size());
            break;
        }
    }
    // These tests keep std::stoul from throwing: it gets one to five digits and nothing else.
    // Whether the system has such a code page is left to named().
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return static_cast<UINT>(std::stoul(digits));
}
#endif

}  // namespace

#ifdef _WIN32

// Both directions go through UTF-16, and each step calls the system twice: once for the length,
// once to fill a buffer of that length.
struct TextEncoding::Converter {
    UINT codePage = 0;

    std::optional<std::string> toUtf8(std::string_view bytes) const {
        // The system call treats a length of zero as an error, so empty input is answered before
        // it.
        if (bytes.empty()) return std::string();
        const int size = static_cast<int>(bytes.size());
        // With MB_ERR_INVALID_CHARS an invalid sequence fails instead of turning into a
        // replacement character; characters() needs that failure to show the byte as \xNN.
        const int wideLength = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
        if (wideLength <= 0) return std::nullopt;
        std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), wideLength);
        return wideTo(CP_UTF8, wide);
    }

    std::optional<std::string> fromUtf8(std::string_view utf8) const {
        if (utf8.empty()) return std::string();
        const int size = static_cast<int>(utf8.size());
        const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
        if (wideLength <= 0) return std::nullopt;
        std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), wideLength);
        return wideTo(codePage, wide);
    }

    static std::optional<std::string> wideTo(UINT target, const std::wstring& wide) {
        const int wideLength = static_cast<int>(wide.size());
        BOOL usedDefault = FALSE;
        // UTF-8 takes neither flags nor a default character; every code point has a form in it.
        const bool exact = target != CP_UTF8;
        // Without this flag the system would put a similar character in place of one the code page
        // lacks, and would not report it. With it, such a character becomes the default one and
        // sets usedDefault, which makes the result empty.
        const DWORD flags = exact ? WC_NO_BEST_FIT_CHARS : 0;
        BOOL* const defaultUsed = exact ? &usedDefault : nullptr;
        const int length = WideCharToMultiByte(target, flags, wide.data(), wideLength, nullptr, 0, nullptr, defaultUsed);
        if (length <= 0 || usedDefault) return std::nullopt;
        std::string out(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(target, flags, wide.data(), wideLength, out.data(), length, nullptr, defaultUsed);
        return out;
    }
};

std::unique_ptr<TextEncoding> TextEncoding::named(std::string_view name) {
    const std::optional<UINT> codePage = codePageNumber(normalisedName(name));
    if (!codePage || !IsValidCodePage(*codePage)) return nullptr;
    auto converter = std::make_unique<Converter>();
    converter->codePage = *codePage;
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<TextEncoding> encoding(new TextEncoding(std::string(name), std::move(converter)));
    // For UTF-8 the table stays all false, because characters() finds the length by decoding.
    // Bytes below 0x80 stay false for every code page.
    if (!encoding->utf8_) {
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            encoding->leadBytes_[byte] = IsDBCSLeadByteEx(*codePage, static_cast<BYTE>(byte)) != 0;
        }
    }
    return encoding;
}

#else

// Owns two descriptors, where -1 means not open. The destructor tests each by itself, so named()
// may give up after just one of them opened. A copy would close them twice.
struct TextEncoding::Converter {
    iconv_t toUtf8Descriptor = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUtf8Descriptor = reinterpret_cast<iconv_t>(-1);

    ~Converter() {
        if (toUtf8Descriptor != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf8Descriptor);
        if (fromUtf8Descriptor != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUtf8Descriptor);
    }

    // Converts all of `bytes`, or gives nothing; `incomplete` tells an input that ends inside
    // a character from one that holds no character at all.
    static std::optional<std::string> convert(iconv_t descriptor, std::string_view bytes, bool* incomplete = nullptr) {
        // Puts the descriptor back into its initial state, since an earlier conversion, above all
        // a failed one, may have left a shift state behind.
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        std::string in(bytes);
        // The room is four bytes for each input byte and 16 more, so two bytes get 24. Should that
        // not suffice, iconv reports an error and the result is empty.
        std::string out(bytes.size() * 4 + 16, '\0');
        char* inPointer = in.data();
        std::size_t inLeft = in.size();
        char* outPointer = out.data();
        std::size_t outLeft = out.size();
        if (iconv(descriptor, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) {
            // EINVAL is iconv's code for input that stops inside a character; an invalid sequence
            // gives EILSEQ. errno must be read before another call can change it.
            if (incomplete != nullptr) *incomplete = errno == EINVAL;
            return std::nullopt;
        }
        // outLeft is the room left over: two bytes that became three of UTF-8 leave 21 of 24.
        out.resize(out.size() - outLeft);
        return out;
    }

    std::optional<std::string> toUtf8(std::string_view bytes) const { return convert(toUtf8Descriptor, bytes); }
    std::optional<std::string> fromUtf8(std::string_view utf8) const { return convert(fromUtf8Descriptor, utf8); }
};

std::unique_ptr<TextEncoding> TextEncoding::named(std::string_view name) {
    // iconv_open needs a terminated string, which a string_view does not promise.
    const std::string nameText(name);
    auto converter = std::make_unique<Converter>();
    converter->toUtf8Descriptor = iconv_open("UTF-8", nameText.c_str());
    converter->fromUtf8Descriptor = iconv_open(nameText.c_str(), "UTF-8");
    const auto failed = reinterpret_cast<iconv_t>(-1);
    if (name.empty() || converter->toUtf8Descriptor == failed || converter->fromUtf8Descriptor == failed) {
        return nullptr;
    }
    std::unique_ptr<TextEncoding> encoding(new TextEncoding(nameText, std::move(converter)));
    if (!encoding->utf8_) {
        // A lead byte is one that iconv finds incomplete on its own.
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            const char single = static_cast<char>(byte);
            bool incomplete = false;
            // The converter has been moved into the encoding, hence the way through it. In
            // Shift_JIS 0x81 alone is incomplete and so a lead byte, while 0xB1 converts by itself
            // to a half-width kana.
            Converter::convert(encoding->converter_->toUtf8Descriptor, std::string_view(&single, 1), &incomplete);
            encoding->leadBytes_[byte] = incomplete;
        }
    }
    return encoding;
}

#endif

// The UTF-8 test reads the member name_, as the parameter has been moved from by then. This rests
// on name_ being declared before utf8_.
TextEncoding::TextEncoding(std::string name, std::unique_ptr<Converter> converter)
    : name_(std::move(name)), converter_(std::move(converter)), utf8_(normalisedName(name_) == "utf8") {}

// Stands here because unique_ptr can delete a Converter only where that type is complete.
TextEncoding::~TextEncoding() = default;

// Each pass takes at least one byte, and the results cover the text without gaps. In Shift_JIS the
// bytes 41 82 A0 give a character at offset 0 of length and width 1, then one at offset 1 of
// length and width 2.
std::vector<ShownCharacter> TextEncoding::characters(std::string_view text) const {
    std::vector<ShownCharacter> shown;
    std::size_t offset = 0;
    const auto asHex = [&] {
        const auto byte = static_cast<unsigned char>(text[offset]);
        shown.push_back({offset, 1, hexByte(byte), 4});
        ++offset;
    };
    while (offset < text.size()) {
        const auto byte = static_cast<unsigned char>(text[offset]);
        if (isControlByte(byte)) {
            asHex();
            continue;
        }
        if (byte < 0x80) {
            shown.push_back({offset, 1, std::string(1, static_cast<char>(byte)), 1});
            ++offset;
            continue;
        }
        if (utf8_) {
            const auto [codePoint, length] = decodeUtf8(text.substr(offset));
            // Only the first byte is given up, so that reading resumes at the next: C3 41 is shown
            // as \xC3 and then A.
            if (length == 0) {
                asHex();
                continue;
            }
            shown.push_back({offset, length, std::string(text.substr(offset, length)), terminalWidth(codePoint)});
            offset += length;
            continue;
        }
        const std::size_t length = isLeadByte(byte) ? 2 : 1;
        // A lead byte at the end of the text has no partner, and is not handed to the converter.
        const std::optional<std::string> utf8 =
            offset + length <= text.size() ? converter_->toUtf8(text.substr(offset, length)) : std::nullopt;
        // When a pair has no character, only its lead byte is shown in hex, and the second byte is
        // read again on its own.
        if (!utf8 || utf8->empty()) {
            asHex();
            continue;
        }
        // A two-byte character of a double-byte code page is a full-width one.
        shown.push_back({offset, length, *utf8, length == 2 ? 2 : terminalWidth(*utf8)});
        offset += length;
    }
    return shown;
}

std::string TextEncoding::toUtf8(std::string_view text) const {
    std::string out;
    for (const ShownCharacter& character : characters(text)) out += character.utf8;
    return out;
}

// UTF-8 is handed back as it is, without a test of its form. For other code pages one character
// without a form makes the whole result empty.
std::optional<std::string> TextEncoding::fromUtf8(std::string_view utf8) const {
    if (utf8_) return std::string(utf8);
    return converter_->fromUtf8(utf8);
}

// Takes each byte as the code point of the same number. Windows-1252 agrees with that from 0xA0 up
// but not from 0x80 to 0x9F, so a fixed text must keep clear of those.
std::string fixedTextToUtf8(std::string_view windows1252Text) {
    std::string out;
    for (const char byte : windows1252Text) appendUtf8(out, static_cast<unsigned char>(byte));
    return out;
}

}  // namespace quillfold::check
