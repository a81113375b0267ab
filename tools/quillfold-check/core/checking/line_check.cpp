#include "tools/quillfold-check/core/checking/line_check.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <span>
#include <stdexcept>
#include <tuple>

#include "expansion/evaluate_escape.hpp"
#include "expansion/expand_line.hpp"
#include "expansion/scan_observer.hpp"
#include "host/game_state_lookups.hpp"
#include "tools/quillfold-check/core/checking/full_width_slips.hpp"
#include "tools/quillfold-check/core/checking/game_lead_bytes.hpp"
#include "tools/quillfold-check/core/checking/translation_check.hpp"
#include "tools/quillfold-check/core/checking/gap_buffer.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"

namespace quillfold::check {
namespace {

using expansion::EscapeError;

constexpr char backslash = '\\';
constexpr std::size_t broughtByNone = std::numeric_limits<std::size_t>::max();

// Where a byte of the line under expansion comes from: a column of the line as written, or
// the value of an escape, which then stands at that escape's column.
struct Origin {
    std::size_t column = 0;
    std::size_t broughtBy = broughtByNone;  // index into LineObserver::bringers_
};

std::string whatIsLookedUp(const Lookup& lookup) {
    const std::string id = std::to_string(lookup.id);
    switch (lookup.kind) {
        case Lookup::Kind::variable: return trf("variable %1$s", {id});
        case Lookup::Kind::switchState: return trf("switch %1$s", {id});
        case Lookup::Kind::actorName: return trf("the name of actor %1$s", {id});
        case Lookup::Kind::actorTitle: return trf("the title of actor %1$s", {id});
        case Lookup::Kind::mapEventName: return trf("the name of map event %1$s", {id});
        case Lookup::Kind::catalogName: return trf("the name of catalogue entry %1$s", {id});
        case Lookup::Kind::catalogDescription: return trf("the description of catalogue entry %1$s", {id});
    }
    return id;
}

// The finding of an error text of the game: the text as the game shows it, and in another
// language than English an explanation after it.
Finding findingOf(EscapeError::Kind kind) {
    switch (kind) {
        case EscapeError::Kind::missingClosingBracket: return Finding::missingBracket;
        case EscapeError::Kind::pointingToZeroOrBelow: return Finding::zeroOrBelow;
        case EscapeError::Kind::missingTokenBeforeBracket: return Finding::missingToken;
    }
    return Finding::missingBracket;
}

std::string gameErrorMessage(EscapeError::Kind kind) {
    const std::string text = fixedTextToUtf8(EscapeError(kind).text());
    switch (kind) {
        case EscapeError::Kind::missingClosingBracket: return trcf("the game's error: missing closing bracket", "%1$s", {text});
        case EscapeError::Kind::pointingToZeroOrBelow: return trcf("the game's error: pointing to zero or below", "%1$s", {text});
        case EscapeError::Kind::missingTokenBeforeBracket:
            return trcf("the game's error: missing token before opening bracket", "%1$s", {text});
    }
    return text;
}

bool isNumberWhiteSpace(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }
bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// The parts of a number text that readEscapeNumber skips over: its digits, without the white
// space, sign and leading zeros before them, and whatever follows them.
struct NumberParts {
    std::string_view digits;
    std::string_view rest;
};

NumberParts numberParts(std::string_view numberText) {
    std::size_t position = 0;
    while (position < numberText.size() && isNumberWhiteSpace(numberText[position])) ++position;
    if (position < numberText.size() && (numberText[position] == '+' || numberText[position] == '-')) ++position;
    while (position + 1 < numberText.size() && numberText[position] == '0' && isDigit(numberText[position + 1])) {
        ++position;
    }
    std::size_t end = position;
    while (end < numberText.size() && isDigit(numberText[end])) ++end;
    return {numberText.substr(position, end - position), numberText.substr(end)};
}

// Answers every lookup with a value and notes that one was made.
class ProbeLookups final : public expansion::GameLookups {
public:
    bool looked = false;

    std::int32_t variableValue(std::int32_t) override { return note(1); }
    std::uint8_t switchValue(std::int32_t) override { return note(std::uint8_t{1}); }
    std::string actorName(std::int32_t) override { return note(std::string("x")); }
    std::string actorTitle(std::int32_t) override { return note(std::string("x")); }
    std::string mapEventName(std::int32_t) override { return note(std::string("x")); }
    std::string catalogName(expansion::Catalog, std::int32_t) override { return note(std::string("x")); }
    std::string catalogDescription(expansion::Catalog, std::int32_t) override { return note(std::string("x")); }

private:
    template <typename Value>
    Value note(Value value) {
        looked = true;
        return value;
    }
};

// True when the letter after a backslash makes an escape with a value. Asked of every letter
// after a character of each line, hence the expansion is probed once for each byte.
bool hasMeaning(char codeLetter) {
    static const std::array<bool, 256> meaningful = [] {
        std::array<bool, 256> letters{};
        for (std::size_t byte = 0; byte < letters.size(); ++byte) {
            ProbeLookups probe;
            std::uint32_t consumed = 0;
            expansion::evaluateEscape("1]", static_cast<char>(byte), consumed, probe);
            letters[byte] = probe.looked;
        }
        return letters;
    }();
    return meaningful[static_cast<unsigned char>(codeLetter)];
}

// A character of the file whose form in the game's code page is the byte 0x5C alone (the yen
// sign, which shift_jis holds there), and what the game's scan made of that byte: a backslash.
struct BackslashCharacter {
    enum class Outcome { unreached, escape, lineBreak, error };
    std::size_t column = 0;
    Outcome outcome = Outcome::unreached;
    EscapeError::Kind error = EscapeError::Kind::missingClosingBracket;
};

// The characters of the file that became the backslash's byte, by column. The second byte of
// a double-byte character is never one: the game reads the character whole.
std::vector<BackslashCharacter> backslashCharacters(std::string_view line, const ConvertedCharacters& converted) {
    std::vector<BackslashCharacter> found;
    for (std::size_t index = 0; index < converted.size(); ++index) {
        const ConvertedCharacter character = converted[index];
        if (character.length == 1 && line[character.offset] == backslash) found.push_back({character.offset});
    }
    return found;
}

// FNV-1a's 64-bit digest, in hexadecimal: the same in every build.
std::string digestOf(std::string_view text) {
    std::uint64_t digest = 0xCBF29CE484222325u;
    for (const char byte : text) digest = (digest ^ static_cast<unsigned char>(byte)) * 0x100000001B3u;
    constexpr char digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (std::size_t place = 16; place-- > 0; digest >>= 4) hex[place] = digits[digest & 0xF];
    return hex;
}

// One past the character at `at` as the game reads it: a lead byte takes the byte after it.
std::size_t characterEnd(std::string_view text, std::size_t at, const expansion::LeadBytes& leadBytes) {
    return at + (leadBytes.isLead(text[at]) && at + 1 < text.size() ? 2 : 1);
}

// The first character `wanted` of `text`, whose characters begin at 0, or npos.
std::size_t findCharacter(std::string_view text, char wanted, const expansion::LeadBytes& leadBytes) {
    for (std::size_t at = 0; at < text.size(); at = characterEnd(text, at, leadBytes)) {
        if (text[at] == wanted) return at;
    }
    return std::string_view::npos;
}

// The last backslash of `text` at or before `last`, whose characters begin at 0, or npos.
std::size_t findLastBackslash(std::string_view text, std::size_t last, const expansion::LeadBytes& leadBytes) {
    std::size_t found = std::string_view::npos;
    for (std::size_t at = 0; at < text.size() && at <= last; at = characterEnd(text, at, leadBytes)) {
        if (text[at] == backslash) found = at;
    }
    return found;
}

char otherCase(char letter) {
    if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
    if (letter >= 'A' && letter <= 'Z') return static_cast<char>(letter - 'A' + 'a');
    return letter;
}

// The room of the last line's model, kept for the next line's: the lines of the messages are
// checked one after another, most of a like size. A long line's is given back.
template <typename Element>
std::vector<Element>& spareRoom() {
    thread_local std::vector<Element> spare;
    return spare;
}

template <typename Element>
std::vector<Element> roomOf() {
    std::vector<Element> room = std::move(spareRoom<Element>());
    room.clear();
    return room;
}

template <typename Element>
void keepRoom(std::vector<Element> room) {
    constexpr std::size_t keptElements = 4096;
    if (room.capacity() <= keptElements) spareRoom<Element>() = std::move(room);
}

// Follows the scan of expandLine on a copy of the line, splicing in the values it recorded, so
// that each position the scan reports can be traced back to the line as written.
class LineObserver final : public expansion::ScanObserver {
public:
    LineObserver(std::string_view line, CheckLookups& lookups, const TextEncoding& encoding,
                 const ConvertedCharacters& converted, LineCheck& check)
        : line_(line), lookups_(lookups), encoding_(encoding), converted_(converted), check_(check),
          leadBytes_(gameLeadBytes(encoding)), model_(modelOf(line)), origins_(columnsOf(line)),
          becomeBackslashes_(backslashCharacters(line, converted)) {
    }

    ~LineObserver() {
        keepRoom(std::move(model_).release());
        keepRoom(std::move(origins_).release());
    }

    void escapeFound(std::size_t backslashAt, char /*codeLetter*/) override {
        found_ = backslashAt;
        lookups_.takeLookup();
    }

    void lineBreak(std::size_t backslashAt) override {
        if (BackslashCharacter* character = becameBackslash(backslashAt)) {
            character->outcome = BackslashCharacter::Outcome::lineBreak;
        }
        const Origin backslashOrigin = origins_[backslashAt];
        model_.replace(backslashAt, 2, 1, '\n');
        origins_.replace(backslashAt, 2, 1, backslashOrigin);
    }

    void escapeEvaluated(std::size_t backslashAt, char codeLetter, std::uint32_t consumed,
                         std::size_t valueLength) override {
        const std::optional<Lookup> lookup = lookups_.takeLookup();
        if (consumed == 0) return;  // the host's own codes: nothing is read
        explain(backslashAt, codeLetter, consumed, lookup, valueLength);
        if (valueLength == 0) return;
        if (!lookup || lookup->value.size() != valueLength) {
            throw std::logic_error("the scan spliced in a value that was not looked up");
        }
        splice(backslashAt, consumed + 3, lookup->value);
    }

    void explainError(const EscapeError& error) {
        const std::size_t at = found_;
        const Origin origin = origins_[at];
        if (BackslashCharacter* character = becameBackslash(at)) {
            character->outcome = BackslashCharacter::Outcome::error;
            character->error = error.kind();
            return;
        }
        Diagnostic diagnostic{Diagnostic::Severity::error, findingOf(error.kind()), origin.column,
                              gameErrorMessage(error.kind()), {}, {}};
        // the escape up to its ']', or as far as the line goes
        const std::size_t closing = findCharacter(modelFrom(at), ']', leadBytes_);
        diagnostic.escape = written(at, at, closing == std::string_view::npos ? model_.size() - at : closing + 1);
        const char codeLetter = byteAt(at + 1);
        const char opening = byteAt(at + 2);
        const std::optional<std::string> fullWidth = fullWidthNote(modelFrom(at), 2, encoding_);
        // An escape meant, with brackets or digits written full-width: no literal backslash meant.
        if (fullWidth) {
            diagnostic.notes.push_back(*fullWidth);
        } else if (error.kind() != EscapeError::Kind::missingTokenBeforeBracket && codeLetter == 'n' && opening == '[') {
            diagnostic.notes.push_back(tr("'\\n' followed by '[' is the actor-name code, not a line break"));
        } else if (error.kind() != EscapeError::Kind::missingTokenBeforeBracket && opening != '[') {
            diagnostic.notes.push_back(trf("every backslash starts an escape, here '%1$s'; there is no way to write a "
                                           "literal backslash",
                                           {written(at, at, 2)}));
        }
        if (error.kind() == EscapeError::Kind::missingClosingBracket) noteBracketInCharacter(diagnostic, at);
        if (error.kind() == EscapeError::Kind::pointingToZeroOrBelow) {
            diagnostic.notes.push_back(tr("the escape's number is missing, 0 or negative; the game counts variables, "
                                          "switches, actors and entries from 1"));
        }
        noteBringer(diagnostic, origin);
        check_.diagnostics.push_back(std::move(diagnostic));
    }

    // A double-byte character after the escape whose second byte is 0x5D, which versions before
    // 1.4 took for the ']': named, so that the author sees why the escape is not closed.
    void noteBracketInCharacter(Diagnostic& diagnostic, std::size_t at) {
        const std::string_view rest = modelFrom(at);
        for (std::size_t place = 0; place < rest.size(); place = characterEnd(rest, place, leadBytes_)) {
            if (characterEnd(rest, place, leadBytes_) != place + 2 || rest[place + 1] != ']') continue;
            diagnostic.notes.push_back(trf("'%1$s' is one character, whose second byte 0x5D is not a ']': write the ']' "
                                           "after the number",
                                           {written(at, at + place, 2)}));
            return;
        }
    }

    // One finding for each character of the file that became the byte 0x5C, saying what the
    // game did with it.
    void reportBackslashCharacters() {
        for (const BackslashCharacter& became : becomeBackslashes_) {
            const std::string character = writtenText(became.column, became.column + 1);
            const std::string advice = replacementAdvice(became);
            std::string message;
            Diagnostic::Severity severity = Diagnostic::Severity::warning;
            switch (became.outcome) {
                case BackslashCharacter::Outcome::error:
                    severity = Diagnostic::Severity::error;
                    message = trf("'%1$s' is a '\\' to the game: \"%2$s\"; %3$s",
                                  {character, fixedTextToUtf8(EscapeError(became.error).text()), advice});
                    break;
                case BackslashCharacter::Outcome::lineBreak:
                    message = trf("'%1$s' is a '\\' to the game, and with 'n' a line break; %2$s",
                                  {character, advice});
                    break;
                case BackslashCharacter::Outcome::escape:
                case BackslashCharacter::Outcome::unreached:
                    message = trf("'%1$s' is a '\\' to the game, and starts an escape; %2$s", {character, advice});
                    break;
            }
            check_.diagnostics.push_back({severity, Finding::becomesBackslash, became.column, std::move(message), {}, character});
        }
    }

private:
    static std::vector<char> modelOf(std::string_view line) {
        std::vector<char> model = roomOf<char>();
        model.assign(line.begin(), line.end());
        return model;
    }

    static std::vector<Origin> columnsOf(std::string_view line) {
        std::vector<Origin> origins = roomOf<Origin>();
        origins.resize(line.size());
        for (std::size_t column = 0; column < line.size(); ++column) origins[column].column = column;
        return origins;
    }

    // A character that became the backslash's byte may have been typed for a backslash, as some
    // keyboards type it: the escape it starts is the game's.
    std::string replacementAdvice(const BackslashCharacter& became) const {
        // the yen sign has a full-width form in the code pages that turn it into 0x5C
        constexpr char32_t yenSign = 0xA5;
        constexpr char32_t fullWidthYenSign = 0xFFE5;
        std::string fullWidth;
        if (converted_.at(became.column)->written == yenSign && encoding_.encode(fullWidthYenSign, fullWidth) &&
            fullWidth.find(backslash) == std::string::npos) {
            return tr("write '\xEF\xBF\xA5'");
        }
        return tr("write another character");
    }

    // The columns [begin, end) of the line as written, in UTF-8.
    std::string writtenText(std::size_t begin, std::size_t end) const {
        return converted_.asWritten(line_, begin, end, encoding_);
    }

    char byteAt(std::size_t position) const { return position < model_.size() ? model_[position] : '\0'; }

    // The model from `position`, which lies at or after the escape the scan handles.
    std::string_view modelFrom(std::size_t position) {
        const std::span<const char> rest = model_.from(position);
        return {rest.data(), rest.size()};
    }

    std::string shown(std::size_t position, std::size_t length) {
        return encoding_.toUtf8(modelFrom(position).substr(0, length));
    }

    // One past the column of the line as written where the byte at `position` of the model
    // ends: a value ends where the escape that brought it ends, a line break after its 'n'.
    std::size_t writtenEnd(std::size_t position) const {
        const Origin& origin = origins_[position];
        if (origin.broughtBy != broughtByNone) return bringers_[origin.broughtBy].end;
        return origin.column + (model_[position] == '\n' ? 2 : 1);
    }

    // Bytes of the model that belong to the escape at `escapeAt`, as the file has them: an
    // escape nested in it as written, not the value it stands for now (a placeholder without a
    // game state). An escape that came in with a value is shown as it stands.
    std::string written(std::size_t escapeAt, std::size_t position, std::size_t length) {
        length = std::min(length, model_.size() - position);  // a backslash at the end of the line has no letter
        if (length == 0 || origins_[escapeAt].broughtBy != broughtByNone) return shown(position, length);
        return writtenText(origins_[position].column, writtenEnd(position + length - 1));
    }

    // The character of the file that became the 0x5C byte at `position` of the model, if the byte
    // is there as written.
    BackslashCharacter* becameBackslash(std::size_t position) {
        const Origin& origin = origins_[position];
        if (origin.broughtBy != broughtByNone) return nullptr;
        const auto found = std::lower_bound(becomeBackslashes_.begin(), becomeBackslashes_.end(), origin.column,
                                            [](const BackslashCharacter& character, std::size_t column) {
                                                return character.column < column;
                                            });
        return found != becomeBackslashes_.end() && found->column == origin.column ? &*found : nullptr;
    }

    void noteBringer(Diagnostic& diagnostic, const Origin& origin) const {
        if (origin.broughtBy != broughtByNone) {
            diagnostic.notes.push_back(trf("the escape came in with the value of '%1$s'", {bringerText(bringers_[origin.broughtBy])}));
        }
    }

    // The escape being explained, as written: made only for a finding, since an escape with
    // others nested in it spans them all.
    const std::string& escapeText() {
        if (!escapeKnown_) {
            escape_ = written(escapeAt_, escapeAt_, escapeLength_);
            escapeKnown_ = true;
        }
        return escape_;
    }

    // Each finding once per escape, though the scan may evaluate an escape that stays many times:
    // its message is made the first time alone.
    template <typename MakeMessage>
    bool warn(std::size_t backslashAt, Finding kind, MakeMessage makeMessage) {
        const Origin origin = origins_[backslashAt];
        if (!warned_.insert({origin.column, origin.broughtBy, kind}).second) return false;
        Diagnostic diagnostic{Diagnostic::Severity::warning, kind, origin.column, makeMessage(), {}, escapeText()};
        noteBringer(diagnostic, origin);
        check_.diagnostics.push_back(std::move(diagnostic));
        return true;
    }

    void explain(std::size_t at, char codeLetter, std::uint32_t consumed, const std::optional<Lookup>& lookup,
                 std::size_t valueLength) {
        if (BackslashCharacter* character = becameBackslash(at)) {
            if (character->outcome == BackslashCharacter::Outcome::unreached) {
                character->outcome = BackslashCharacter::Outcome::escape;
            }
        }
        const std::string_view numberText = modelFrom(at + 3).substr(0, consumed - 1);
        const std::int32_t id = expansion::readEscapeNumber(numberText);
        noteWritten(at, codeLetter, consumed, id);
        escapeAt_ = at;
        escapeLength_ = consumed + 3;
        escapeKnown_ = false;
        const std::string idText = std::to_string(id);

        if (!lookup) {
            warn(at, Finding::unknownEscape, [&] {
                const char suggestion = otherCase(codeLetter);
                if (suggestion == codeLetter || !hasMeaning(suggestion)) {
                    return trf("'%1$s' is no escape and is shown as written", {escapeText()});
                }
                std::string suggested = escapeText();
                if (suggested.size() < 2 || suggested[1] != codeLetter) suggested = shown(at, consumed + 3);
                suggested[1] = suggestion;
                return trf("'%1$s' is no escape and is shown as written; did you mean '%2$s'?",
                           {escapeText(), suggested});
            });
        } else if (valueLength == 0 && lookups_.hasState()) {
            warn(at, Finding::emptyValue, [&] {
                 return trf("'%1$s' is shown as written: %2$s is empty (--state)",
                     {escapeText(), whatIsLookedUp(*lookup)}); });
        }
        if (codeLetter == 'n') {
            warn(at, Finding::actorNameCode, [&] {
                 return trf("'%1$s' is actor %2$s's name, not a line break",
                     {escapeText(), idText}); });
        }
        const std::size_t laterInEscape = findLastBackslash(modelFrom(at), 1 + consumed, leadBytes_);
        const std::size_t laterEscape = at + laterInEscape;
        const bool closedByLater = laterInEscape != std::string_view::npos && laterInEscape > 1;
        if (closedByLater) {
            warn(at, Finding::closedByLater, [&] {
                 return trf("'%1$s' is closed by the ']' of '%2$s', as one escape of number %3$s",
                     {escapeText(), written(at, laterEscape, at + 3 + consumed - laterEscape), idText}); });
        } else if (byteAt(at + 2) != '[') {
            warn(at, Finding::noOpeningBracket, [&] {
                 return trf("'%1$s' has no '[', yet the game reads it up to the next ']'",
                     {escapeText()}); });
        }
        const NumberParts parts = numberParts(numberText);
        const bool restIsBlank = std::all_of(parts.rest.begin(), parts.rest.end(), isNumberWhiteSpace);
        if (!closedByLater && !restIsBlank) {
            const std::size_t restAt = at + 3 + static_cast<std::size_t>(parts.rest.data() - numberText.data());
            const bool warned = warn(at, Finding::ignoredText, [&] {
                                     return trf("'%1$s': the game reads the number %2$s and ignores '%3$s'",
                                         {escapeText(), idText, written(at, restAt, parts.rest.size())}); });
            if (const std::optional<std::string> fullWidth = fullWidthNote(modelFrom(at), 2, encoding_); warned && fullWidth) {
                check_.diagnostics.back().notes.push_back(*fullWidth);
            }
        }
        if (id == std::numeric_limits<std::int32_t>::max() && parts.digits != "2147483647") {
            warn(at, Finding::numberTooLarge, [&] {
                 return trf("'%1$s': above 2147483647, the game reads 2147483647", {escapeText()}); });
        }
        const bool store = lookup && (lookup->kind == Lookup::Kind::variable || lookup->kind == Lookup::Kind::switchState);
        if (store && id > host::maxGrownStoreId) {
            const std::string cap = std::to_string(host::maxGrownStoreId);
            warn(at, Finding::storeGrowthLimit, [&] {
                 return lookup->kind == Lookup::Kind::variable
                     ? trf("'%1$s': beyond the game's %2$s variables, it may read 0", {escapeText(), cap})
                     : trf("'%1$s': beyond the game's %2$s switches, it may read OFF", {escapeText(), cap}); });
        }
    }

    // The escapes of the line as written, each once; a nested escape's number is kept as written.
    void noteWritten(std::size_t at, char codeLetter, std::uint32_t consumed, std::int32_t id) {
        const Origin origin = origins_[at];
        if (origin.broughtBy != broughtByNone || !firstTimeWritten(origin.column)) return;
        const std::size_t end = at + 3 + consumed;
        const std::span<const Origin> escape = origins_.from(at).first(end - at);
        const bool asWritten = std::all_of(escape.begin(), escape.end(),
                                           [](const Origin& byte) { return byte.broughtBy == broughtByNone; }) &&
                               origins_[end - 1].column - origin.column == consumed + 2;
        WrittenEscape written;
        written.column = origin.column;
        if (asWritten) {
            written.length = consumed + 3;
            written.key = std::string(1, codeLetter) + std::to_string(id);
            written.shown = writtenText(origin.column, origin.column + consumed + 3);
        } else {
            const Origin closing = origins_[end - 1];
            const std::size_t length = closing.broughtBy == broughtByNone && closing.column > origin.column
                                           ? closing.column - origin.column + 1
                                           : line_.size() - origin.column;
            written.length = std::min(length, line_.size() - origin.column);
            written.key = nestedKey(codeLetter, origin.column, written.length);
            written.shown = shownAtMost(origin.column, written.length);
        }
        check_.escapes.push_back(std::move(written));
        unnested_.push_back(check_.escapes.size() - 1);
    }

    // The key of an escape with others nested in it: its code letter and its bytes as written
    // after the opening one, where a long nested escape stands for a digest of its key's meaning,
    // so that keys grow with the line, not with the square of its nesting.
    std::string nestedKey(char codeLetter, std::size_t column, std::size_t length) {
        constexpr std::size_t longKey = 64;
        const std::size_t end = column + length;
        std::size_t at = column + std::min<std::size_t>(3, length);
        // the escapes directly within it: those noted since, not yet within another
        std::vector<std::size_t> inner;
        while (!unnested_.empty() && check_.escapes[unnested_.back()].column > column &&
               check_.escapes[unnested_.back()].column < end) {
            inner.push_back(unnested_.back());
            unnested_.pop_back();
        }
        std::sort(inner.begin(), inner.end(), [&](std::size_t left, std::size_t right) {
            return check_.escapes[left].column < check_.escapes[right].column;
        });
        std::string key(1, codeLetter);
        for (const std::size_t index : inner) {
            const WrittenEscape& nested = check_.escapes[index];
            if (nested.length <= longKey || nested.column < at || nested.column + nested.length > end) continue;
            key.append(line_.substr(at, nested.column - at));
            key += '\x01';
            key += digestOf(meaningKey(nested.key));
            at = nested.column + nested.length;
        }
        key.append(line_.substr(at, end - at));
        return key;
    }

    // The escape as written, for messages: a long one (one with many others nested in it) cut
    // after its first characters.
    std::string shownAtMost(std::size_t column, std::size_t length) const {
        constexpr std::size_t shownBytes = 160;
        constexpr std::size_t cutAfter = 80;
        if (length <= shownBytes) return writtenText(column, column + length);
        std::size_t cut = column;
        while (cut < column + cutAfter) cut += std::max<std::size_t>(encoding_.characterLength(line_.substr(cut)), 1);
        return writtenText(column, cut) + "\xE2\x80\xA6";  // U+2026
    }

    // True the first time the escape at `column` of the line as written is noted. The scan runs
    // backwards, so that the columns, kept in falling order, join at the end but for an escape
    // evaluated again.
    bool firstTimeWritten(std::size_t column) {
        // room for the few escapes of a message line at once
        constexpr std::size_t fewEscapes = 8;
        if (writtenColumns_.empty()) writtenColumns_.reserve(fewEscapes);
        const auto place = std::lower_bound(writtenColumns_.begin(), writtenColumns_.end(), column, std::greater<>());
        if (place != writtenColumns_.end() && *place == column) return false;
        writtenColumns_.insert(place, column);
        return true;
    }

    void splice(std::size_t at, std::size_t length, const std::string& value) {
        const Origin origin = origins_[at];
        // room for the few values of a message line at once
        constexpr std::size_t fewValues = 4;
        if (bringers_.empty()) bringers_.reserve(fewValues);
        const bool asWritten = origin.broughtBy == broughtByNone;
        bringers_.push_back({origin.column, writtenEnd(at + length - 1), asWritten ? std::string() : shown(at, length)});
        const Origin inserted{origin.column, bringers_.size() - 1};
        model_.replace(at, length, value.begin(), value.end());
        origins_.replace(at, length, value.size(), inserted);
    }

    std::string_view line_;
    CheckLookups& lookups_;
    const TextEncoding& encoding_;
    const ConvertedCharacters& converted_;
    LineCheck& check_;
    const expansion::LeadBytes& leadBytes_;
    GapBuffer<char> model_;  // the line as it stands in the scan
    GapBuffer<Origin> origins_;
    std::vector<BackslashCharacter> becomeBackslashes_;  // by column
    // An escape whose value was spliced in: where it stands in the line as written, or for one
    // that came in with a value itself, its text then (UTF-8).
    struct Bringer {
        std::size_t column;
        std::size_t end;  // where it ends in the line as written
        std::string brought;
    };
    std::string bringerText(const Bringer& bringer) const {
        return bringer.brought.empty() ? writtenText(bringer.column, bringer.end) : bringer.brought;
    }
    std::vector<Bringer> bringers_;  // escapes whose value was spliced in
    std::size_t found_ = 0;
    std::size_t escapeAt_ = 0;  // the escape being explained, in the model
    std::size_t escapeLength_ = 0;
    bool escapeKnown_ = false;
    std::string escape_;  // its text, UTF-8, once made
    std::set<std::tuple<std::size_t, std::size_t, Finding>> warned_;
    std::vector<std::size_t> writtenColumns_;  // of the escapes noted, falling
    std::vector<std::size_t> unnested_;        // the escapes noted that no other holds yet, by check_.escapes
};

}  // namespace

LineCheck checkLine(std::string_view line, CheckLookups& lookups, const TextEncoding& encoding,
                    const ConvertedCharacters& converted) {
    LineCheck check;
    LineObserver observer(line, lookups, encoding, converted, check);
    std::string text(line);
    try {
        expansion::expandLine(text, lookups, observer, gameLeadBytes(encoding));
        check.shown = std::move(text);
    } catch (const EscapeError& error) {
        check.error = error.kind();
        check.shown = std::string(line);
        observer.explainError(error);
    }
    observer.reportBackslashCharacters();
    for (FullWidthEscape& meant : fullWidthBackslashes(line, encoding, hasMeaning)) {
        check.diagnostics.push_back({Diagnostic::Severity::warning, Finding::fullWidthEscape, meant.column,
                                     std::move(meant.message), {}, std::move(meant.shown)});
    }
    std::stable_sort(check.diagnostics.begin(), check.diagnostics.end(),
                     [](const Diagnostic& left, const Diagnostic& right) { return left.column < right.column; });
    return check;
}

}  // namespace quillfold::check
