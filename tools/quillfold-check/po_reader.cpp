/*
 * Decodes a PO file into entries, handing over each string byte together with the place it was
 * written. The file is cut into lines and walked once: a line is blank, a comment, a keyword with
 * its string, or a string that continues the field before it. target_ carries that field from line
 * to line, while entry_ gathers fields until the next entry, a comment after a translation, or the
 * end of the file closes it. Problems are collected beside the entries, and reading goes on with
 * the next line.
 */
#include "tools/quillfold-check/po_reader.hpp"

#include <charconv>

namespace quillfold::check {
namespace {

// '\r' counts as blank because fileLines leaves one at the end of a last line that has no line
// feed; readString would otherwise report it as text after the closing quote.
bool isBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\f' || byte == '\v'; }
bool isOctal(char byte) { return byte >= '0' && byte <= '7'; }

int hexValue(char byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

// The byte a one-letter C escape stands for, or -1.
int simpleEscape(char letter) {
    switch (letter) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'a': return '\a';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'v': return '\v';
        case '\\': return '\\';
        case '"': return '"';
        case '\'': return '\'';
        case '?': return '?';
        default: return -1;
    }
}

// Good for one parse() call, which moves the result out. The lines are views into the caller's
// file, so its bytes must stay alive until parse() returns.
class PoParser {
public:
    explicit PoParser(std::string_view file) : lines_(fileLines(file)) {}

    PoFile parse() {
        for (std::size_t index = 0; index < lines_.size(); ++index) parseLine(index + 1, lines_[index]);
        // An entry is stored when something closes it, so the last one needs this call, and
        // readCharset must come after it to see a file that holds nothing but the header.
        finishEntry();
        readCharset();
        return std::move(result_);
    }

private:
    enum class Target { none, context, original, originalPlural, translation };

    void problem(std::size_t line, std::size_t column, std::string message) {
        result_.problems.push_back({{line, column}, std::move(message)});
    }

    void parseLine(std::size_t lineNumber, std::string_view line) {
        std::size_t column = 0;
        while (column < line.size() && isBlank(line[column])) ++column;
        // A blank line leaves target_ alone: a string after it still continues the same field.
        if (column == line.size()) return;
        if (line[column] == '#') {
            comment(line.substr(column));
            return;
        }
        if (line[column] == '"') {
            SourceText* const into = targetText();
            if (into == nullptr) {
                problem(lineNumber, column, "a string with no keyword before it");
                return;
            }
            readString(lineNumber, line, column, *into);
            return;
        }
        keyword(lineNumber, line, column);
    }

    void comment(std::string_view line) {
        // A comment after a msgstr belongs to the next entry, so the current one is closed before
        // the fuzzy flag is noted. Between msgctxt, msgid and msgstr the entry stays open, but a
        // bare string after the comment is reported, as target_ is none.
        if (started_ && !entry_.translations.empty()) finishEntry();
        target_ = Target::none;
        if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string_view::npos) pendingFuzzy_ = true;
    }

    void keyword(std::size_t lineNumber, std::string_view line, std::size_t column) {
        target_ = Target::none;  // a string after a line that cannot be read belongs to nothing
        std::size_t end = column;
        while (end < line.size() && ((line[end] >= 'a' && line[end] <= 'z') || line[end] == '_')) ++end;
        const std::string_view word = line.substr(column, end - column);
        std::size_t pluralIndex = 0;
        bool indexed = false;
        if (end < line.size() && line[end] == '[') {
            const char* const first = line.data() + end + 1;
            const auto [last, error] = std::from_chars(first, line.data() + line.size(), pluralIndex);
            const std::size_t close = static_cast<std::size_t>(last - line.data());
            // from_chars fails on a missing number, a sign or an overflow. The limit of 99 also
            // bounds the resize in startField, so that a huge index cannot ask for a huge vector.
            if (error != std::errc() || close >= line.size() || line[close] != ']' || pluralIndex > 99) {
                problem(lineNumber, end, "a plural index is a number from 0 to 99 in brackets");
                return;
            }
            indexed = true;
            end = close + 1;
        }
        std::size_t quote = end;
        while (quote < line.size() && isBlank(line[quote])) ++quote;
        // At least one blank must stand between the keyword, or its index, and the quote: msgid"a"
        // is reported.
        if (quote == end || quote >= line.size() || line[quote] != '"') {
            problem(lineNumber, column, "expected a keyword followed by a string");
            return;
        }
        SourceText* const into = startField(lineNumber, word, indexed, pluralIndex);
        if (into == nullptr) {
            problem(lineNumber, column, "unknown keyword '" + std::string(word) + "'");
            return;
        }
        readString(lineNumber, line, quote, *into);
    }

    // Opens the field that `word` names and returns it emptied, or null when the keyword is
    // unknown or comes before any entry was started. startEntry has to run before target_ is set,
    // because finishEntry puts it back to none.
    SourceText* startField(std::size_t lineNumber, std::string_view word, bool indexed, std::size_t pluralIndex) {
        if (word == "msgctxt" && !indexed) {
            startEntry(lineNumber);
            target_ = Target::context;
            entry_.context.emplace();
        } else if (word == "msgid" && !indexed) {
            // After a msgctxt the entry is already open and still lacks its msgid, so this msgid
            // joins it; otherwise it begins a new one.
            if (!started_ || hasOriginal_) startEntry(lineNumber);
            hasOriginal_ = true;
            target_ = Target::original;
        } else if (word == "msgid_plural" && !indexed && started_) {
            target_ = Target::originalPlural;
            entry_.originalPlural.emplace();
        } else if (word == "msgstr" && started_) {
            // Indices may skip or come in any order: msgstr[2] alone makes three translations, the
            // first two empty. A plain msgstr has index 0.
            if (entry_.translations.size() <= pluralIndex) entry_.translations.resize(pluralIndex + 1);
            target_ = Target::translation;
            translationIndex_ = pluralIndex;
        } else {
            return nullptr;
        }
        SourceText* const into = targetText();
        // A field given twice in one entry keeps its last string instead of joining both.
        into->text.clear();
        into->positions.clear();
        return into;
    }

    // Looked up afresh for each line, since growing the translations may move them. The optionals
    // can be dereferenced because startField fills them when it sets the target.
    SourceText* targetText() {
        switch (target_) {
            case Target::context: return &*entry_.context;
            case Target::original: return &entry_.original;
            case Target::originalPlural: return &*entry_.originalPlural;
            case Target::translation: return &entry_.translations[translationIndex_];
            case Target::none: return nullptr;
        }
        return nullptr;
    }

    void startEntry(std::size_t lineNumber) {
        finishEntry();
        started_ = true;
        entry_.line = lineNumber;
        entry_.fuzzy = pendingFuzzy_;
        pendingFuzzy_ = false;
    }

    // Stores the open entry, or reports it when it has a msgctxt but no msgid, then resets the
    // state. Does no harm when no entry is open. pendingFuzzy_ is left as it is, for startEntry to
    // hand over.
    void finishEntry() {
        if (started_) {
            if (hasOriginal_) {
                result_.entries.push_back(std::move(entry_));
            } else {
                problem(entry_.line, 0, "an entry without msgid");
            }
        }
        entry_ = PoEntry{};
        started_ = false;
        hasOriginal_ = false;
        target_ = Target::none;
    }

    // Reads the string whose opening quote is at `quote`, appending its bytes to `into`.
    void readString(std::size_t lineNumber, std::string_view line, std::size_t quote, SourceText& into) {
        // While the field is empty its start moves on: with msgid "" on one line and "Hello" on
        // the next, the start is the H, not the empty string.
        if (into.positions.empty() && into.text.empty()) into.start = {lineNumber, quote + 1};
        std::size_t at = quote + 1;
        while (at < line.size() && line[at] != '"') {
            const SourcePosition position{lineNumber, at};
            if (line[at] != '\\') {
                into.append(line[at++], position);
                continue;
            }
            // The rest of the line is given up after a bad escape, but the bytes read before it
            // stay in the field.
            if (!readEscape(line, at, into, position)) return;
        }
        if (at >= line.size()) {
            problem(lineNumber, quote, "the string has no closing quote");
            return;
        }
        for (++at; at < line.size(); ++at) {
            if (!isBlank(line[at])) {
                problem(lineNumber, at, "text after the string's closing quote");
                return;
            }
        }
    }

    // A C escape at `at`: appends its byte and moves past it, or reports it.
    bool readEscape(std::string_view line, std::size_t& at, SourceText& into, SourcePosition position) {
        if (at + 1 >= line.size()) {
            problem(position.line, at, "the string has no closing quote");
            return false;
        }
        const char letter = line[at + 1];
        if (const int byte = simpleEscape(letter); byte >= 0) {
            into.append(static_cast<char>(byte), position);
            at += 2;
            return true;
        }
        if (isOctal(letter)) {
            int value = 0;
            std::size_t digits = at + 1;
            // At most three digits, as in C: \303 gives 3, 24, then 195. Three digits can reach
            // 511, so the value is cut to a byte below.
            for (; digits < line.size() && digits < at + 4 && isOctal(line[digits]); ++digits) {
                value = value * 8 + (line[digits] - '0');
            }
            into.append(static_cast<char>(value & 0xFF), position);
            at = digits;
            return true;
        }
        if (letter == 'x' && at + 2 < line.size() && hexValue(line[at + 2]) >= 0) {
            int value = hexValue(line[at + 2]);
            std::size_t digits = at + 3;
            // Takes at most two digits, so \x41B is the byte 65 followed by the letter B.
            if (digits < line.size() && hexValue(line[digits]) >= 0) value = value * 16 + hexValue(line[digits++]);
            into.append(static_cast<char>(value), position);
            at = digits;
            return true;
        }
        problem(position.line, at, "unknown escape sequence in the string (a backslash is written \\\\)");
        return false;
    }

    void readCharset() {
        for (const PoEntry& entry : result_.entries) {
            if (!entry.isHeader() || entry.translations.empty()) continue;
            const std::string& header = entry.translations.front().text;
            const std::size_t found = header.find("charset=");
            // The first header entry with a translation decides: if it names no charset the result
            // stays empty, and later entries are not searched.
            if (found == std::string::npos) return;
            const std::size_t start = found + 8;
            std::size_t end = start;
            while (end < header.size() && !isBlank(header[end]) && header[end] != '\n' && header[end] != ';') ++end;
            result_.charset = header.substr(start, end - start);
            return;
        }
    }

    std::vector<std::string_view> lines_;
    PoFile result_;
    PoEntry entry_;
    bool started_ = false;
    bool hasOriginal_ = false;
    bool pendingFuzzy_ = false;
    Target target_ = Target::none;
    std::size_t translationIndex_ = 0;
};

}  // namespace

PoFile readPoFile(std::string_view file) { return PoParser(file).parse(); }

}  // namespace quillfold::check
