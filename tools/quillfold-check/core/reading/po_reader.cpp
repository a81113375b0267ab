#include "tools/quillfold-check/core/reading/po_reader.hpp"

#include <algorithm>
#include <charconv>

#include "tools/quillfold-check/core/encoding/po_charsets.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"

namespace quillfold::check {
namespace {

bool isBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\f' || byte == '\v'; }
bool isOctal(char byte) { return byte >= '0' && byte <= '7'; }
bool isWordByte(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '_';
}

// A byte as a finding names it: printable ASCII as it is, any other byte as \xNN, as the line
// under the finding shows a control byte.
std::string byteText(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x20 && value < 0x7F) return std::string(1, byte);
    constexpr char digits[] = "0123456789ABCDEF";
    return std::string("\\x") + digits[value >> 4] + digits[value & 0xF];
}

int hexValue(char byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

// The byte a one-letter C escape stands for, or -1: the ones gettext knows.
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
        default: return -1;
    }
}

// What one step through the inside of a string met.
enum class Step { character, escape, invalidCharacter, invalidEscape };

// Decodes the character or C escape at `at` of a string's inside, appending its bytes to
// `out`, and moves past it. The reader and the search for a place share it, so that both cut
// the string alike.
Step decodeStep(std::string_view raw, std::size_t& at, const TextEncoding* charset, std::string& out) {
    const char byte = raw[at];
    if (byte != '\\') {
        std::size_t length = 1;
        Step step = Step::character;
        if (charset != nullptr && static_cast<unsigned char>(byte) >= 0x80) {
            length = charset->characterLength(raw.substr(at));
            if (length == 0) {
                length = 1;
                step = Step::invalidCharacter;
            }
        }
        out.append(raw.substr(at, length));
        at += length;
        return step;
    }
    if (at + 1 >= raw.size()) {
        ++at;
        return Step::invalidEscape;
    }
    const char letter = raw[at + 1];
    if (const int value = simpleEscape(letter); value >= 0) {
        out += static_cast<char>(value);
        at += 2;
        return Step::escape;
    }
    if (isOctal(letter)) {
        int value = 0;
        std::size_t digit = at + 1;
        for (; digit < raw.size() && digit < at + 4 && isOctal(raw[digit]); ++digit) value = value * 8 + (raw[digit] - '0');
        out += static_cast<char>(value & 0xFF);
        at = digit;
        return Step::escape;
    }
    if (letter == 'x' && at + 2 < raw.size() && hexValue(raw[at + 2]) >= 0) {
        unsigned value = 0;
        std::size_t digit = at + 2;
        for (; digit < raw.size() && hexValue(raw[digit]) >= 0; ++digit) {
            value = (value * 16 + static_cast<unsigned>(hexValue(raw[digit]))) & 0xFFFFu;
        }
        out += static_cast<char>(value & 0xFF);
        at = digit;
        return Step::escape;
    }
    ++at;  // the backslash is dropped; the letter is read as it stands
    return Step::invalidEscape;
}

std::string headerField(std::string_view header, std::string_view key) {
    const std::size_t found = header.find(key);
    if (found == std::string_view::npos) return {};
    std::size_t start = found + key.size();
    while (start < header.size() && isBlank(header[start])) ++start;
    std::size_t end = start;
    while (end < header.size() && !isBlank(header[end]) && header[end] != '\n' && header[end] != ';') ++end;
    return std::string(header.substr(start, end - start));
}

}  // namespace

namespace {

constexpr std::size_t checkpointSpacing = 1024;

// The last of `checkpoints` (sorted by `decoded`, the first at the start) at or before `offset`.
template <typename Checkpoint, typename Decoded>
const Checkpoint& checkpointBefore(const std::vector<Checkpoint>& checkpoints, std::size_t offset, Decoded decoded) {
    const auto after = std::upper_bound(checkpoints.begin() + 1, checkpoints.end(), offset,
                                        [&](std::size_t sought, const Checkpoint& checkpoint) { return sought < decoded(checkpoint); });
    return *(after - 1);
}

}  // namespace

SourcePosition PoString::positionOf(std::size_t offset) const {
    if (pieces.empty()) return keyword;
    if (checkpoints_.empty()) checkpoints_.push_back({0, 0, pieces.front().offset});
    const Cursor& checkpoint =
        checkpointBefore(checkpoints_, offset, [](const Cursor& candidate) { return candidate.decoded; });
    if (cursor_.piece >= pieces.size() || offset < cursor_.decoded || checkpoint.decoded > cursor_.decoded) {
        cursor_ = checkpoint;
    }
    std::string scratch;
    for (std::size_t index = cursor_.piece; index < pieces.size(); ++index) {
        const Piece& piece = pieces[index];
        const std::size_t end = index + 1 < pieces.size() ? pieces[index + 1].offset : bytes.size();
        if (offset >= end && index + 1 < pieces.size()) continue;
        const bool resumed = index == cursor_.piece;
        std::size_t at = resumed ? cursor_.at : 0;
        std::size_t decoded = resumed ? cursor_.decoded : piece.offset;
        while (at < piece.raw.size()) {
            const std::size_t before = at;
            if (decoded >= checkpoints_.back().decoded + checkpointSpacing) checkpoints_.push_back({index, before, decoded});
            scratch.clear();
            decodeStep(piece.raw, at, charset.get(), scratch);
            if (offset < decoded + scratch.size()) {
                cursor_ = {index, before, decoded};
                return {piece.at.line, piece.at.column + before};
            }
            decoded += scratch.size();
        }
        return {piece.at.line, piece.at.column + piece.raw.size()};
    }
    return keyword;
}

struct PoReader::Lexer {
    enum class Kind { end, comment, keyword, open, close, number, string, other };
    struct Token {
        Kind kind = Kind::end;
        SourcePosition position;
        std::string_view text;  // a comment's or keyword's text
        std::size_t number = 0;
        bool obsolete = false;
    };

    enum class State { idle, afterContext, afterOriginal, afterPlural, inTranslation, inPluralForms };

    Lexer(PoReader& reader, std::string_view file) : reader_(reader), file_(file) {}

    PoReader& reader_;
    std::string_view file_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t lineStart_ = 0;
    bool obsoleteLine_ = false;
    bool started_ = false;
    bool loneCrReported_ = false;
    bool cp1255LetterReported_ = false;
    bool loneCrInCommentReported_ = false;
    std::optional<Token> pending_;
    std::vector<PoProblem>* problems_ = nullptr;

    // The entry being read.
    State state_ = State::idle;
    bool skipping_ = false;   // after a syntax error, up to the next msgctxt or msgid
    bool needString_ = false;  // a keyword was read, its first string not yet
    PoEntry entry_;
    bool entryObsolete_ = false;
    PoString* into_ = nullptr;
    std::size_t lastIndex_ = 0;
    bool pendingFuzzy_ = false;
    bool previousSeen_ = false;

    SourcePosition here() const { return {line_, at_ - lineStart_}; }

    void problem(SourcePosition position, Finding kind, std::string message,
                 PoProblem::Severity severity = PoProblem::Severity::error) {
        problems_->push_back({severity, position, kind, std::move(message)});
    }

    void begin() {
        started_ = true;
        if (file_.substr(0, 3) == "\xEF\xBB\xBF") {
            problem({1, 0}, Finding::poByteOrderMark,
                    tr("a byte order mark, at which msgfmt stops: save as UTF-8 without BOM"));
            at_ = 3;
        } else if (file_.substr(0, 2) == "\xFF\xFE" || file_.substr(0, 2) == "\xFE\xFF") {
            problem({1, 0}, Finding::poByteOrderMark, tr("the file is UTF-16, which gettext does not read; save it as UTF-8"));
            at_ = file_.size();
        }
    }

    // A CR without an LF after it, the line end of classic Mac OS, is no line end to gettext: it
    // reads it as a space, and a comment as running on to the next LF. Said once a file, at the
    // first: as an error where it swallows what follows into a comment, else as a warning.
    // True when it is such a CR.
    bool checkLoneCarriageReturn(std::size_t at, bool inComment) {
        if (at + 1 < file_.size() && file_[at + 1] == '\n') return false;
        if (at + 1 >= file_.size()) return true;  // the file's last byte: nothing follows it
        bool& reported = inComment ? loneCrInCommentReported_ : loneCrReported_;
        if (reported) return true;
        reported = true;
        const SourcePosition position{line_, at - lineStart_};
        if (inComment) {
            problem(position, Finding::poCrLineEnd,
                    tr("a CR alone: this comment runs on over the next entries; save with CR LF"));
        } else {
            problem(position, Finding::poCrLineEnd,
                    tr("a CR alone ends this line, a space to gettext: save with CR LF line ends"),
                    PoProblem::Severity::warning);
        }
        return true;
    }

    void newLine() {
        ++line_;
        lineStart_ = at_;
        obsoleteLine_ = false;
    }

    Token lex() {
        while (at_ < file_.size()) {
            const char byte = file_[at_];
            if (byte == '\n') {
                ++at_;
                newLine();
                continue;
            }
            if (isBlank(byte)) {
                if (byte == '\r') checkLoneCarriageReturn(at_, false);
                ++at_;
                continue;
            }
            Token token;
            token.position = here();
            token.obsolete = obsoleteLine_;
            if (byte == '#') {
                if (at_ + 1 < file_.size() && file_[at_ + 1] == '~' &&
                    !(at_ + 2 < file_.size() && file_[at_ + 2] == '|')) {
                    at_ += 2;  // an obsolete entry's line: read as tokens
                    obsoleteLine_ = true;
                    continue;
                }
                const std::size_t end = file_.find('\n', at_);
                token.kind = Kind::comment;
                token.text = file_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
                for (std::size_t cr = token.text.find('\r'); cr != std::string_view::npos; cr = token.text.find('\r', cr + 1)) {
                    if (checkLoneCarriageReturn(at_ + cr, true)) break;
                }
                at_ += token.text.size();
                return token;
            }
            if (byte == '"') {
                token.kind = Kind::string;
                return token;  // its inside is read by readString, in the charset known by then
            }
            if (byte == '[' || byte == ']') {
                token.kind = byte == '[' ? Kind::open : Kind::close;
                ++at_;
                return token;
            }
            if (byte >= '0' && byte <= '9') {
                std::size_t end = at_;
                while (end < file_.size() && isWordByte(file_[end])) ++end;
                token.kind = Kind::number;
                token.text = file_.substr(at_, end - at_);
                const auto [last, error] = std::from_chars(file_.data() + at_, file_.data() + end, token.number);
                if (error != std::errc() || last != file_.data() + end) token.kind = Kind::other;
                at_ = end;
                return token;
            }
            if (isWordByte(byte)) {
                std::size_t end = at_;
                while (end < file_.size() && isWordByte(file_[end])) ++end;
                token.kind = Kind::keyword;
                token.text = file_.substr(at_, end - at_);
                at_ = end;
                return token;
            }
            token.kind = Kind::other;
            ++at_;
            return token;
        }
        Token end;
        end.position = here();
        return end;
    }

    // Reads the string whose opening quote is at the lexer's place, appending it to `into`
    // (or dropping it).
    void readString(PoString* into) {
        const SourcePosition quote = here();
        ++at_;
        const std::size_t start = at_;
        const TextEncoding* const charset = reader_.cutIn_.get();
        // Decoded straight into the string it belongs to. (Reserving the raw piece's size for it
        // raised the peak memory of the .exe under Wine, whose heap then fragments.)
        if (into == nullptr) dropped_.clear();
        std::string& bytes = into != nullptr ? into->bytes : dropped_;
        const std::size_t offset = bytes.size();
        std::size_t end = start;
        // Find the closing quote by characters of the charset, reporting what cannot be read.
        std::size_t at = 0;
        const std::size_t lineEnd = file_.find('\n', start);
        std::string_view rest =
            file_.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
        // The CR of a CR LF belongs to the line break, not to a string left open before it.
        if (lineEnd != std::string_view::npos && rest.ends_with('\r')) rest.remove_suffix(1);
        bool closed = false;
        while (at < rest.size()) {
            const std::size_t run = plainRunEnd(rest, at, charset);
            bytes.append(rest.substr(at, run - at));
            at = run;
            if (at >= rest.size()) break;
            if (rest[at] == '"') {
                closed = true;
                break;
            }
            const std::size_t before = at;
            const Step step = decodeStep(rest, at, charset, bytes);
            if (step == Step::invalidCharacter) {
                problem({line_, start - lineStart_ + before}, Finding::poEncoding,
                        (reader_.charsetName_.empty()
                             ? trf("invalid multibyte sequence: the byte %1$s is no character of the charset",
                                   {hexText(rest[before])})
                             : trf("invalid multibyte sequence: the byte %1$s is no character of %2$s",
                                   {hexText(rest[before]), reader_.charsetName_})) +
                            widerHint(rest.substr(before)));
            } else if (step == Step::invalidEscape) {
                problem({line_, start - lineStart_ + before}, Finding::poEncoding,
                        tr("invalid control sequence: to put a backslash into the text, write \\\\"));
            } else if (step == Step::escape) {
                noteGettextEscapeBeforeBracket(rest, before, at, {line_, start - lineStart_ + before});
            }
        }
        end = start + at;
        noteCp1255Letter(rest.substr(0, at), start);
        if (!closed) {
            problem(quote, Finding::poSyntax,
                    lineEnd == std::string_view::npos && start + at >= file_.size()
                        ? tr("end-of-file within string: the string has no closing quote")
                        : tr("end-of-line within string: the string has no closing quote"));
            at_ = end;
        } else {
            at_ = end + 1;
        }
        if (into == nullptr) return;
        into->pieces.push_back({file_.substr(start, end - start), {line_, start - lineStart_}, offset});
    }

    // gettext 0.21 aborts on a file whose header names CP1255 as soon as a string holds a Hebrew
    // letter (its converter holds a letter back for the points that may follow it): msgfmt, msgcat
    // and msgmerge end without output. Said once a file, at the first such letter.
    void noteCp1255Letter(std::string_view inside, std::size_t start) {
        // gettext's name, in any case: another spelling is read byte by byte, and is not converted
        if (cp1255LetterReported_ || !gettextAbortsOnLettersUnder(reader_.charsetName_)) return;
        const auto held = [](char byte) {
            const auto value = static_cast<unsigned char>(byte);
            return (value >= 0xD4 && value <= 0xD6) || (value >= 0xE0 && value <= 0xFA);
        };
        const auto letter = std::find_if(inside.begin(), inside.end(), held);
        if (letter == inside.end()) return;
        cp1255LetterReported_ = true;
        problem({line_, start - lineStart_ + static_cast<std::size_t>(letter - inside.begin())}, Finding::poEncoding,
                tr("gettext 0.21 aborts on Hebrew under CP1255: save as UTF-8, charset=UTF-8"),
                PoProblem::Severity::warning);
    }

    // A one-letter escape of gettext right before '[', as '\\v[12]' written with one backslash:
    // a control character and text to gettext, never the game's escape. Named, with what to write.
    void noteGettextEscapeBeforeBracket(std::string_view rest, std::size_t escape, std::size_t after,
                                        SourcePosition position) {
        constexpr std::string_view letters = "abfnrtv";
        if (after != escape + 2 || letters.find(rest[escape + 1]) == std::string_view::npos) return;
        if (after + 1 >= rest.size() || rest[after] != '[' || rest[after + 1] < '0' || rest[after + 1] > '9') return;
        constexpr std::size_t longestNumber = 12;
        const std::size_t closing = rest.substr(after, longestNumber).find(']');
        const std::string_view written = rest.substr(escape, closing == std::string_view::npos ? 2 : 2 + closing + 1);
        problem(position, Finding::poEncoding,
                trf("'%1$s' is gettext's '\\%2$s', no escape of the game: write '\\%3$s'",
                    {std::string(written), std::string(1, rest[escape + 1]), std::string(written)}),
                PoProblem::Severity::warning);
    }

    // Where the run of characters from `at` that decode as they stand ends: at a quote, a
    // backslash, a byte that is no character of the charset, or the end of `rest`. Read as
    // decodeStep reads each of them, and appended at once.
    static std::size_t plainRunEnd(std::string_view rest, std::size_t at, const TextEncoding* charset) {
        while (at < rest.size()) {
            const char byte = rest[at];
            if (byte == '"' || byte == '\\') break;
            if (charset == nullptr || static_cast<unsigned char>(byte) < 0x80) {
                ++at;
                continue;
            }
            const std::size_t length = charset->characterLength(rest.substr(at));
            if (length == 0) break;
            at += length;
        }
        return at;
    }

    static std::string hexText(char byte) {
        static constexpr char digits[] = "0123456789ABCDEF";
        const auto value = static_cast<unsigned char>(byte);
        return std::string("0x") + digits[value >> 4] + digits[value & 15];
    }

    // An error that spoils the entry being read: it is dropped, and tokens are skipped up to
    // the start of the next one.
    void entryError(SourcePosition position, Finding kind, std::string message) {
        problem(position, kind, std::move(message));
        dropEntry();
        skipping_ = true;
    }

    void syntaxError(SourcePosition position, const std::string& message) {
        entryError(position, Finding::poSyntax, trf("syntax error: %1$s", {message}));
    }

    void dropEntry() {
        entry_ = PoEntry{};
        state_ = State::idle;
        into_ = nullptr;
        needString_ = false;
    }

    void startEntry(const Token& token) {
        entry_ = PoEntry{};
        entry_.line = token.position.line;
        entry_.fuzzy = pendingFuzzy_;
        entryObsolete_ = token.obsolete;
        pendingFuzzy_ = false;
        previousSeen_ = false;
    }

    PoString* startString(PoString& string, const Token& token) {
        string = PoString{};
        string.pieces.reserve(2);  // most strings of a message are written in a line or two
        string.keyword = token.position;
        string.charset = reader_.cutIn_;
        needString_ = true;
        return &string;
    }

    void noteComment(const Token& token) {
        const std::string_view text = token.text;
        // gettext reads the previous msgid (#|) as part of the entry: only its own lines may
        // stand between it and the entry's keyword.
        if (text.substr(0, 2) == "#|") {
            previousSeen_ = true;
        } else if (previousSeen_) {
            problem(token.position, Finding::poSyntax,
                    tr("syntax error: put the previous msgid (#|) right before msgctxt or msgid"));
            previousSeen_ = false;
        }
        if (text.substr(0, 2) != "#,") return;
        // gettext parts the flags at commas and at blanks alike: "#, fuzzy no-wrap" is fuzzy
        const auto parts = [](char byte) { return byte == ',' || isBlank(byte) || byte == '\n'; };
        std::string_view flags = text.substr(2);
        while (!flags.empty()) {
            while (!flags.empty() && parts(flags.front())) flags.remove_prefix(1);
            std::size_t end = 0;
            while (end < flags.size() && !parts(flags[end])) ++end;
            if (flags.substr(0, end) == "fuzzy") pendingFuzzy_ = true;
            flags.remove_prefix(end);
        }
    }

    // Ends the entry being read at `at`, and moves it into `entry` when it is complete.
    bool takeEntry(SourcePosition at, PoEntry& entry) {
        if (!endEntry(at)) return false;
        entry = std::move(entry_);
        entry_ = PoEntry{};
        return true;
    }

    // Ends the entry being read when a token that cannot continue it comes. True when a
    // complete entry is ready in entry_.
    bool endEntry(SourcePosition at) {
        switch (state_) {
            case State::idle: return false;
            case State::afterContext:
                problem(at, Finding::poSyntax, tr("syntax error: msgctxt needs a msgid after it"));
                dropEntry();
                return false;
            case State::afterOriginal:
                problem({entry_.line, 0}, Finding::poMissingMsgstr,
                        tr("missing 'msgstr' section: the entry has no translation, not even an empty one"));
                dropEntry();
                return false;
            case State::afterPlural:
                problem({entry_.line, 0}, Finding::poMissingMsgstr,
                        tr("missing 'msgstr[]' section: msgid_plural needs msgstr[0], msgstr[1], ..."));
                dropEntry();
                return false;
            case State::inTranslation:
            case State::inPluralForms: break;
        }
        state_ = State::idle;
        into_ = nullptr;
        if (entryObsolete_) {
            // msgfmt counts an obsolete entry in its duplicates, though it compiles none
            isFirstDefinition();
            entry_ = PoEntry{};
            return false;
        }
        return finishEntry();
    }

    bool finishEntry() {
        const auto checkSeparator = [&](const PoString& string) {
            if (string.bytes.find('\x04') != std::string::npos) {
                problem(string.start(), Finding::poSyntax,
                        tr("context separator <EOT> within string: gettext does not allow the byte 0x04"));
            }
        };
        if (entry_.context) checkSeparator(*entry_.context);
        checkSeparator(entry_.original);
        if (entry_.originalPlural) checkSeparator(*entry_.originalPlural);
        for (const PoString& translation : entry_.translations) checkSeparator(translation);

        if (!isFirstDefinition()) return false;
        if (entry_.isHeader()) {
            readHeader();
        } else if (!entry_.fuzzy && isTranslated()) {
            checkLineBreaks();
            if (entry_.originalPlural) {
                checkPluralFormsGiven();
                checkPluralCount();
            }
        } else if (!entry_.fuzzy) {
            checkUntranslatedFirstForm();
        }
        return true;
    }

    // False, with msgfmt's error, for an entry whose msgctxt and msgid an earlier one has.
    bool isFirstDefinition() {
        std::string key = entry_.context ? entry_.context->bytes + '\x04' : std::string();
        key += entry_.original.bytes;
        const auto [first, inserted] = reader_.seen_.emplace(std::move(key), entry_.line);
        if (inserted) return true;
        const std::string line = std::to_string(first->second);
        problem({entry_.line, 0}, Finding::poDuplicate,
                entry_.context ? trf("duplicate message definition: the same msgctxt and msgid as on line %1$s", {line})
                               : trf("duplicate message definition: the same msgid as on line %1$s", {line}));
        return false;
    }

    static bool mentionsPlurals(std::string_view header) {
        std::string lower(header);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; });
        return lower.find("plural") != std::string::npos;
    }

    // gettext takes an entry whose msgstr (msgstr[0]) is empty for untranslated, whatever its
    // other forms hold: msgfmt neither compiles nor checks it.
    bool isTranslated() const { return !entry_.translations.empty() && !entry_.translations.front().bytes.empty(); }

    // Forms written after an empty msgstr[0] are never shown: the game shows the original for
    // every number.
    void checkUntranslatedFirstForm() {
        const bool othersWritten = std::any_of(entry_.translations.begin(), entry_.translations.end(),
                                               [](const PoString& form) { return !form.bytes.empty(); });
        if (!entry_.originalPlural || !othersWritten) return;
        problem(entry_.translations.front().keyword, Finding::poMissingMsgstr,
                tr("msgstr[0] is empty, so the entry is untranslated: translate msgstr[0]"),
                PoProblem::Severity::warning);
    }

    // msgfmt -c refuses translated plural forms under a header that lacks nplurals= or plural=
    // (written so, in lower case, with no blank before '='), and the game takes gettext's
    // default. Said once a file, where the header means to give them: a header without Plural-Forms
    // is msgfmt -c's to report.
    void checkPluralFormsGiven() {
        if (reader_.pluralAttributesChecked_) return;
        reader_.pluralAttributesChecked_ = true;
        if (!mentionsPlurals(reader_.header_)) return;
        const SourcePosition at = entry_.translations.front().keyword;
        for (const char* attribute : {"plural=", "nplurals="}) {
            if (reader_.header_.find(attribute) != std::string::npos) continue;
            problem(at, Finding::poPluralForms,
                    trf("message catalog has plural form translations, but header entry lacks a \"%1$s\" attribute",
                        {std::string(attribute) + (attribute[0] == 'p' ? "EXPRESSION" : "INTEGER")}));
        }
    }

    // msgfmt -c's test of a translated entry with plural forms against the header's Plural-Forms,
    // where the header gives one that can be evaluated (a header without one is msgfmt -c's
    // to report; the game then takes gettext's default). An untranslated entry, whose msgstr[0]
    // is empty, is left out, as msgfmt leaves it out.
    void checkPluralCount() {
        if (!reader_.pluralFormsGiven_) return;
        const std::uint64_t expected = reader_.pluralForms_.count();
        const std::size_t forms = entry_.translations.size();
        if (forms == expected) return;
        problem(entry_.translations.front().keyword, Finding::poPluralForms,
                forms == 1 ? trf("nplurals = %1$s but this message has only one plural form", {std::to_string(expected)})
                           : trf("nplurals = %1$s but this message has %2$s plural forms",
                                 {std::to_string(expected), std::to_string(forms)}));
    }

    // msgfmt's test: the original and its translations all begin, and all end, with a line
    // feed or none of them.
    void checkLineBreaks() {
        const std::string& original = entry_.original.bytes;
        const auto check = [&](const PoString& other, const char* name) {
            const std::string& text = other.bytes;
            const bool beginsOriginal = !original.empty() && original.front() == '\n';
            const bool endsOriginal = !original.empty() && original.back() == '\n';
            if (beginsOriginal != (!text.empty() && text.front() == '\n')) {
                problem(other.start(), Finding::poLineBreaks,
                        trf("'msgid' and '%1$s' entries do not both begin with '\\n'", {name}));
            }
            if (endsOriginal != (!text.empty() && text.back() == '\n')) {
                problem(other.start(), Finding::poLineBreaks,
                        trf("'msgid' and '%1$s' entries do not both end with '\\n'", {name}));
            }
        };
        if (entry_.originalPlural) check(*entry_.originalPlural, "msgid_plural");
        for (std::size_t index = 0; index < entry_.translations.size(); ++index) {
            const std::string name = entry_.originalPlural ? "msgstr[" + std::to_string(index) + "]" : "msgstr";
            check(entry_.translations[index], name.c_str());
        }
    }

    void readHeader() {
        if (entry_.translations.empty()) return;
        const std::string& header = entry_.translations.front().bytes;
        reader_.header_ = header;
        std::string name = headerField(header, "charset=");
        const std::string plurals = headerField(header, "nplurals=");
        unsigned count = 0;
        if (!plurals.empty()) std::from_chars(plurals.data(), plurals.data() + plurals.size(), count);
        reader_.pluralCount_ = count;
        readPluralForms(header);
        if (name == "CHARSET") name.clear();  // a template's placeholder
        reader_.charsetName_ = name;
        reader_.charset_.reset();
        reader_.cutIn_.reset();
        reader_.wider_.reset();
        reader_.widerName_ = nullptr;
        if (header.find("charset=") == std::string::npos) {
            problem(entry_.translations.front().start(), Finding::poUnknownCharset,
                    tr("Charset missing in header: write e.g. charset=UTF-8, in small letters"),
                    PoProblem::Severity::warning);
        }
        if (name.empty()) return;
        PoHeaderCharset charset = poHeaderCharset(name);
        reader_.charset_ = charset.encoding;
        reader_.cutIn_ = charset.readByteByByte ? nullptr : charset.encoding;
        reader_.wider_ = std::move(charset.wider);
        reader_.widerName_ = charset.widerName;
        if (!reader_.charset_) {
            problem(entry_.translations.front().start(), Finding::poUnknownCharset,
                    trf("unknown charset '%1$s': write the file's, as charset=UTF-8",
                        {name}),
                    PoProblem::Severity::warning);
        } else if (charset.readByteByByte) {
            problem(entry_.translations.front().start(), Finding::poCharsetName,
                    unknownNameMessage(name, charset.knownName), PoProblem::Severity::warning);
        }
    }

    // What to write for a charset name gettext does not know: the name it knows, or UTF-8 where
    // it has none or aborts under it (the kind's explanation says why).
    static std::string unknownNameMessage(std::string_view name, const std::string& knownName) {
        if (knownName.empty() || gettextAbortsOnLettersUnder(knownName)) {
            return trf("gettext does not know the charset '%1$s': save as UTF-8", {name});
        }
        return trf("gettext does not know the charset '%1$s': name it %2$s", {name, knownName});
    }

    // The header's Plural-Forms: what msgfmt -c says of a bad one is said at the header's msgstr.
    void readPluralForms(std::string_view header) {
        const PluralFormsReading reading = check::readPluralForms(header);
        reader_.pluralFormsGiven_ = reading.present && reading.problem.empty();
        reader_.pluralForms_ = reader_.pluralFormsGiven_ ? reading.forms : PluralForms::germanic();
        if (!reading.problem.empty()) problem(entry_.translations.front().start(), Finding::poPluralForms, reading.problem);
    }

    // Where the charset lacks a byte sequence that the Windows code page holding more reads,
    // the name to give that code page in the header.
    std::string widerHint(std::string_view bytes) const {
        if (!reader_.wider_ || reader_.wider_->characterLength(bytes) == 0) return {};
        if (gettextAbortsOnLettersUnder(reader_.widerName_)) {
            return trf(" (it is a character of Windows' code page %1$s, under whose name gettext 0.21 aborts on Hebrew "
                       "letters: for a file in that code page, save it as UTF-8, charset=UTF-8)",
                       {reader_.widerName_});
        }
        return trf(" (it is a character of Windows' code page %1$s: for a file in that code page, name it %1$s in "
                   "the header)",
                   {reader_.widerName_});
    }

    // Reads tokens up to the end of the next entry.
    bool next(PoEntry& entry) {
        if (!started_) begin();
        while (true) {
            const Token token = pending_ ? *pending_ : lex();
            pending_.reset();
            switch (step(token, entry)) {
                case TokenStep::goOn: continue;
                case TokenStep::entryReady: return true;
                case TokenStep::finished: return false;
            }
        }
    }

    // What one token does to the entry being read.
    enum class TokenStep { goOn, entryReady, finished };

    TokenStep step(const Token& token, PoEntry& entry) {
        if (token.kind == Kind::string) {
            stringStep(token);
            return TokenStep::goOn;
        }
        if (needString_) {
            missingString(token);
            if (token.kind != Kind::keyword) return TokenStep::goOn;
        }
        if (token.kind == Kind::end) return takeEntry(token.position, entry) ? TokenStep::entryReady : TokenStep::finished;
        if (token.kind == Kind::comment) return commentStep(token, entry);
        if (token.kind != Kind::keyword) {
            if (!skipping_) strayToken(token);
            return TokenStep::goOn;
        }
        return keywordStep(token, entry);
    }

    void stringStep(const Token& token) {
        if (skipping_ || into_ == nullptr) {
            readString(nullptr);
            if (!skipping_) syntaxError(token.position, tr("a string with no keyword before it"));
            return;
        }
        readString(into_);
        needString_ = false;
    }

    void missingString(const Token& token) {
        const std::string after = state_ == State::afterContext    ? "msgctxt"
                                  : state_ == State::afterOriginal ? "msgid"
                                  : state_ == State::afterPlural   ? "msgid_plural"
                                                                   : "msgstr";
        syntaxError(token.position, trf("%1$s needs a string after it", {after}));
    }

    void strayToken(const Token& token) {
        syntaxError(token.position, token.kind == Kind::open || token.kind == Kind::close
                                        ? std::string(tr("a bracket belongs after msgstr, as in msgstr[0]"))
                                        : trf("unexpected '%1$s'", {byteText(file_[at_ - 1])}));
    }

    [[nodiscard]] bool translationUnderWay() const {
        return state_ == State::inTranslation || state_ == State::inPluralForms;
    }

    // `token` cannot continue the entry being read: it is read again after the entry is handed over.
    TokenStep entryEndsBefore(const Token& token, PoEntry& entry) {
        pending_ = token;
        return takeEntry(token.position, entry) ? TokenStep::entryReady : TokenStep::goOn;
    }

    TokenStep commentStep(const Token& token, PoEntry& entry) {
        if (translationUnderWay()) return entryEndsBefore(token, entry);
        if (state_ != State::idle) {
            endEntry(token.position);
            problem(token.position, Finding::poSyntax, tr("syntax error: a comment inside an entry"));
        }
        noteComment(token);
        return TokenStep::goOn;
    }

    TokenStep keywordStep(const Token& token, PoEntry& entry) {
        const std::string_view word = token.text;
        const bool known = word == "msgctxt" || word == "msgid" || word == "msgid_plural" || word == "msgstr" ||
                           word == "domain";
        if (!known) {
            if (!skipping_) syntaxError(token.position, trf("keyword \"%1$s\" unknown", {word}));
            return TokenStep::goOn;
        }
        if (skipping_ && word != "msgctxt" && word != "msgid" && word != "domain") return TokenStep::goOn;
        skipping_ = false;
        if (word == "msgctxt" || word == "domain" || (word == "msgid" && state_ != State::afterContext)) {
            if (translationUnderWay()) return entryEndsBefore(token, entry);
            endEntry(token.position);
        }
        if (!handleKeyword(token)) syntaxError(token.position, trf("'%1$s' does not belong here", {word}));
        return TokenStep::goOn;
    }

    // A keyword in the middle of an entry, or the one that starts it.
    bool handleKeyword(const Token& token) {
        const std::string_view word = token.text;
        if (word == "domain") {
            into_ = startString(scratch_, token);
            state_ = State::idle;
            return true;
        }
        if (word == "msgctxt") {
            startEntry(token);
            into_ = startString(entry_.context.emplace(), token);
            state_ = State::afterContext;
            return true;
        }
        if (word == "msgid") {
            if (state_ == State::idle) startEntry(token);
            if (state_ != State::idle && state_ != State::afterContext) return false;
            into_ = startString(entry_.original, token);
            state_ = State::afterOriginal;
            return true;
        }
        if (word == "msgid_plural") {
            if (state_ != State::afterOriginal) return false;
            into_ = startString(entry_.originalPlural.emplace(), token);
            state_ = State::afterPlural;
            return true;
        }
        // msgstr, plain or with an index
        const Token next = lex();
        if (next.kind == Kind::open) return pluralForm(token);
        pending_ = next;
        return plainTranslation(token);
    }

    bool plainTranslation(const Token& token) {
        if (state_ == State::afterPlural) {
            syntaxError(token.position, tr("an entry with msgid_plural needs msgstr[0], msgstr[1], ..., not a plain msgstr"));
            return true;
        }
        if (state_ != State::afterOriginal) return false;
        entry_.translations.emplace_back();
        into_ = startString(entry_.translations.back(), token);
        state_ = State::inTranslation;
        return true;
    }

    // msgstr[n], its opening bracket read.
    bool pluralForm(const Token& token) {
        const Token number = lex();
        const Token close = number.kind == Kind::number ? lex() : number;
        if (number.kind != Kind::number || close.kind != Kind::close) {
            if (close.kind == Kind::string) pending_ = close;
            syntaxError(token.position, tr("a plural form's index is a number in brackets, as in msgstr[0]"));
            return true;
        }
        if (state_ == State::afterOriginal) {
            entryError({entry_.line, 0}, Finding::poMissingMsgstr,
                       trf("missing 'msgid_plural' section: msgstr[%1$s] needs msgid_plural before it",
                           {std::to_string(number.number)}));
            return true;
        }
        if (state_ == State::afterPlural) {
            if (number.number != 0) problem(token.position, Finding::poPluralIndex, tr("first plural form has nonzero index"));
        } else if (state_ == State::inPluralForms) {
            if (number.number != lastIndex_ + 1) problem(token.position, Finding::poPluralIndex, tr("plural form has wrong index"));
        } else {
            return false;
        }
        lastIndex_ = number.number;
        entry_.translations.emplace_back();
        into_ = startString(entry_.translations.back(), token);
        state_ = State::inPluralForms;
        return true;
    }

    PoString scratch_;  // a domain's name, read and dropped
    std::string dropped_;  // a string read for its problems alone
};

PoReader::PoReader(std::string_view file) : lexer_(std::make_unique<Lexer>(*this, file)) {}
PoReader::~PoReader() = default;

bool PoReader::next(PoEntry& entry, std::vector<PoProblem>& problems) {
    lexer_->problems_ = &problems;
    return lexer_->next(entry);
}

PoFile readPoFile(std::string_view file) {
    PoFile po;
    PoReader reader(file);
    PoEntry entry;
    while (reader.next(entry, po.problems)) {
        po.entries.push_back(std::move(entry));
        if (po.entries.back().isHeader()) {
            po.charset = reader.charsetName();
            po.pluralCount = reader.pluralCount();
        }
    }
    return po;
}

}  // namespace quillfold::check
