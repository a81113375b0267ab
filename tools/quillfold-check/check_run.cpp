#include "tools/quillfold-check/check_run.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "host/error_report_text.hpp"
#include "tools/quillfold-check/line_check.hpp"
#include "tools/quillfold-check/po_reader.hpp"
#include "tools/quillfold-check/translation_check.hpp"

namespace quillfold::check {
namespace {

constexpr const char* programName = "quillfold-check";

constexpr const char* usageText =
    "usage: quillfold-check [--encoding NAME] [--state FILE.json] [--werror] FILE...\n"
    "       quillfold-check [--encoding NAME] [--state FILE.json] [--werror] --compare ORIGINAL TRANSLATED\n"
    "\n"
    "Checks the escapes of a game's message texts as Quillfold expands them. A FILE ending in\n"
    ".po or .pot is a gettext PO file, whose entries are also checked as translations; any other\n"
    "file holds one message line per line, as the game holds it.\n"
    "\n"
    "  --encoding NAME    the code page of the game's texts (default windows-1252)\n"
    "  --state FILE.json  game values: print each message as the player would see it\n"
    "  --werror           warnings, too, make the exit status 1\n"
    "  --compare ORIGINAL TRANSLATED\n"
    "                     check that each line of TRANSLATED keeps the escapes of the same line\n"
    "                     of ORIGINAL\n"
    "\n"
    "Exit status: 0 when clean, 1 on errors (or warnings with --werror), 2 on a usage or file error.\n";

struct Options {
    std::string encoding = "windows-1252";
    std::optional<std::string> state;
    bool werror = false;
    bool compare = false;
    bool help = false;
    std::vector<std::string> files;
};

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::ostream& errors) {
    Options options;
    const auto usageError = [&](const std::string& what) -> std::optional<Options> {
        errors << programName << ": " << what << "\n" << usageText;
        return std::nullopt;
    };
    bool onlyFiles = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        const bool hasValue = index + 1 < arguments.size();
        if (onlyFiles || argument.empty() || argument[0] != '-' || argument == "-") {
            options.files.push_back(argument);
        } else if (argument == "--") {
            onlyFiles = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--werror") {
            options.werror = true;
        } else if (argument == "--compare") {
            options.compare = true;
        } else if (argument == "--encoding" || argument == "--state") {
            if (!hasValue) return usageError(argument + " needs a value");
            (argument == "--encoding" ? options.encoding : options.state.emplace()) = arguments[++index];
        } else {
            return usageError("unknown option '" + argument + "'");
        }
    }
    if (options.help) return options;
    if (options.compare && options.files.size() != 2) {
        return usageError("--compare takes exactly two files, ORIGINAL and TRANSLATED");
    }
    if (options.files.empty()) return usageError("no file to check");
    return options;
}

std::optional<std::string> readFile(const std::string& path, std::ostream& errors) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad()) return bytes;
    }
    const int cause = errno;
    errors << programName << ": cannot read '" << path << "'";
    if (cause != 0) errors << ": " << std::strerror(cause);
    errors << "\n";
    return std::nullopt;
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isPoFile(const std::string& path) { return endsWith(path, ".po") || endsWith(path, ".pot"); }

bool namesUtf8(std::string_view charset) {
    std::string normalised;
    for (const char byte : charset) {
        if (byte != '-' && byte != '_') normalised += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
    }
    return normalised == "utf8";
}

// An input file as read, and the code page its lines are shown in.
struct InputFile {
    std::string name;
    std::string bytes;
    std::vector<std::string> lines;  // copies: an InputFile is moved, and views of short bytes would dangle
    const TextEncoding* shownIn = nullptr;
};

// The message lines that make up one message, and what the check found in each.
struct MessageCheck {
    std::vector<SourceText> sources;
    std::vector<LineCheck> lines;
    // The first line the game fails on; it shows the lines before it expanded, the rest as written.
    [[nodiscard]] std::size_t failingLine() const {
        std::size_t index = 0;
        while (index < lines.size() && !lines[index].error) ++index;
        return index;
    }
    [[nodiscard]] bool failed() const { return failingLine() < lines.size(); }
    [[nodiscard]] std::vector<PlacedEscape> escapes() const {
        std::vector<PlacedEscape> placed;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            for (const WrittenEscape& escape : lines[index].escapes) {
                placed.push_back({escape, sources[index].positionOf(escape.column)});
            }
        }
        return placed;
    }
};

class Session {
public:
    Session(std::ostream& out, const TextEncoding& game, const GameState* state)
        : out_(out), game_(game), lookups_(state), preview_(state != nullptr) {}

    [[nodiscard]] std::size_t errorCount() const { return errors_; }
    [[nodiscard]] std::size_t warningCount() const { return warnings_; }

    void checkTextFile(const InputFile& file) {
        for (std::size_t index = 0; index < file.lines.size(); ++index) checkMessage(file, {lineSource(file, index)});
    }

    void compareTextFiles(const InputFile& original, const InputFile& translated) {
        std::vector<MessageCheck> originals;
        for (std::size_t index = 0; index < original.lines.size(); ++index) {
            originals.push_back(checkMessage(original, {lineSource(original, index)}, false));
        }
        for (std::size_t index = 0; index < translated.lines.size(); ++index) {
            const SourceText source = lineSource(translated, index);
            const MessageCheck check = checkMessage(translated, {source});
            if (index < originals.size()) compare(original, originals[index], translated, check, source.start);
        }
        if (original.lines.size() != translated.lines.size()) {
            ++errors_;
            out_ << translated.name << ": error: " << translated.lines.size() << " lines, but " << original.name
                 << " has " << original.lines.size() << "; the lines are compared in pairs\n";
        }
    }

    void checkPoFile(const InputFile& file) {
        const PoFile po = readPoFile(file.bytes);
        for (const PoProblem& problem : po.problems) report(file, problem.position, "error", problem.message, true);
        errors_ += po.problems.size();
        const bool convert = namesUtf8(po.charset) && !game_.isUtf8();
        std::unique_ptr<TextEncoding> utf8 = convert ? TextEncoding::named("UTF-8") : nullptr;
        const InputFile shown{file.name, {}, file.lines, utf8 ? utf8.get() : &game_};
        for (const PoEntry& entry : po.entries) {
            if (!entry.isHeader()) checkPoEntry(shown, entry, convert);
        }
    }

private:
    static SourceText lineSource(const InputFile& file, std::size_t index) {
        SourceText source;
        source.start = {index + 1, 0};
        for (std::size_t column = 0; column < file.lines[index].size(); ++column) {
            source.append(file.lines[index][column], {index + 1, column});
        }
        return source;
    }

    void checkPoEntry(const InputFile& file, const PoEntry& entry, bool convert) {
        const MessageCheck original = checkMessage(file, split(file, entry.original, convert), false);
        std::optional<MessageCheck> originalPlural;
        if (entry.originalPlural) originalPlural = checkMessage(file, split(file, *entry.originalPlural, convert), false);
        bool translated = false;
        for (std::size_t index = 0; index < entry.translations.size(); ++index) {
            const SourceText& translation = entry.translations[index];
            if (translation.text.empty()) continue;
            translated = true;
            const MessageCheck check = checkMessage(file, split(file, translation, convert));
            const bool plural = index > 0 && originalPlural;
            compare(file, plural ? *originalPlural : original, file, check, translation.start);
        }
        // The game keeps the original where nothing is translated.
        if (!translated && preview_) preview(file, original);
    }

    // The message lines of a PO string, in the game's code page.
    std::vector<SourceText> split(const InputFile& file, const SourceText& text, bool convert) {
        if (!convert) return messageLines(text);
        SourceText converted;
        converted.start = text.start;
        for (const ShownCharacter& character : file.shownIn->characters(text.text)) {
            const std::string_view bytes = std::string_view(text.text).substr(character.offset, character.length);
            const SourcePosition position = text.positions[character.offset];
            std::optional<std::string> inGame =
                static_cast<unsigned char>(bytes[0]) < 0x80 ? std::string(bytes) : game_.fromUtf8(bytes);
            if (!inGame) {
                ++warnings_;
                report(file, position, "warning",
                       "'" + character.utf8 + "' has no form in " + game_.name() + "; it is checked as its UTF-8 bytes",
                       true);
                inGame = std::string(bytes);
            }
            for (const char byte : *inGame) converted.append(byte, position);
        }
        return messageLines(converted);
    }

    MessageCheck checkMessage(const InputFile& file, std::vector<SourceText> sources, bool previewIt = true) {
        MessageCheck check;
        check.sources = std::move(sources);
        for (const SourceText& source : check.sources) {
            check.lines.push_back(checkLine(source.text, lookups_, game_));
            for (const Diagnostic& diagnostic : check.lines.back().diagnostics) {
                const SourcePosition position = source.positionOf(diagnostic.column);
                const bool error = diagnostic.severity == Diagnostic::Severity::error;
                ++(error ? errors_ : warnings_);
                report(file, position, error ? "error" : "warning", diagnostic.message, true);
                for (const std::string& note : diagnostic.notes) report(file, position, "note", note, false);
            }
        }
        if (previewIt && preview_) preview(file, check);
        return check;
    }

    void compare(const InputFile& originalFile, const MessageCheck& original, const InputFile& translatedFile,
                 const MessageCheck& translated, SourcePosition translationStart) {
        // A faulty line is scanned only up to its error: its escapes are compared once it is mended.
        if (original.failed() || translated.failed()) return;
        for (const EscapeDifference& difference : compareEscapes(original.escapes(), translated.escapes())) {
            ++errors_;
            if (difference.original && difference.translated) {
                report(translatedFile, difference.translated->position, "error",
                       "the translation has '" + difference.translated->escape.shown + "' where the original has '" +
                           difference.original->escape.shown + "' (" + place(originalFile, difference.original->position) +
                           ")",
                       true);
                report(originalFile, difference.original->position, "note",
                       "the original's '" + difference.original->escape.shown + "'", true);
            } else if (difference.original) {
                report(translatedFile, translationStart, "error",
                       "the translation lacks the original's '" + difference.original->escape.shown + "' (" +
                           place(originalFile, difference.original->position) + ")",
                       true);
                report(originalFile, difference.original->position, "note",
                       "the original's '" + difference.original->escape.shown + "'", true);
            } else {
                const SourcePosition originalStart = original.sources.front().start;
                report(translatedFile, difference.translated->position, "error",
                       "the translation adds '" + difference.translated->escape.shown +
                           "', which the original does not have (" + place(originalFile, originalStart) + ")",
                       true);
            }
        }
    }

    static std::string place(const InputFile& file, SourcePosition position) {
        return file.name + ":" + std::to_string(position.line) + ":" + std::to_string(position.column + 1);
    }

    // A finding in GCC's form, then the file's line with a caret under the column.
    void report(const InputFile& file, SourcePosition position, const char* label, const std::string& message,
                bool showLine) {
        out_ << place(file, position) << ": " << label << ": " << message << "\n";
        if (!showLine || position.line == 0 || position.line > file.lines.size()) return;
        const std::string number = std::to_string(position.line);
        const std::string gutter(std::max<std::size_t>(number.size(), 4), ' ');
        out_ << gutter.substr(number.size()) << number << " | ";
        std::string padding;
        for (const ShownCharacter& character : file.shownIn->characters(file.lines[position.line - 1])) {
            out_ << character.utf8;
            if (character.offset + character.length <= position.column) {
                padding += character.utf8 == "\t" ? std::string("\t") : std::string(character.width, ' ');
            }
        }
        out_ << "\n" << gutter << " | " << padding << "^\n";
    }

    void printShown(std::string_view text, const TextEncoding& encoding) {
        for (const std::string_view line : fileLines(text)) out_ << "  | " << encoding.toUtf8(line) << "\n";
        if (text.empty()) out_ << "  |\n";
    }

    // The message as the player sees it: for a faulty one, the dialog first, then the lines
    // before the faulty one expanded and the rest as written.
    void preview(const InputFile& file, const MessageCheck& check) {
        const SourcePosition start = check.sources.front().start;
        const std::string where = file.name + ":" + std::to_string(start.line) + ": ";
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
        const std::size_t failing = check.failingLine();
        for (std::size_t index = 0; index < check.sources.size(); ++index) {
            printShown(index < failing ? check.lines[index].shown : check.sources[index].text, game_);
        }
    }

    std::ostream& out_;
    const TextEncoding& game_;
    CheckLookups lookups_;
    bool preview_;
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
};

std::optional<InputFile> readInput(const std::string& path, const TextEncoding& shownIn, std::ostream& errors) {
    std::optional<std::string> bytes = readFile(path, errors);
    if (!bytes) return std::nullopt;
    InputFile file{path, std::move(*bytes), {}, &shownIn};
    for (const std::string_view line : fileLines(file.bytes)) file.lines.emplace_back(line);
    return file;
}

}  // namespace

int runCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
    const std::optional<Options> options = parseOptions(arguments, errors);
    if (!options) return exitUsage;
    if (options->help) {
        out << usageText;
        return exitClean;
    }
    const std::unique_ptr<TextEncoding> encoding = TextEncoding::named(options->encoding);
    if (!encoding) {
        errors << programName << ": unknown encoding '" << options->encoding << "'\n";
        return exitUsage;
    }
    std::optional<GameState> state;
    if (options->state) {
        const std::optional<std::string> json = readFile(*options->state, errors);
        if (!json) return exitUsage;
        try {
            state = readGameState(*json, *encoding);
        } catch (const GameStateError& error) {
            errors << programName << ": " << *options->state << ": " << error.what() << "\n";
            return exitUsage;
        }
    }

    Session session(out, *encoding, state ? &*state : nullptr);
    bool unreadable = false;
    if (options->compare) {
        const std::optional<InputFile> original = readInput(options->files[0], *encoding, errors);
        const std::optional<InputFile> translated = readInput(options->files[1], *encoding, errors);
        if (!original || !translated) return exitUsage;
        session.compareTextFiles(*original, *translated);
    } else {
        for (const std::string& path : options->files) {
            const std::optional<InputFile> file = readInput(path, *encoding, errors);
            if (!file) {
                unreadable = true;
                continue;
            }
            isPoFile(path) ? session.checkPoFile(*file) : session.checkTextFile(*file);
        }
    }

    if (session.errorCount() + session.warningCount() > 0) {
        out << session.errorCount() << (session.errorCount() == 1 ? " error, " : " errors, ") << session.warningCount()
            << (session.warningCount() == 1 ? " warning\n" : " warnings\n");
    }
    if (unreadable) return exitUsage;
    const bool failed = session.errorCount() > 0 || (options->werror && session.warningCount() > 0);
    return failed ? exitFindings : exitClean;
}

}  // namespace quillfold::check
