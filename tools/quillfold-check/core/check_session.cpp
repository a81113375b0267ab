#include "tools/quillfold-check/core/check_session.hpp"

#include <algorithm>
#include <deque>
#include <limits>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <ostream>

#include "host/error_report_text.hpp"
#include "tools/quillfold-check/core/report/finding_output.hpp"
#include "tools/quillfold-check/core/reading/game_state.hpp"
#include "tools/quillfold-check/core/report/input_file.hpp"
#include "tools/quillfold-check/core/checking/line_check.hpp"
#include "tools/quillfold-check/core/checking/message_window.hpp"
#include "tools/quillfold-check/core/checking/missing_characters.hpp"
#include "tools/quillfold-check/core/reading/plural_forms.hpp"
#include "tools/quillfold-check/core/encoding/po_charsets.hpp"
#include "tools/quillfold-check/core/reading/po_reader.hpp"
#include "tools/quillfold-check/core/reading/po_text.hpp"
#include "tools/quillfold-check/core/checking/translation_check.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"
#include "tools/quillfold-check/core/reading/utf8_text_file.hpp"

namespace quillfold::check {
namespace {

// The message lines that make up one message, and what the check found in each.
struct MessageCheck {
    std::vector<SourceText> sources;
    std::vector<LineCheck> lines;
    // With a game state, the same lines checked without it: a translation keeps the escapes of
    // its original whatever values a state gives them. Empty without a state (`lines` are that).
    std::vector<LineCheck> statelessLines;

    // The first line the game fails on; it shows the lines before it expanded, the rest as written.
    [[nodiscard]] std::size_t failingLine() const { return failingLineOf(lines); }
    [[nodiscard]] bool failed() const { return failingLine() < lines.size(); }
    // True when its escapes as written cannot all be read: it is compared once it is mended.
    [[nodiscard]] bool incomparable() const { return failingLineOf(compared()) < lines.size(); }
    [[nodiscard]] std::vector<PlacedEscape> escapes() const {
        std::vector<PlacedEscape> placed;
        const std::vector<LineCheck>& checked = compared();
        for (std::size_t index = 0; index < checked.size(); ++index) {
            for (const WrittenEscape& escape : checked[index].escapes) {
                placed.push_back({escape, index, &sources[index]});
            }
        }
        return placed;
    }

private:
    [[nodiscard]] const std::vector<LineCheck>& compared() const { return statelessLines.empty() ? lines : statelessLines; }
    static std::size_t failingLineOf(const std::vector<LineCheck>& checked) {
        std::size_t index = 0;
        while (index < checked.size() && !checked[index].error) ++index;
        return index;
    }
};

// What becomes of a message's check: the game shows it (findings, the window, the preview); it
// is the msgstr of a fuzzy entry, which the game shows once it is no longer fuzzy (findings, the
// window; the preview is its msgid's); it is an original beside its translation, or the
// original of an entry the game shows untranslated, previewed after the entry's findings
// (findings); or it is the original of a translated entry, which the game does not show, held
// for the translation check alone (no findings).
enum class MessageUse { shown, measured, original, hidden };

// A game holds its texts in its code page: what to write is a file in that code page.
std::string byteOrderMarkHint(std::string_view bytes, const std::string& codePage) {
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        return trf("the file is UTF-16, not %1$s: save it in %1$s (in Notepad: ANSI)", {codePage});
    }
    return {};
}

// The line and byte column of the byte at `offset` of a file.
SourcePosition placeOf(std::string_view bytes, std::size_t offset) {
    const std::size_t lineStart = offset == 0 ? 0 : bytes.rfind('\n', offset - 1) + 1;
    return {static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) + 1,
            offset - lineStart};
}

class Session {
public:
    Session(std::ostream& out, const TextEncoding& game, const GameState* state, ReportForm form,
            std::function<void(MessageRecord&&, const nlohmann::json&)> onRecord)
        : out_(out), game_(game), lookups_(state), preview_(state != nullptr),
          findings_(out, form == ReportForm::json || form == ReportForm::records, form == ReportForm::textAndRecords),
          keepRecords_(form == ReportForm::records || form == ReportForm::textAndRecords),
          writesSummary_(form != ReportForm::records), onRecord_(std::move(onRecord)) {}

    [[nodiscard]] std::size_t errorCount() const { return findings_.errorCount(); }
    [[nodiscard]] std::size_t warningCount() const { return findings_.warningCount(); }

    // The texts the player sees are measured against the game's message window.
    void measureAgainst(const MessageWindow& window) { window_ = window; }
    // A text file's lines are numbered from `line`.
    void numberTextLinesFrom(std::size_t line) { firstLine_ = line; }

    void checkTextFile(InputFile& file) {
        ++files_;
        if (const std::string hint = byteOrderMarkHint(file.bytes, game_.name()); !hint.empty()) {
            keepFile(file, std::nullopt);
            findings_.report(file, {1, 0}, "error", Finding::utf16File, hint, true);
            return;
        }
        UnrepresentableCharacters unrepresentable;
        std::vector<SourceText> sources = textMessages(file, unrepresentable);
        for (std::size_t index = 0; index < sources.size(); ++index) {
            ++messages_;
            messageStart_ = findings_.gathered();
            checkMessage(file, {std::move(sources[index])});
            describeLine(index);
            closeRecord();
        }
        reportMissingCharacters(findings_, file, unrepresentable, game_);
    }

    void compareTextFiles(InputFile& original, InputFile& translated) {
        files_ += 2;
        UnrepresentableCharacters originalMissing;
        UnrepresentableCharacters translatedMissing;
        std::vector<SourceText> originalLines = textMessages(original, originalMissing);
        std::vector<SourceText> translatedLines = textMessages(translated, translatedMissing);
        std::vector<MessageCheck> originals;
        for (SourceText& source : originalLines) {
            ++messages_;
            originals.push_back(checkMessage(original, {std::move(source)}, MessageUse::original));
            withStatelessCheck(originals.back());
        }
        for (std::size_t index = 0; index < translatedLines.size(); ++index) {
            ++messages_;
            const SourcePosition start = translatedLines[index].startPosition();
            messageStart_ = findings_.gathered();
            MessageCheck check = checkMessage(translated, {std::move(translatedLines[index])}, MessageUse::shown, true);
            describeLine(index);
            withStatelessCheck(check);
            if (index < originals.size()) {
                if (openRecord()) openRecord()->original = game_.toUtf8Text(originals[index].sources.front().text);
                compare(original, originals[index], translated, check, start, false);
            }
            finishMessage(translated, check, MessageUse::shown);
            closeRecord();
        }
        if (originalLines.size() != translatedLines.size()) {
            const bool shorter = translatedLines.size() < originalLines.size();
            const std::size_t line = shorter ? std::max<std::size_t>(translatedLines.size(), 1) : originalLines.size() + 1;
            const std::string counts[] = {std::to_string(translatedLines.size()), original.name,
                                          std::to_string(originalLines.size())};
            findings_.report(translated, {line, 0}, "error", Finding::lineCount,
                             shorter ? trnf("%1$s line, but %2$s has %3$s; the lines are compared in pairs, and this is "
                                            "the last line",
                                            "%1$s lines, but %2$s has %3$s; the lines are compared in pairs, and this is "
                                            "the last line",
                                            translatedLines.size(), {counts[0], counts[1], counts[2]})
                                     : trnf("%1$s line, but %2$s has %3$s; the lines are compared in pairs, and this "
                                            "line has none in %2$s",
                                            "%1$s lines, but %2$s has %3$s; the lines are compared in pairs, and this "
                                            "line has none in %2$s",
                                            translatedLines.size(), {counts[0], counts[1], counts[2]}),
                             true);
        }
        reportMissingCharacters(findings_, original, originalMissing, game_);
        reportMissingCharacters(findings_, translated, translatedMissing, game_);
    }

    void checkPoFile(InputFile& file) {
        ++files_;
        PoReader reader(file.bytes);
        std::vector<PoProblem> problems;
        PoEntry entry;
        UnrepresentableCharacters unrepresentable;
        const bool utf16 = !byteOrderMarkHint(file.bytes, game_.name()).empty();
        bool charsetKept = false;
        while (true) {
            const bool more = reader.next(entry, problems);
            file.shownIn = reader.charset() != nullptr ? reader.charset() : &game_;
            if (!charsetKept) {
                keepFile(file, utf16 ? std::nullopt : std::optional<std::string>(file.shownIn->name()));
                charsetKept = true;
            }
            reportProblems(file, problems, more ? entry.line : std::numeric_limits<std::size_t>::max());
            problems.clear();
            if (!more) break;
            if (entry.isHeader()) continue;
            ++messages_;
            checkPoEntry(file, entry, reader.charset(), reader.pluralForms(), unrepresentable);
        }
        noteUncomparedEntries(file);
        reportMissingCharacters(findings_, file, unrepresentable, game_);
    }

    // The problems found in reading an entry, in their order. Those from its first line on are
    // the entry's own; those before it are of an entry before it that the game does not show
    // (one without a msgstr), and of no message.
    void reportProblems(const InputFile& file, const std::vector<PoProblem>& problems, std::size_t entryLine) {
        bool ownFound = false;
        for (const PoProblem& problem : problems) {
            if (!ownFound && problem.position.line >= entryLine) {
                messageStart_ = findings_.gathered();
                ownFound = true;
            }
            const bool error = problem.severity == PoProblem::Severity::error;
            findings_.report(file, problem.position, error ? "error" : "warning", problem.kind, problem.message, true);
        }
        if (!ownFound) messageStart_ = findings_.gathered();
    }

    // The characters of the state's texts that the game's code page lacks, at their places in
    // the state file where they are found there: a warning each, or for more than a few, one
    // warning at the first that counts the others.
    void reportStateCharacters(const InputFile& stateFile, const GameState& state) {
        const std::vector<GameState::MissingCharacter>& missing = state.missingCharacters;
        std::set<char32_t> different;
        for (const GameState::MissingCharacter& character : missing) different.insert(character.codePoint);
        const bool each = missing.size() <= fewMissingCharacters;
        for (const GameState::MissingCharacter& character : missing) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character.codePoint));
            std::string shown;
            appendUtf8(shown, character.codePoint);
            const std::string message =
                each ? trf("%1$s: the character %2$s '%3$s' has no form in %4$s, the game's code page, which cannot "
                           "hold it; the previews show '?' in its place",
                           {character.where, code, shown, game_.name()})
                     : trf("%1$s: the character %2$s '%3$s' has no form in %4$s, the game's code page, which cannot "
                           "hold it, nor %5$s other characters of the state's texts; the previews show '?' in their "
                           "places",
                           {character.where, code, shown, game_.name(), std::to_string(different.size() - 1)});
            const bool found = character.offset != std::string::npos;
            findings_.report(stateFile, found ? placeOf(stateFile.bytes, character.offset) : SourcePosition{1, 0},
                             "warning", Finding::noForm, message, found);
            if (!each) break;
        }
    }

    [[nodiscard]] std::size_t fileCount() const { return files_; }

    // The summary line or the JSON array (a session that checked no file reports nothing), or
    // in records what was kept.
    CheckResult finish() {
        CheckResult result;
        result.summary = {files_,         messages_,   fuzzy_, errorCount(), warningCount(), game_.name(),
                          findings_.summary(files_, messages_, fuzzy_, game_.name())};
        if (writesSummary_ && files_ > 0) findings_.finish(files_, messages_, fuzzy_, game_.name());
        if (keepRecords_) {
            result.findings = findings_.takeFindings();
            result.messages = std::move(records_);
            result.files = std::move(fileRecords_);
        }
        return result;
    }

private:
    SourceText lineSource(std::string_view line, std::size_t index) const {
        SourceText source;
        source.text = std::string(line);
        source.start = {index + firstLine_, 0};
        return source;
    }

    // The messages of a plain-text file, one a line, in the game's code page. A file saved as
    // UTF-8 for a game that is not gets one warning and is checked as the game will hold it
    // once converted, its findings placed in the UTF-8 file.
    std::vector<SourceText> textMessages(InputFile& file, UnrepresentableCharacters& unrepresentable) {
        const TextFileForm form = textFileForm(file.bytes, game_);
        std::vector<SourceText> sources;
        ownLines_.clear();
        if (form == TextFileForm::gameCodePage) {
            keepFile(file, game_.name());
            const std::vector<std::string_view> lines = textFileLines(file.bytes);
            for (std::size_t index = 0; index < lines.size(); ++index) {
                sources.push_back(lineSource(lines[index], index));
                if (keepRecords_) ownLines_.push_back(ownText(lines[index], game_));
            }
            return sources;
        }
        if (form == TextFileForm::utf8Marked) file.bytes.erase(0, utf8ByteOrderMark.size());
        file.shownIn = utf8_.get();
        keepFile(file, utf8_->name());
        const std::string& codePage = game_.name();
        findings_.report(file, {firstLine_, 0}, "warning", Finding::utf8File,
                         form == TextFileForm::utf8Marked
                             ? trf("the file is UTF-8 (with a byte order mark), not %1$s: save it in %1$s (in Notepad: "
                                   "ANSI)",
                                   {codePage})
                             : trf("the file is UTF-8, not %1$s: save it in %1$s (in Notepad: ANSI)", {codePage}),
                         false);
        const std::vector<std::string_view> lines = textFileLines(file.bytes);
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const Utf8Line& line = utf8Lines_.emplace_back(lines[index], index + firstLine_, game_, unrepresentable);
            if (keepRecords_) ownLines_.push_back(std::string(lines[index]));
            SourceText source = lineSource(line.text, index);
            source.locator = &line;
            sources.push_back(std::move(source));
        }
        return sources;
    }

    void checkPoEntry(const InputFile& file, const PoEntry& entry, const TextEncoding* charset,
                      const PluralForms& pluralForms, UnrepresentableCharacters& unrepresentable) {
        if (entry.fuzzy) ++fuzzy_;
        const std::size_t recordsBefore = recordsMade_;
        // msgfmt leaves out fuzzy entries and those whose msgstr (msgstr[0]) is empty: for them
        // the game shows the original. The original of any other entry is not shown, and its
        // findings and characters count for nothing; it is read for the translation check alone.
        const bool showsOriginal = entry.fuzzy || entry.translations.empty() || entry.translations.front().bytes.empty();
        UnrepresentableCharacters unshown;
        UnrepresentableCharacters& originalCharacters = showsOriginal ? unrepresentable : unshown;
        const MessageUse originalUse = showsOriginal ? MessageUse::original : MessageUse::hidden;
        const PoText originalText(entry.original, charset, game_, originalCharacters);
        MessageCheck original = checkMessage(file, split(originalText, entry.original), originalUse);
        withStatelessCheck(original);
        std::optional<PoText> pluralText;
        std::optional<MessageCheck> originalPlural;
        if (entry.originalPlural) {
            pluralText.emplace(*entry.originalPlural, charset, game_, originalCharacters);
            originalPlural = checkMessage(file, split(*pluralText, *entry.originalPlural), originalUse);
            withStatelessCheck(*originalPlural);
        }
        bool uncompared = false;
        for (std::size_t index = 0; index < entry.translations.size(); ++index) {
            const PoString& translation = entry.translations[index];
            if (translation.bytes.empty()) continue;
            const PoText text(translation, charset, game_, unrepresentable);
            // A fuzzy entry's msgstr is checked as the game will show it once it is unfuzzied.
            const MessageUse use = entry.fuzzy ? MessageUse::measured : MessageUse::shown;
            MessageCheck check = checkMessage(file, split(text, translation), use, true);
            describeEntry(entry, charset, entry.originalPlural ? std::optional<std::size_t>(index) : std::nullopt, index);
            // msgfmt -c leaves fuzzy entries out: their escapes are checked, not compared.
            if (entry.fuzzy) {
                finishMessage(file, check, use);
                closeRecord();
                continue;
            }
            withStatelessCheck(check);
            const bool oneNumber = entry.originalPlural && pluralForms.servesOneNumber(index);
            const MessageCheck& compared = comparedOriginal(original, originalPlural, check, oneNumber);
            uncompared = uncompared || (!showsOriginal && compared.incomparable());
            compare(file, compared, file, check, translation.start(), oneNumber);
            finishMessage(file, check, use);
            closeRecord();
        }
        // An entry the game shows untranslated: its originals are what the player sees.
        if (keepRecords_ && showsOriginal && recordsMade_ == recordsBefore) {
            keepRecord(file, original);
            describeEntry(entry, charset, std::nullopt, 0);
            if (originalPlural) {
                keepRecord(file, *originalPlural);
                describeEntry(entry, charset, std::nullopt, 1);
            }
            closeRecord();
        }
        if (uncompared) {
            ++uncomparedEntries_;
            if (!firstUncompared_) firstUncompared_ = entry.original.start();
        }
        if (showsOriginal && preview_) {
            preview(file, original);
            if (originalPlural) preview(file, *originalPlural);
        }
    }

    // The one note of a file on the translated entries whose original, which the game does not
    // show, stops at an error: their escapes are not compared.
    void noteUncomparedEntries(const InputFile& file) {
        if (firstUncompared_) {
            const bool one = uncomparedEntries_ == 1;
            findings_.report(file, *firstUncompared_, "note", std::nullopt,
                             one ? trf("1 translated entry is not compared with its original: the game does not show an "
                                       "original once it is translated, but in %1$s this one stops at an error, so "
                                       "that its escapes cannot be read; compare the escapes of this translation by eye",
                                       {game_.name()})
                                 : trf("%1$s translated entries are not compared with their originals: the game does "
                                       "not show an original once it is translated, but in %2$s each of them stops at "
                                       "an error (this one first), so that their escapes cannot be read; compare the "
                                       "escapes of these translations by eye",
                                       {std::to_string(uncomparedEntries_), game_.name()}),
                             true);
        }
        firstUncompared_.reset();
        uncomparedEntries_ = 0;
    }

    // The original a translation is compared with. A plural form that serves many numbers shows
    // the number, as msgid_plural does, and is compared with msgid_plural, as msgfmt -c compares
    // it. One that serves a single number (English and Polish form 0 serves n = 1 alone) may say
    // the number in words: it is compared with msgid or msgid_plural, the one it differs less
    // from, and msgid on a tie or when the other cannot be compared.
    static const MessageCheck& comparedOriginal(const MessageCheck& original, const std::optional<MessageCheck>& plural,
                                                const MessageCheck& form, bool oneNumber) {
        if (!plural) return original;
        if (!oneNumber) return *plural;
        if (form.incomparable() || plural->incomparable()) return original;
        if (original.incomparable()) return *plural;
        const std::vector<PlacedEscape> formEscapes = form.escapes();
        const auto differences = [&](const MessageCheck& side) {
            return compareEscapes(withoutDroppedNumbers(side.escapes(), formEscapes), formEscapes).size();
        };
        return differences(*plural) < differences(original) ? *plural : original;
    }

    // With a game state, the message is checked once more without it, for the translation check.
    void withStatelessCheck(MessageCheck& check) {
        if (!lookups_.hasState()) return;
        for (const SourceText& source : check.sources) check.statelessLines.push_back(checkLine(source.text, statelessLookups_, game_));
    }

    static std::vector<SourceText> split(const PoText& text, const PoString& string) {
        SourceText whole;
        whole.text = text.text;
        whole.start = string.start();
        whole.locator = &text;
        return messageLines(whole);
    }

    // `comparedAfter`: the message is a translation, compared next; its window and preview come
    // after that comparison's findings (finishMessage).
    MessageCheck checkMessage(const InputFile& file, std::vector<SourceText> sources, MessageUse use = MessageUse::shown,
                              bool comparedAfter = false) {
        MessageCheck check;
        check.sources = std::move(sources);
        for (const SourceText& source : check.sources) {
            check.lines.push_back(checkLine(source.text, lookups_, game_, source.converted()));
            if (use == MessageUse::hidden) continue;
            for (const Diagnostic& diagnostic : check.lines.back().diagnostics) {
                const SourcePosition position = source.positionOf(diagnostic.column);
                const bool error = diagnostic.severity == Diagnostic::Severity::error;
                findings_.report(file, position, error ? "error" : "warning", diagnostic.kind, diagnostic.message, true,
                                 diagnostic.escape);
                for (const std::string& note : diagnostic.notes) {
                    findings_.report(file, position, "note", std::nullopt, note, false);
                }
            }
        }
        if (!comparedAfter) finishMessage(file, check, use);
        if (use == MessageUse::shown || use == MessageUse::measured) keepRecord(file, check);
        return check;
    }

    // The message's window and preview, after its other findings. What is previewed is what the
    // player sees, and so what must fit the window.
    void finishMessage(const InputFile& file, const MessageCheck& check, MessageUse use) {
        const bool measured = use == MessageUse::shown || use == MessageUse::measured;
        if (measured && window_.measures() && !check.failed()) measureWindow(file, check);
        if (use == MessageUse::shown && preview_) preview(file, check);
    }

    // == The records of the messages the player sees (ReportForm::records) ==

    // The record being made, whose findings are still coming, or null.
    MessageRecord* openRecord() { return keepRecords_ && recordOpen_ ? &records_.back() : nullptr; }

    // The findings since the message began are its own; the records made since, too.
    void closeRecord() {
        if (!keepRecords_) return;
        for (std::size_t index = recordsClosed_; index < records_.size(); ++index) {
            records_[index].endFinding = findings_.gathered();
        }
        recordsClosed_ = records_.size();
        recordOpen_ = false;
        if (onRecord_) {
            for (MessageRecord& record : records_) onRecord_(std::move(record), findings_.findings());
            records_.clear();
            recordsClosed_ = 0;
        }
        messageStart_ = findings_.gathered();
    }

    // `form`: the msgstr[n] the record is; `mended`, the msgstr a translator writes for it.
    void describeEntry(const PoEntry& entry, const TextEncoding* charset, std::optional<std::size_t> form,
                       std::size_t mended) {
        MessageRecord* record = openRecord();
        if (record == nullptr) return;
        const TextEncoding& readIn = charset != nullptr ? *charset : game_;
        record->original = readIn.toUtf8Text(entry.original.bytes);
        if (entry.originalPlural) record->originalPlural = readIn.toUtf8Text(entry.originalPlural->bytes);
        record->form = form;
        record->fuzzy = entry.fuzzy;
        if (entry.context) record->context = readIn.toUtf8Text(entry.context->bytes);
        record->entryFirstLine = entry.line;
        record->entryLastLine = entry.line;
        for (const PoString* string : entryStrings(entry)) record->entryLastLine = std::max(record->entryLastLine, lastLineOf(*string));
        if (mended >= entry.translations.size()) return;
        const PoString& translation = entry.translations[mended];
        if (std::optional<std::string> text = ownText(translation.bytes, readIn)) {
            record->source = {std::move(*text), entry.originalPlural ? "msgstr[" + std::to_string(mended) + "]" : "msgstr",
                              translation.keyword.line, lastLineOf(translation)};
        }
    }

    static std::size_t lastLineOf(const PoString& string) {
        return string.pieces.empty() ? string.keyword.line : string.pieces.back().at.line;
    }

    static std::vector<const PoString*> entryStrings(const PoEntry& entry) {
        std::vector<const PoString*> strings = {&entry.original};
        if (entry.context) strings.push_back(&*entry.context);
        if (entry.originalPlural) strings.push_back(&*entry.originalPlural);
        for (const PoString& translation : entry.translations) strings.push_back(&translation);
        return strings;
    }

    // `bytes` of `charset` as UTF-8, or nothing when a byte is no character of it: a text
    // mended and written back must give the same bytes for what was not changed.
    static std::optional<std::string> ownText(std::string_view bytes, const TextEncoding& charset) {
        std::string text = charset.toUtf8Text(bytes);
        if (charset.fromUtf8(text) != std::optional<std::string>(bytes)) return std::nullopt;
        return text;
    }

    // A text file's line `index`, as the file holds it.
    void describeLine(std::size_t index) {
        MessageRecord* record = openRecord();
        if (record == nullptr || index >= ownLines_.size() || !ownLines_[index]) return;
        record->source = {*ownLines_[index], "", index + firstLine_, index + firstLine_};
    }

    void keepFile(const InputFile& file, std::optional<std::string> charset) {
        if (keepRecords_) fileRecords_.push_back({file.name, std::move(charset)});
    }

    void keepRecord(const InputFile& file, const MessageCheck& check) {
        if (!keepRecords_) return;
        MessageRecord record;
        record.file = file.name;
        record.line = check.sources.front().startPosition().line;
        record.po = !file.plainText;
        for (const SourceText& source : check.sources) record.written.push_back(game_.toUtf8Text(source.text));
        record.failed = check.failed();
        if (record.failed) record.dialog = dialogLines(check);
        record.window = windowRows(check, record.exact);
        record.firstFinding = messageStart_;
        record.endFinding = findings_.gathered();
        records_.push_back(std::move(record));
        ++recordsMade_;
        recordOpen_ = true;
    }

    // The lines of the window as the player sees them, read as the window is measured. A message
    // the game fails on shows the lines before the faulty one expanded and the rest as written.
    std::vector<WindowRow> windowRows(const MessageCheck& check, bool& exact) const {
        const bool withValues = lookups_.hasState();
        std::vector<std::string_view> written;
        std::vector<std::string_view> shown;
        for (std::size_t index = 0; index < check.sources.size(); ++index) {
            written.push_back(check.sources[index].text);
            shown.push_back(check.lines[index].shown);
        }
        std::vector<LineWithShortestValues> shortest;
        std::vector<std::string_view> texts;
        if (check.failed()) {
            exact = withValues;
            const std::size_t failing = check.failingLine();
            for (std::size_t index = 0; index < written.size(); ++index) {
                shortest.push_back(withShortestValues(written[index], game_));
            }
            std::vector<std::string_view> previewed;
            for (std::size_t index = 0; index < written.size(); ++index) {
                previewed.push_back(index >= failing ? written[index]
                                    : withValues     ? shown[index]
                                                     : std::string_view(shortest[index].text));
            }
            texts = windowLines(previewed);
        } else {
            const std::vector<MeasuredLine> lines = measuredLines(written, withValues ? &shown : nullptr, game_, shortest);
            exact = withValues || std::none_of(shortest.begin(), shortest.end(), [](const LineWithShortestValues& line) {
                        return line.textLeftOut;
                    });
            for (const MeasuredLine& line : lines) {
                exact = exact && line.exact;
                texts.push_back(line.text);
            }
        }
        std::vector<WindowRow> rows;
        std::optional<std::size_t> colour;
        for (const std::string_view text : texts) {
            WindowRow& row = rows.emplace_back();
            const std::vector<WindowCell> cells = windowCells(text, game_, colour);
            for (const WindowCell& cell : cells) {
                row.cells.push_back({game_.toUtf8(cell.text), cell.columns, cell.colour});
                row.columns += cell.columns;
            }
            if (!withValues) markValues(row, text, cells, written, shortest);
        }
        return rows;
    }

    // Marks in `row` the values drawn at their fewest columns, from the line with its shortest
    // values that the row's `text` points into (none for a line shown as written).
    void markValues(WindowRow& row, std::string_view text, const std::vector<WindowCell>& cells,
                    const std::vector<std::string_view>& written,
                    const std::vector<LineWithShortestValues>& shortest) const {
        for (std::size_t line = 0; line < shortest.size(); ++line) {
            const std::string& from = shortest[line].text;
            const std::less<const char*> before;
            if (before(text.data(), from.data()) || before(from.data() + from.size(), text.data())) continue;
            const std::size_t begin = static_cast<std::size_t>(text.data() - from.data());
            for (const LineWithShortestValues::Value& value : shortest[line].values) {
                if (value.at < begin || value.at > begin + text.size()) continue;
                WindowRow::Value& marked = row.values.emplace_back();
                marked.escape = game_.toUtf8(escapeName(written[line], value.offset));
                for (const WindowCell& cell : cells) {
                    const auto at = static_cast<std::size_t>(cell.text.data() - from.data());
                    if (at < value.at) ++marked.cell;
                    else if (at < value.at + value.length) ++marked.cells;
                }
            }
            return;
        }
    }

    // An escape's letter and what its brackets hold ("V12" for \V[12], "N\V[3]" for
    // \N[\V[3]]), from its backslash.
    static std::string escapeName(std::string_view line, std::size_t backslash) {
        const std::size_t letter = backslash + 1;
        if (letter >= line.size()) return {};
        std::string name(1, line[letter]);
        if (letter + 1 >= line.size() || line[letter + 1] != '[') return name;
        std::size_t depth = 0;
        for (std::size_t at = letter + 1; at < line.size(); ++at) {
            if (line[at] == '[') ++depth;
            if (line[at] == ']' && --depth == 0) return name + std::string(line.substr(letter + 2, at - letter - 2));
        }
        return name;
    }

    // With a game state the message as the player sees it, else without its escapes' values.
    void measureWindow(const InputFile& file, const MessageCheck& check) {
        std::vector<std::string_view> written;
        std::vector<std::string_view> shown;
        for (std::size_t index = 0; index < check.sources.size(); ++index) {
            written.push_back(check.sources[index].text);
            shown.push_back(check.lines[index].shown);
        }
        for (const WindowFinding& finding : measureMessage(window_, written, lookups_.hasState() ? &shown : nullptr, game_)) {
            findings_.report(file, check.sources[finding.messageLine].positionOf(finding.offset), "warning",
                             finding.kind, finding.message, true);
        }
    }

    // `mayDropNumbers`: the translation serves one number, which it may say in words in place of
    // the original's number escapes.
    void compare(const InputFile& originalFile, const MessageCheck& original, const InputFile& translatedFile,
                 const MessageCheck& translated, SourcePosition translationStart, bool mayDropNumbers) {
        // A faulty line is scanned only up to its error: its escapes are compared once it is mended.
        if (original.incomparable() || translated.incomparable()) return;
        const std::vector<PlacedEscape> translatedEscapes = translated.escapes();
        std::vector<PlacedEscape> originalEscapes = original.escapes();
        if (mayDropNumbers) originalEscapes = withoutDroppedNumbers(std::move(originalEscapes), translatedEscapes);
        // Counted once, for the first difference that asks.
        std::optional<MeaningCounts> originalCounts;
        std::optional<MeaningCounts> translatedCounts;
        const auto count = [](std::optional<MeaningCounts>& counts, const std::vector<PlacedEscape>& escapes,
                              const WrittenEscape& sought) {
            if (!counts) counts.emplace(escapes);
            return counts->of(sought);
        };
        for (const EscapeDifference& difference : compareEscapes(originalEscapes, translatedEscapes)) {
            if (difference.original && difference.translated) {
                const std::string& shown = difference.translated->escape.shown;
                findings_.report(translatedFile, difference.translated->position(), "error", Finding::escapeChanged,
                                 trf("the translation has '%1$s' where the original has '%2$s' (%3$s)",
                                     {shown, difference.original->escape.shown,
                                      FindingOutput::place(originalFile, difference.original->position())}),
                                 true, shown);
                findings_.report(originalFile, difference.original->position(), "note", std::nullopt,
                                 trf("the original's '%1$s'", {difference.original->escape.shown}), true,
                                 difference.original->escape.shown);
                continue;
            }
            const PlacedEscape& escape = difference.original ? *difference.original : *difference.translated;
            const std::size_t inOriginal = count(originalCounts, originalEscapes, escape.escape);
            const std::size_t inTranslation = count(translatedCounts, translatedEscapes, escape.escape);
            if (inOriginal > 0 && inTranslation > 0) {
                // The same escape, as often as it is not: a doubled or a dropped repetition.
                const SourcePosition at = difference.translated ? difference.translated->position() : translationStart;
                findings_.report(translatedFile, at, "error", Finding::escapeCount,
                                 trf("the translation has '%1$s' %2$s where the original has it %3$s (%4$s)",
                                     {escape.escape.shown, timesText(inTranslation), timesText(inOriginal),
                                      FindingOutput::place(originalFile, difference.original
                                                                             ? difference.original->position()
                                                                             : original.sources.front().startPosition())}),
                                 true, escape.escape.shown);
            } else if (difference.original) {
                findings_.report(translatedFile, translationStart, "error", Finding::escapeMissing,
                                 trf("the translation lacks the original's '%1$s' (%2$s)",
                                     {escape.escape.shown, FindingOutput::place(originalFile, escape.position())}),
                                 true, escape.escape.shown);
                findings_.report(originalFile, escape.position(), "note", std::nullopt,
                                 trf("the original's '%1$s'", {escape.escape.shown}), true, escape.escape.shown);
            } else {
                const SourcePosition originalStart = original.sources.front().startPosition();
                findings_.report(translatedFile, escape.position(), "error", Finding::escapeAdded,
                                 trf("the translation adds '%1$s', which the original does not have (%2$s)",
                                     {escape.escape.shown, FindingOutput::place(originalFile, originalStart)}),
                                 true, escape.escape.shown);
            }
        }
    }

    // The message as the player sees it: for a faulty one, the dialog first, then the lines
    // before the faulty one expanded and the rest as written. Its heading names the place
    // without the FILE:LINE: form, which editors take for a finding.
    void preview(const InputFile& file, const MessageCheck& check) {
        if (findings_.json()) return;
        const SourcePosition start = check.sources.front().startPosition();
        const std::string where = trf("[%1$s, line %2$s] ", {file.name, std::to_string(start.line)});
        if (check.failed()) {
            out_ << where << tr("the game shows this dialog:") << "\n";
            for (const std::string& line : dialogLines(check)) out_ << "  | " << line << "\n";
        }
        out_ << where << tr("the player sees:") << "\n";
        const std::size_t failing = check.failingLine();
        std::vector<std::string_view> shown;
        for (std::size_t index = 0; index < check.sources.size(); ++index) {
            const std::string& text = index < failing ? check.lines[index].shown : check.sources[index].text;
            shown.push_back(text);
        }
        // the lines of the message window, as --lines counts them
        for (const std::string_view line : windowLines(shown)) {
            out_ << "  |" << (line.empty() ? "" : " ") << game_.toUtf8(line) << "\n";
        }
    }

    // The lines of the dialog the game shows for a message it fails on, UTF-8.
    static std::vector<std::string> dialogLines(const MessageCheck& check) {
        const SourcePosition start = check.sources.front().startPosition();
        const std::string report =
            host::escapeErrorReport(expansion::EscapeError(*check.lines[check.failingLine()].error).text(), 0, 0,
                                    static_cast<std::int32_t>(start.line - 1));
        std::string shown = fixedTextToUtf8(report);
        std::erase(shown, '\r');
        std::vector<std::string> lines;
        for (const std::string_view line : fileLines(shown)) lines.emplace_back(line);
        return lines;
    }

    std::ostream& out_;
    const TextEncoding& game_;
    const std::unique_ptr<TextEncoding> utf8_ = TextEncoding::named("utf-8");
    std::deque<Utf8Line> utf8Lines_;  // the lines of UTF-8 files, which their findings are placed in
    CheckLookups lookups_;
    CheckLookups statelessLookups_{nullptr};
    bool preview_;
    FindingOutput findings_;
    MessageWindow window_;
    std::size_t firstLine_ = 1;  // of a text file
    std::size_t files_ = 0;
    std::size_t messages_ = 0;
    std::size_t fuzzy_ = 0;
    std::optional<SourcePosition> firstUncompared_;  // of the file being checked
    std::size_t uncomparedEntries_ = 0;
    bool keepRecords_;
    bool writesSummary_;  // the summary line or the JSON array, at the end
    std::vector<MessageRecord> records_;
    std::vector<FileRecord> fileRecords_;
    // The lines of the text file being checked as it holds them, UTF-8; none for a line that
    // is no text of its code page.
    std::vector<std::optional<std::string>> ownLines_;
    std::size_t recordsClosed_ = 0;  // the records before it have all their findings
    std::size_t recordsMade_ = 0;
    std::function<void(MessageRecord&&, const nlohmann::json&)> onRecord_;  // takes each record once it is closed
    bool recordOpen_ = false;
    std::size_t messageStart_ = 0;  // the first finding of the message being checked
};

}  // namespace

std::unique_ptr<TextEncoding> gameEncoding(const std::string& name) {
    std::unique_ptr<TextEncoding> encoding = TextEncoding::named(name);
    if (encoding) return encoding;
    if (poCharsetNamed(name)) {
        throw CheckUsageError(trf("'%1$s' is read in PO files, but no game runs in it: the interpreter shows its "
                                  "texts in a Windows code page; these are known:",
                                  {name}) +
                              "\n" + encodingNames());
    }
    throw CheckUsageError(trf("unknown encoding '%1$s'; these are known:", {name}) + "\n" + encodingNames());
}

// The game's code page, its state, and the session over them, which refers to both.
class CheckSession::Checks {
public:
    Checks(const CheckOptions& options, std::ostream& report) : encoding_(gameEncoding(options.encoding)) {
        if (options.state) {
            try {
                state_ = readGameState(options.state->bytes, *encoding_);
            } catch (const GameStateError& error) {
                throw CheckUsageError(options.state->name + ": " + error.what() + "\n");
            }
        }
        session_.emplace(report, *encoding_, state_ ? &*state_ : nullptr, options.form, options.onRecord);
        session_->measureAgainst(options.window);
        session_->numberTextLinesFrom(options.firstLine);
        if (state_) {
            stateFile_ = InputFile{options.state->name, options.state->bytes, utf8_.get(), {}, {}};
            session_->reportStateCharacters(*stateFile_, *state_);
        }
    }

    InputFile input(CheckFile&& file, bool plainText) const {
        InputFile input{std::move(file.name), std::move(file.bytes), encoding_.get(), {}, {}};
        input.plainText = plainText;
        return input;
    }

    Session& session() { return *session_; }

private:
    std::unique_ptr<TextEncoding> encoding_;
    const std::unique_ptr<TextEncoding> utf8_ = TextEncoding::named("utf-8");
    std::optional<GameState> state_;
    std::optional<InputFile> stateFile_;
    std::optional<Session> session_;
};

CheckSession::CheckSession(const CheckOptions& options, std::ostream& report)
    : checks_(std::make_unique<Checks>(options, report)) {}

CheckSession::~CheckSession() = default;

void CheckSession::check(CheckFile file) {
    const bool po = file.po;
    InputFile input = checks_->input(std::move(file), !po);
    po ? checks_->session().checkPoFile(input) : checks_->session().checkTextFile(input);
}

void CheckSession::compare(CheckFile original, CheckFile translated) {
    InputFile originalInput = checks_->input(std::move(original), true);
    InputFile translatedInput = checks_->input(std::move(translated), true);
    checks_->session().compareTextFiles(originalInput, translatedInput);
}

std::size_t CheckSession::fileCount() const { return checks_->session().fileCount(); }
std::size_t CheckSession::errorCount() const { return checks_->session().errorCount(); }
std::size_t CheckSession::warningCount() const { return checks_->session().warningCount(); }

CheckResult CheckSession::finish() { return checks_->session().finish(); }

namespace {

// The catalogue of a language's name, or CheckUsageError naming the languages there are.
const Catalogue* languageNamed(const std::string& name) {
    if (const std::optional<const Catalogue*> catalogue = catalogueFor(name)) return *catalogue;
    std::string names = "en";
    for (const Catalogue* catalogue : catalogues()) names += ", " + std::string(catalogue->language);
    throw CheckUsageError(trf("--language takes one of %1$s, not '%2$s'", {names, name}) + "\n");
}

}  // namespace

CheckResult checkFiles(std::vector<CheckFile> files, const CheckOptions& options, bool compare, std::ostream& report) {
    const LanguageScope scope(options.language ? languageNamed(*options.language) : currentCatalogue());
    CheckSession session(options, report);
    if (compare) {
        if (files.size() != 2) {
            throw CheckUsageError(trnf("--compare takes exactly two files, ORIGINAL and TRANSLATED, and %1$s was given: "
                                       "write --compare ORIGINAL.txt TRANSLATED.txt",
                                       "--compare takes exactly two files, ORIGINAL and TRANSLATED, and %1$s were given: "
                                       "write --compare ORIGINAL.txt TRANSLATED.txt",
                                       files.size(), {std::to_string(files.size())}) +
                                  "\n");
        }
        session.compare(std::move(files[0]), std::move(files[1]));
    } else {
        for (CheckFile& file : files) session.check(std::move(file));
    }
    return session.finish();
}

}  // namespace quillfold::check
