/*
 * Runs a whole check, from the arguments to the exit status. run parses the options, finds the
 * game's encoding, reads the game state if one is given and then hands each file, or the pair to
 * compare, to one Session. In the Session the texts of all kinds of input pass through
 * checkMessage, which reports the faults of each line and returns a MessageCheck; compare then
 * sets two of these side by side. Findings collect in one FindingOutput, whose counts decide the
 * exit status once the summary is printed.
 */
#include "tools/quillfold-check/check_run.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include "host/error_report_text.hpp"
#include "tools/quillfold-check/check_options.hpp"
#include "tools/quillfold-check/finding_output.hpp"
#include "tools/quillfold-check/input_files.hpp"
#include "tools/quillfold-check/line_check.hpp"
#include "tools/quillfold-check/message_window.hpp"
#include "tools/quillfold-check/missing_characters.hpp"
#include "tools/quillfold-check/po_charsets.hpp"
#include "tools/quillfold-check/po_reader.hpp"
#include "tools/quillfold-check/po_text.hpp"
#include "tools/quillfold-check/translation_check.hpp"

#ifndef QUILLFOLD_VERSION
// Stands in when the build defines no version, so that --version still has something to print.
#define QUILLFOLD_VERSION "unknown"
#endif

namespace quillfold::check {
namespace {

// The message lines that make up one message, and what the check found in each.
struct MessageCheck {
    // sources and lines run in parallel: lines[i] is the result for sources[i]. Code that takes an
    // index from one uses it in the other, so checkMessage adds exactly one result for each
    // source.
    std::vector<SourceText> sources;
    std::vector<LineCheck> lines;
    // The first line the game fails on; it shows the lines before it expanded, the rest as written.
    [[nodiscard]] std::size_t failingLine() const {
        // Without a faulty line this gives lines.size(), which failed() tests for. Of three lines
        // with an error in the second it gives 1; with no error it gives 3, and a loop over 'index
        // < failing' then takes in all lines.
        std::size_t index = 0;
        while (index < lines.size() && !lines[index].error) ++index;
        return index;
    }
    [[nodiscard]] bool failed() const { return failingLine() < lines.size(); }
    // Gathers the escapes of all lines in order, each with its line index. The results point into
    // sources, so they may be used only as long as this MessageCheck exists and its sources stay
    // unchanged.
    [[nodiscard]] std::vector<PlacedEscape> escapes() const {
        std::vector<PlacedEscape> placed;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            for (const WrittenEscape& escape : lines[index].escapes) {
                placed.push_back({escape, index, &sources[index]});
            }
        }
        return placed;
    }
};

// Returns an empty string when there is no such mark, which the caller takes as leave to go on. A
// file shorter than two bytes is no special case, since substr cuts to what is there.
std::string byteOrderMarkHint(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        return "the file is UTF-16 (it begins with a UTF-16 byte order mark); the game reads its texts as bytes of its "
               "code page: save the file in that code page, or as UTF-8 with --encoding utf-8";
    }
    return {};
}

// Holds what lasts over all files of a run: the findings, the totals for the summary, the game
// state's lookups and the window's size. run makes one Session, checks files with it and calls
// printSummary last.
class Session {
public:
    // Only references to the stream and the encoding are kept, so both must outlive the Session. A
    // null state means that no previews are printed.
    Session(std::ostream& out, const TextEncoding& game, const GameState* state, bool json)
        : out_(out), game_(game), lookups_(state), preview_(state != nullptr), findings_(out, json) {}

    [[nodiscard]] std::size_t errorCount() const { return findings_.errorCount(); }
    [[nodiscard]] std::size_t warningCount() const { return findings_.warningCount(); }

    // The texts the player sees are measured against the game's message window.
    void measureAgainst(const MessageWindow& window) { window_ = window; }

    // Treats each line as a message of its own. A UTF-16 file gets a single error and no more,
    // because its bytes would not split into lines of the game's code page; it still counts as a
    // file, but adds no messages.
    void checkTextFile(const InputFile& file) {
        ++files_;
        if (const std::string hint = byteOrderMarkHint(file.bytes); !hint.empty()) {
            findings_.report(file, {1, 0}, "error", hint, true);
            return;
        }
        std::string_view bytes = file.bytes;
        // Only a warning: the lines are checked all the same. When the game's encoding is itself
        // UTF-8 the mark says nothing against the file, so nothing is reported.
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF" && !game_.isUtf8()) {
            findings_.report(file, {1, 0}, "warning",
                    "the file begins with a UTF-8 byte order mark, but the game's code page is " + game_.name() +
                        ": if the file is UTF-8, its texts are not in the game's code page; save it in " +
                        game_.name() + " (or name the game's code page with --encoding)",
                    false);
        }
        const std::vector<std::string_view> lines = fileLines(file.bytes);
        for (std::size_t index = 0; index < lines.size(); ++index) {
            ++messages_;
            checkMessage(file, {lineSource(lines[index], index)});
        }
    }

    // Checks all lines of the original first and keeps the results, then checks each translated
    // line and compares it with the original line of the same index. Both files' lines count as
    // messages in the summary.
    void compareTextFiles(const InputFile& original, const InputFile& translated) {
        files_ += 2;
        const std::vector<std::string_view> originalLines = fileLines(original.bytes);
        const std::vector<std::string_view> translatedLines = fileLines(translated.bytes);
        std::vector<MessageCheck> originals;
        for (std::size_t index = 0; index < originalLines.size(); ++index) {
            ++messages_;
            // The original's faults are reported, but the false keeps it from being previewed or
            // measured against the window: here the player sees the translation.
            originals.push_back(checkMessage(original, {lineSource(originalLines[index], index)}, false));
        }
        for (std::size_t index = 0; index < translatedLines.size(); ++index) {
            ++messages_;
            const SourceText source = lineSource(translatedLines[index], index);
            const MessageCheck check = checkMessage(translated, {source});
            // Surplus lines of the translation are checked on their own but have no partner to be
            // compared with; the difference in length is reported once, after the loop.
            if (index < originals.size()) compare(original, originals[index], translated, check, source.start);
        }
        if (originalLines.size() != translatedLines.size()) {
            const bool shorter = translatedLines.size() < originalLines.size();
            const std::size_t line = shorter ? std::max<std::size_t>(translatedLines.size(), 1) : originalLines.size() + 1;
            findings_.report(translated, {line, 0}, "error",
                    std::to_string(translatedLines.size()) + (translatedLines.size() == 1 ? " line" : " lines") +
                        ", but " + original.name + " has " + std::to_string(originalLines.size()) +
                        "; the lines are compared in pairs, " +
                        (shorter ? "and this is the last line" : "and this line has none in " + original.name),
                    true);
        }
    }

    // Reads the file entry by entry and checks each one as it comes. The file is not const because
    // its shownIn changes while the reader learns the charset.
    void checkPoFile(InputFile& file) {
        ++files_;
        PoReader reader(file.bytes);
        std::vector<PoProblem> problems;
        PoEntry entry;
        UnrepresentableCharacters unrepresentable;
        while (true) {
            // The result is kept rather than tested at once: the last call, too, may have filled
            // in problems, and they must be reported before the loop ends.
            const bool more = reader.next(entry, problems);
            // Set anew after each call and before anything is reported, since the charset may
            // become known only as the reader goes on. Until then the game's encoding stands in.
            file.shownIn = reader.charset() != nullptr ? reader.charset() : &game_;
            for (const PoProblem& problem : problems) {
                const bool error = problem.severity == PoProblem::Severity::error;
                findings_.report(file, problem.position, error ? "error" : "warning", problem.message, true);
            }
            // Empties the list so that the next pass does not report the same problems again.
            problems.clear();
            if (!more) break;
            // The header entry holds data about the file, not a message of the game, so it is
            // neither counted nor checked.
            if (entry.isHeader()) continue;
            ++messages_;
            checkPoEntry(file, entry, reader.charset(), reader.pluralCount(), unrepresentable);
        }
        // The characters are collected over all entries of this file and reported together, so
        // this has to follow the loop.
        reportMissingCharacters(findings_, file, unrepresentable, game_);
    }

    [[nodiscard]] std::size_t fileCount() const { return files_; }
    void printSummary() { findings_.finish(files_, messages_, fuzzy_, game_.name()); }

private:
    static SourceText lineSource(std::string_view line, std::size_t index) {
        SourceText source;
        source.text = std::string(line);
        source.start = {index + 1, 0};
        return source;
    }

    // Checks the original, then the plural original if there is one, then each translated form,
    // and compares each form of an entry that is not fuzzy. The originals are checked without a
    // preview; msgid is previewed at the end only if no form is translated.
    void checkPoEntry(const InputFile& file, const PoEntry& entry, const TextEncoding* charset, unsigned pluralCount,
                      UnrepresentableCharacters& unrepresentable) {
        // split() stores a pointer to this PoText in the sources it returns, and compare() may ask
        // those sources for positions much later. The text must therefore be a named object that
        // outlives the MessageCheck made from it; a temporary would leave the pointer dangling.
        const PoText originalText(entry.original, charset, game_, unrepresentable);
        const MessageCheck original = checkMessage(file, split(originalText, entry.original), false);
        // Declared outside the if for the same reason: originalPlural is used in the loop below,
        // and its sources point to pluralText.
        std::optional<PoText> pluralText;
        std::optional<MessageCheck> originalPlural;
        if (entry.originalPlural) {
            pluralText.emplace(*entry.originalPlural, charset, game_, unrepresentable);
            originalPlural = checkMessage(file, split(*pluralText, *entry.originalPlural), false);
        }
        // Counts entries, not forms: a fuzzy entry with three plural forms adds one.
        if (entry.fuzzy) ++fuzzy_;
        bool translated = false;
        for (std::size_t index = 0; index < entry.translations.size(); ++index) {
            const PoString& translation = entry.translations[index];
            // An empty string is gettext's mark for an untranslated form. It is skipped without
            // renumbering the rest, because index is the plural form's number and decides which
            // original it is compared with.
            if (translation.bytes.empty()) continue;
            translated = true;
            const PoText text(translation, charset, game_, unrepresentable);
            const MessageCheck check = checkMessage(file, split(text, translation));
            // msgfmt -c leaves fuzzy entries out: their escapes are checked, not compared.
            if (entry.fuzzy) continue;
            compare(file, comparedOriginal(original, originalPlural, check, index, pluralCount), file, check,
                    translation.start());
        }
        // The game keeps the original where nothing is translated.
        if (!translated && preview_) preview(file, original);
    }

    // The original a translation is compared with. A plural form may keep the escapes of msgid
    // or those of msgid_plural, as translators do (Russian form 0 serves 1, 21, 31, ... and may
    // name the number): it is compared with the one it differs less from. On a tie, or when one
    // of them cannot be compared, with the one it renders: msgid for form 0, msgid_plural for the
    // others and, with one plural form (Japanese, Chinese, Korean), for form 0 too.
    static const MessageCheck& comparedOriginal(const MessageCheck& original, const std::optional<MessageCheck>& plural,
                                                const MessageCheck& form, std::size_t index, unsigned pluralCount) {
        if (!plural) return original;
        const bool rendersPlural = index > 0 || pluralCount == 1;
        const MessageCheck& rendered = rendersPlural ? *plural : original;
        const MessageCheck& other = rendersPlural ? original : *plural;
        // If the form itself failed, the choice does not matter, as compare() returns at once on a
        // failed side. If only the rendered original failed, the next line takes the other one, so
        // that a comparison can still be made.
        if (form.failed() || other.failed()) return rendered;
        if (rendered.failed()) return other;
        const auto differences = [&](const MessageCheck& side) {
            return compareEscapes(side.escapes(), form.escapes()).size();
        };
        // The strict '<' settles a tie for the rendered side. If form 0 of two differs once from
        // msgid and not at all from msgid_plural, it is compared with msgid_plural; if it differs
        // once from each, with msgid.
        return differences(other) < differences(rendered) ? other : rendered;
    }

    // Cuts one PO string into the message lines it holds. The locator leads from a place in the
    // converted text back to the file, so text must outlive the returned sources.
    static std::vector<SourceText> split(const PoText& text, const PoString& string) {
        SourceText whole;
        whole.text = text.text;
        whole.start = string.start();
        whole.locator = &text;
        return messageLines(whole);
    }

    // The common path of all texts: checks each line, reports what was found at its place in the
    // file, and then measures and previews the message if asked to. Lines after a faulty one are
    // checked too, so one run reports the faults of all lines.
    MessageCheck checkMessage(const InputFile& file, std::vector<SourceText> sources, bool previewIt = true) {
        MessageCheck check;
        check.sources = std::move(sources);
        for (const SourceText& source : check.sources) {
            check.lines.push_back(checkLine(source.text, lookups_, game_));
            for (const Diagnostic& diagnostic : check.lines.back().diagnostics) {
                // A diagnostic's column counts within the message line; the source turns it into a
                // place in the file, which for a PO string need not be on the string's first line.
                const SourcePosition position = source.positionOf(diagnostic.column);
                const bool error = diagnostic.severity == Diagnostic::Severity::error;
                findings_.report(file, position, error ? "error" : "warning", diagnostic.message, true, diagnostic.escape);
                for (const std::string& note : diagnostic.notes) findings_.report(file, position, "note", note, false);
            }
        }
        // What is previewed is what the player sees, and so what must fit the window.
        if (previewIt && window_.measures() && !check.failed()) measureWindow(file, check);
        // A faulty message is previewed too, with the error dialog, although it was not measured.
        if (previewIt && preview_) preview(file, check);
        return check;
    }

    // With a game state the message as the player sees it, else without its escapes' values.
    void measureWindow(const InputFile& file, const MessageCheck& check) {
        // Both lists hold views into check, in the same order, so nothing is copied. They are used
        // only within this call.
        std::vector<std::string_view> written;
        std::vector<std::string_view> shown;
        for (std::size_t index = 0; index < check.sources.size(); ++index) {
            written.push_back(check.sources[index].text);
            shown.push_back(check.lines[index].shown);
        }
        for (const WindowFinding& finding : measureMessage(window_, written, lookups_.hasState() ? &shown : nullptr, game_)) {
            // messageLine picks the source and offset is a place in it, so the warning points at
            // the written text even when the expanded text was measured.
            findings_.report(file, check.sources[finding.messageLine].positionOf(finding.offset), "warning",
                             finding.message, true);
        }
    }

    // Reports each difference in one of four ways: one escape in place of another, the same escape
    // repeated too often or too seldom, one missing, or one added. The error is placed in the
    // translated file; a replaced or missing escape also gets a note at its place in the original.
    void compare(const InputFile& originalFile, const MessageCheck& original, const InputFile& translatedFile,
                 const MessageCheck& translated, SourcePosition translationStart) {
        // A faulty line is scanned only up to its error: its escapes are compared once it is mended.
        if (original.failed() || translated.failed()) return;
        const std::vector<PlacedEscape> originalEscapes = original.escapes();
        const std::vector<PlacedEscape> translatedEscapes = translated.escapes();
        // Counted once, for the first difference that asks.
        std::optional<MeaningCounts> originalCounts;
        std::optional<MeaningCounts> translatedCounts;
        // Builds the counts of one side on its first use and reuses them after that. Each optional
        // must be passed with the escapes of its own side, because later calls ignore the second
        // argument.
        const auto count = [](std::optional<MeaningCounts>& counts, const std::vector<PlacedEscape>& escapes,
                              const WrittenEscape& sought) {
            if (!counts) counts.emplace(escapes);
            return counts->of(sought);
        };
        for (const EscapeDifference& difference : compareEscapes(originalEscapes, translatedEscapes)) {
            if (difference.original && difference.translated) {
                const std::string& shown = difference.translated->escape.shown;
                findings_.report(translatedFile, difference.translated->position(), "error",
                        "the translation has '" + shown + "' where the original has '" +
                            difference.original->escape.shown + "' (" + FindingOutput::place(originalFile, difference.original->position()) +
                            ")",
                        true, shown);
                findings_.report(originalFile, difference.original->position(), "note",
                        "the original's '" + difference.original->escape.shown + "'", true, difference.original->escape.shown);
                continue;
            }
            // Differences with both sides are dealt with above, so just one side is set here.
            // compareEscapes must not return a difference with neither, or this would read through
            // an unset one.
            const PlacedEscape& escape = difference.original ? *difference.original : *difference.translated;
            // The counts tell a repetition from a missing escape. With an escape twice in the
            // original and once in the translation, one is left without a partner; the counts are
            // 2 and 1, so the number is reported. With 1 and 0 the translation lacks it, and with
            // 0 and 1 it adds it.
            const std::size_t inOriginal = count(originalCounts, originalEscapes, escape.escape);
            const std::size_t inTranslation = count(translatedCounts, translatedEscapes, escape.escape);
            if (inOriginal > 0 && inTranslation > 0) {
                // The same escape, as often as it is not: a doubled or a dropped repetition.
                const SourcePosition at = difference.translated ? difference.translated->position() : translationStart;
                findings_.report(translatedFile, at, "error",
                        "the translation has '" + escape.escape.shown + "' " + timesText(inTranslation) +
                            " where the original has it " + timesText(inOriginal) + " (" +
                            FindingOutput::place(originalFile, difference.original ? difference.original->position()
                                                                    : original.sources.front().startPosition()) +
                            ")",
                        true, escape.escape.shown);
            } else if (difference.original) {
                // What is missing has no place of its own in the translation, so the error goes to
                // the translation's start and the note below shows the escape in the original.
                findings_.report(translatedFile, translationStart, "error",
                        "the translation lacks the original's '" + escape.escape.shown + "' (" +
                            FindingOutput::place(originalFile, escape.position()) + ")",
                        true, escape.escape.shown);
                findings_.report(originalFile, escape.position(), "note", "the original's '" + escape.escape.shown + "'", true,
                        escape.escape.shown);
            } else {
                // An added escape has no counterpart to point to, so the message names the place
                // where the original begins.
                const SourcePosition originalStart = original.sources.front().startPosition();
                findings_.report(translatedFile, escape.position(), "error",
                        "the translation adds '" + escape.escape.shown + "', which the original does not have (" +
                            FindingOutput::place(originalFile, originalStart) + ")",
                        true, escape.escape.shown);
            }
        }
    }

    void printShown(std::string_view text, const TextEncoding& encoding) {
        for (const std::string_view line : fileLines(text)) out_ << "  | " << encoding.toUtf8(line) << "\n";
        // An empty message line still gets a row in the preview, so that it is not lost from
        // sight.
        if (text.empty()) out_ << "  |\n";
    }

    // The message as the player sees it: for a faulty one, the dialog first, then the lines
    // before the faulty one expanded and the rest as written. Its heading names the place
    // without the FILE:LINE: form, which editors take for a finding.
    void preview(const InputFile& file, const MessageCheck& check) {
        // The JSON output is a single array, and preview text on the same stream would break it.
        if (findings_.json()) return;
        const SourcePosition start = check.sources.front().startPosition();
        const std::string where = "[" + file.name + ", line " + std::to_string(start.line) + "] ";
        if (check.failed()) {
            const std::string report =
                host::escapeErrorReport(expansion::EscapeError(*check.lines[check.failingLine()].error).text(), 0, 0,
                                        static_cast<std::int32_t>(start.line - 1));
            out_ << where << "the game shows this dialog:\n";
            std::string shown = fixedTextToUtf8(report);
            std::erase(shown, '\r');
            for (const std::string_view line : fileLines(shown)) out_ << "  | " << line << "\n";
        }
        out_ << where << "the player sees:\n";
        // For a message without a fault this is the number of its lines, so the loop shows all of
        // them expanded.
        const std::size_t failing = check.failingLine();
        for (std::size_t index = 0; index < check.sources.size(); ++index) {
            printShown(index < failing ? check.lines[index].shown : check.sources[index].text, game_);
        }
    }

    std::ostream& out_;
    // The encoding of the game's texts. It also names the code page in the summary and is the
    // fallback for PO files without a known charset.
    const TextEncoding& game_;
    CheckLookups lookups_;
    bool preview_;
    FindingOutput findings_;
    MessageWindow window_;
    // Totals over all files of the run, printed by printSummary. A PO entry counts as one message
    // however many plural forms it has.
    std::size_t files_ = 0;
    std::size_t messages_ = 0;
    std::size_t fuzzy_ = 0;
};

// Works through the steps in an order in which each needs the one before: options, encoding,
// files, game state, Session. Help and version return before an encoding is looked up, so they
// work even with an unknown --encoding.
int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
        const RunSettings& settings) {
    std::optional<Options> options = parseOptions(arguments, errors);
    if (!options) return exitUsage;
    if (options->help) {
        out << usageText(settings.defaultEncoding);
        return exitClean;
    }
    if (options->version) {
        out << programName << " " << QUILLFOLD_VERSION << "\n";
        return exitClean;
    }
    const std::string encodingName = options->encoding.value_or(settings.defaultEncoding);
    // Owns the encoding for the whole run. The Session and each InputFile only refer to it, so it
    // has to be declared before them.
    const std::unique_ptr<TextEncoding> encoding = TextEncoding::named(encodingName);
    if (!encoding) {
        // A charset known from PO headers but not usable for a game gets its own message, since
        // 'unknown encoding' would mislead a user who sees that name in the help text.
        if (poCharsetNamed(encodingName)) {
            errors << programName << ": '" << encodingName
                   << "' is read in PO files, but no game runs in it: the interpreter shows its texts in a Windows "
                      "code page; these are known:\n"
                   << encodingNames();
            return exitUsage;
        }
        errors << programName << ": unknown encoding '" << encodingName
               << "'; these are known:\n" << encodingNames();
        return exitUsage;
    }
    bool unreadable = false;
    if (settings.expandWildcards) {
        std::vector<std::string> files;
        for (const std::string& argument : options->files) {
            // '-' means standard input, not a pattern, and is passed on as it is.
            std::vector<std::string> expanded = argument == "-" ? std::vector<std::string>{argument} : expandWildcard(argument);
            if (expanded.empty()) {
                errors << programName << ": no file matches '" << argument << "'\n";
                // Remembered rather than returned: a plain check goes on with the other files, and
                // the exit status reports the failure at the end.
                unreadable = true;
            }
            files.insert(files.end(), expanded.begin(), expanded.end());
        }
        options->files = std::move(files);
    }
    const auto isPo = [&](const std::string& path) {
        // --po and --text outrank the name. Without them '-' has no ending to go by and is read as
        // plain text.
        if (options->format != Format::automatic) return options->format == Format::po;
        return path != "-" && isPoPath(path);
    };
    std::optional<GameState> state;
    // The state needs the game's encoding, so it is read after that is known. A state that cannot
    // be read ends the run before any file is checked.
    if (options->state) {
        const std::optional<std::string> json = readFile(*options->state, settings, errors);
        if (!json) return exitUsage;
        try {
            state = readGameState(*json, *encoding);
        } catch (const GameStateError& error) {
            errors << programName << ": " << *options->state << ": " << error.what() << "\n";
            return exitUsage;
        }
    }

    // The Session receives a pointer into state, which is declared earlier and so outlives it.
    // Without --state the pointer is null, which turns the previews off.
    Session session(out, *encoding, state ? &*state : nullptr, options->json);
    session.measureAgainst({options->width, options->lines});
    // Gives nothing when the file cannot be read, and leaves it to the caller whether the run goes
    // on. Findings name standard input by standardInputName instead of '-'.
    const auto input = [&](const std::string& path) -> std::optional<InputFile> {
        std::optional<std::string> bytes = readFile(path, settings, errors);
        if (!bytes) return std::nullopt;
        return InputFile{path == "-" ? standardInputName : path, std::move(*bytes), encoding.get(), {}, {}};
    };
    if (options->compare) {
        // Both names are looked at before either file is read, so a PO file is refused without any
        // output from a check.
        for (const std::string& path : options->files) {
            if (isPo(path)) {
                errors << programName << ": --compare is for plain-text files, and '" << path
                       << "' is a PO file: a PO file carries its own originals, check it alone (quillfold-check "
                       << path << ")\n";
                return exitUsage;
            }
        }
        const std::optional<InputFile> original = input(options->files[0]);
        const std::optional<InputFile> translated = input(options->files[1]);
        if (!original || !translated) return exitUsage;
        session.compareTextFiles(*original, *translated);
    } else {
        for (const std::string& path : options->files) {
            std::optional<InputFile> file = input(path);
            if (!file) {
                // The remaining files are still checked; only the exit status changes.
                unreadable = true;
                continue;
            }
            isPo(path) ? session.checkPoFile(*file) : session.checkTextFile(*file);
        }
    }
    // A run that checked nothing (no file could be read) says so on standard error only.
    if (session.fileCount() > 0) session.printSummary();
    // A file that could not be read outweighs the findings: even if other files had errors, the
    // result is exitUsage, since the check was not complete.
    if (unreadable) return exitUsage;
    // Three warnings and no error give exitClean, but exitFindings with --werror.
    const bool failed = session.errorCount() > 0 || (options->werror && session.warningCount() > 0);
    return failed ? exitFindings : exitClean;
}

}  // namespace

// Keeps exceptions from reaching the caller: one derived from std::exception becomes a line on
// errors and the status exitUsage. Findings already written to out stay there.
int runCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
             const RunSettings& settings) {
    try {
        return run(arguments, out, errors, settings);
    } catch (const std::bad_alloc&) {
        // This handler has to come first: bad_alloc derives from std::exception, so the more
        // general handler would otherwise take it.
        errors << programName << ": out of memory\n";
    } catch (const std::exception& error) {
        errors << programName << ": " << error.what() << "\n";
    }
    return exitUsage;
}

}  // namespace quillfold::check
