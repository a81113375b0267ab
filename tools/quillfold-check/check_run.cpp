#include "tools/quillfold-check/check_run.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "host/error_report_text.hpp"
#include "tools/quillfold-check/line_check.hpp"
#include "tools/quillfold-check/po_reader.hpp"
#include "tools/quillfold-check/translation_check.hpp"

#ifndef QUILLFOLD_VERSION
#define QUILLFOLD_VERSION "unknown"
#endif

namespace quillfold::check {
namespace {

constexpr const char* programName = "quillfold-check";

std::string usageText() {
    return std::string(
               "usage: quillfold-check [OPTION]... FILE...\n"
               "       quillfold-check [OPTION]... --compare ORIGINAL TRANSLATED\n"
               "\n"
               "Checks the escapes of a game's message texts as Quillfold expands them. A FILE ending in\n"
               ".po or .pot (in any case) is a gettext PO file, whose entries are also checked as\n"
               "translations; any other file holds one message line per line, as the game holds it.\n"
               "A FILE '-' is standard input, read as plain text unless --po is given.\n"
               "\n"
               "  --encoding NAME    the code page of the game's texts (default windows-1252)\n"
               "  --state FILE.json  game values: print each message as the player would see it\n"
               "  --werror           warnings, too, make the exit status 1\n"
               "  --po, --text       read every FILE as a PO file, or as plain text, whatever its name\n"
               "  --format=json      write the findings as one JSON array instead of text\n"
               "  --compare ORIGINAL TRANSLATED\n"
               "                     check that each line of the plain-text file TRANSLATED keeps the\n"
               "                     escapes of the same line of ORIGINAL (a PO file carries its own\n"
               "                     originals: check it alone)\n"
               "  --help             show this text\n"
               "  --version          show the version\n"
               "\n"
               "Code pages (--encoding, and the charset of a PO file's header):\n") +
           encodingNames() +
           "\n"
           "Exit status: 0 when clean, 1 on errors (or warnings with --werror), 2 on a usage or file error.\n";
}

enum class Format { automatic, po, text };

struct Options {
    std::string encoding = "windows-1252";
    std::optional<std::string> state;
    bool werror = false;
    bool compare = false;
    bool help = false;
    bool version = false;
    bool json = false;
    Format format = Format::automatic;
    std::vector<std::string> files;
};

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::ostream& errors) {
    Options options;
    const auto usageError = [&](const std::string& what) -> std::optional<Options> {
        errors << programName << ": " << what << "\n"
               << "Try 'quillfold-check --help' for more information.\n";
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
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--werror") {
            options.werror = true;
        } else if (argument == "--compare") {
            options.compare = true;
        } else if (argument == "--po" || argument == "--text") {
            const Format format = argument == "--po" ? Format::po : Format::text;
            if (options.format != Format::automatic && options.format != format) {
                return usageError("--po and --text exclude each other");
            }
            options.format = format;
        } else if (argument == "--format=json" || argument == "--format=text" || argument == "--format") {
            std::string value = argument.size() > 8 ? argument.substr(9) : "";
            if (argument == "--format") {
                if (!hasValue) return usageError("--format needs a value, json or text");
                value = arguments[++index];
            }
            if (value != "json" && value != "text") return usageError("--format takes json or text, not '" + value + "'");
            options.json = value == "json";
        } else if (argument == "--encoding" || argument == "--state") {
            if (!hasValue) return usageError(argument + " needs a value");
            (argument == "--encoding" ? options.encoding : options.state.emplace()) = arguments[++index];
        } else if (argument.rfind("--encoding=", 0) == 0) {
            options.encoding = argument.substr(11);
        } else if (argument.rfind("--state=", 0) == 0) {
            options.state = argument.substr(8);
        } else {
            return usageError("unknown option '" + argument + "'");
        }
    }
    if (options.help || options.version) return options;
    if (options.compare && options.files.size() != 2) {
        return usageError("--compare takes exactly two files, ORIGINAL and TRANSLATED");
    }
    if (options.files.empty()) return usageError("no file to check");
    return options;
}

std::string lowerCase(std::string text) {
    for (char& byte : text) {
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    }
    return text;
}

std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A wildcard pattern of '*' and '?' against a file name, without regard to case as Windows
// compares names.
bool matchesWildcard(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern.front() == '*') {
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (matchesWildcard(pattern.substr(1), name.substr(skip))) return true;
        }
        return false;
    }
    if (name.empty()) return false;
    const auto lower = [](char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; };
    if (pattern.front() != '?' && lower(pattern.front()) != lower(name.front())) return false;
    return matchesWildcard(pattern.substr(1), name.substr(1));
}

// The files a wildcard argument names, sorted; the argument itself when it has no wildcard.
std::vector<std::string> expandWildcard(const std::string& argument) {
    const std::size_t slash = argument.find_last_of("/\\");
    const std::string namePart = slash == std::string::npos ? argument : argument.substr(slash + 1);
    if (namePart.find_first_of("*?") == std::string::npos) return {argument};
    const std::string folder = slash == std::string::npos ? std::string() : argument.substr(0, slash + 1);
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(pathOf(folder.empty() ? "." : folder), error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->is_directory(error)) continue;
        const std::string name = utf8Of(entry->path().filename());
        if (matchesWildcard(namePart, name)) found.push_back(folder + name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string byteOrderMarkHint(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        return "the file is UTF-16 (it begins with a UTF-16 byte order mark); the game reads its texts as bytes of its "
               "code page: save the file in that code page, or as UTF-8 with --encoding utf-8";
    }
    return {};
}

// An input file as read: its bytes, and the starts of its lines, found when a finding first
// needs them.
struct InputFile {
    std::string name;
    std::string bytes;
    const TextEncoding* shownIn = nullptr;
    mutable std::vector<std::size_t> lineStarts;

    [[nodiscard]] std::optional<std::string_view> line(std::size_t number) const {
        if (lineStarts.empty()) {
            lineStarts.push_back(0);
            for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
                lineStarts.push_back(at + 1);
            }
        }
        if (number == 0 || number > lineStarts.size()) return std::nullopt;
        const std::size_t start = lineStarts[number - 1];
        std::size_t end = number < lineStarts.size() ? lineStarts[number] - 1 : bytes.size();
        if (end > start && bytes[end - 1] == '\r') --end;
        if (start > bytes.size()) return std::nullopt;
        return std::string_view(bytes).substr(start, end - start);
    }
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
                placed.push_back({escape, index, &sources[index]});
            }
        }
        return placed;
    }
};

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
           UnrepresentableCharacters& unrepresentable)
        : string_(string), from_(from), game_(game), convert_(from != nullptr && from->name() != game.name()) {
        if (!convert_) {
            text = string.bytes;
            return;
        }
        text.reserve(string.bytes.size());
        walk([&](std::size_t decodedOffset, std::optional<char32_t> missing, std::size_t /*gameLength*/, bool /*run*/) {
            if (!missing) return false;
            Unrepresentable& seen = unrepresentable[*missing];
            if (seen.count++ == 0) seen.first = string_.positionOf(decodedOffset);
            return false;
        });
    }

    [[nodiscard]] SourcePosition positionOf(std::size_t offset) const override {
        if (!convert_) return string_.positionOf(offset);
        std::size_t gameOffset = 0;
        std::optional<SourcePosition> found;
        std::string scratch;
        walkInto(scratch, [&](std::size_t decodedOffset, std::optional<char32_t>, std::size_t gameLength, bool run) {
            if (offset < gameOffset + gameLength) {
                // in a run of ASCII bytes, byte for byte; in a character, at its first byte
                found = string_.positionOf(decodedOffset + (run ? offset - gameOffset : 0));
                return true;
            }
            gameOffset += gameLength;
            return false;
        });
        return found ? *found : string_.positionOf(string_.bytes.size());
    }

    std::string text;  // in the game's code page

private:
    template <typename Visit>
    void walk(Visit visit) {
        walkInto(text, visit);
    }

    // Converts the string character by character into `out`, telling `visit` each
    // character's decoded offset, its code point when the game has no form for it, the length
    // of its game form, and whether it is a run of ASCII bytes, which stay as they are;
    // `visit` returns true to stop.
    template <typename Visit>
    void walkInto(std::string& out, Visit visit) const {
        const std::string_view bytes = string_.bytes;
        std::size_t offset = 0;
        while (offset < bytes.size()) {
            const std::size_t before = out.size();
            const auto byte = static_cast<unsigned char>(bytes[offset]);
            std::size_t length = 1;
            std::optional<char32_t> missing;
            if (byte < 0x80) {
                while (offset + length < bytes.size() && static_cast<unsigned char>(bytes[offset + length]) < 0x80) ++length;
                out.append(bytes.substr(offset, length));
                if (visit(offset, missing, length, true)) return;
                offset += length;
                continue;
            }
            if ((length = from_->characterLength(bytes.substr(offset))) == 0) {
                length = 1;  // a byte a C escape made, no character of the charset: kept as it is
                out += static_cast<char>(byte);
            } else {
                const std::optional<char32_t> codePoint = from_->decode(bytes.substr(offset, length));
                if (!codePoint || !game_.encode(*codePoint, out)) {
                    missing = codePoint.value_or(byte);
                    out += '?';
                }
            }
            if (visit(offset, missing, out.size() - before, false)) return;
            offset += length;
        }
    }

    const PoString& string_;
    const TextEncoding* from_;
    const TextEncoding& game_;
    bool convert_;
};

std::string timesText(std::size_t count) {
    if (count == 1) return "once";
    if (count == 2) return "twice";
    return std::to_string(count) + " times";
}

class Session {
public:
    Session(std::ostream& out, const TextEncoding& game, const GameState* state, bool json)
        : out_(out), game_(game), lookups_(state), preview_(state != nullptr), json_(json) {}

    [[nodiscard]] std::size_t errorCount() const { return errors_; }
    [[nodiscard]] std::size_t warningCount() const { return warnings_; }

    void checkTextFile(const InputFile& file) {
        ++files_;
        if (const std::string hint = byteOrderMarkHint(file.bytes); !hint.empty()) {
            finding(file, {1, 0}, "error", hint, true);
            return;
        }
        std::string_view bytes = file.bytes;
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF" && !game_.isUtf8()) {
            finding(file, {1, 0}, "warning",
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

    void compareTextFiles(const InputFile& original, const InputFile& translated) {
        files_ += 2;
        const std::vector<std::string_view> originalLines = fileLines(original.bytes);
        const std::vector<std::string_view> translatedLines = fileLines(translated.bytes);
        std::vector<MessageCheck> originals;
        for (std::size_t index = 0; index < originalLines.size(); ++index) {
            ++messages_;
            originals.push_back(checkMessage(original, {lineSource(originalLines[index], index)}, false));
        }
        for (std::size_t index = 0; index < translatedLines.size(); ++index) {
            ++messages_;
            const SourceText source = lineSource(translatedLines[index], index);
            const MessageCheck check = checkMessage(translated, {source});
            if (index < originals.size()) compare(original, originals[index], translated, check, source.start);
        }
        if (originalLines.size() != translatedLines.size()) {
            const bool shorter = translatedLines.size() < originalLines.size();
            const std::size_t line = shorter ? std::max<std::size_t>(translatedLines.size(), 1) : originalLines.size() + 1;
            finding(translated, {line, 0}, "error",
                    std::to_string(translatedLines.size()) + (translatedLines.size() == 1 ? " line" : " lines") +
                        ", but " + original.name + " has " + std::to_string(originalLines.size()) +
                        "; the lines are compared in pairs, " +
                        (shorter ? "and this is the last line" : "and this line has none in " + original.name),
                    true);
        }
    }

    void checkPoFile(InputFile& file) {
        ++files_;
        PoReader reader(file.bytes);
        std::vector<PoProblem> problems;
        PoEntry entry;
        UnrepresentableCharacters unrepresentable;
        while (true) {
            const bool more = reader.next(entry, problems);
            file.shownIn = reader.charset() != nullptr ? reader.charset() : &game_;
            for (const PoProblem& problem : problems) {
                const bool error = problem.severity == PoProblem::Severity::error;
                finding(file, problem.position, error ? "error" : "warning", problem.message, true);
            }
            problems.clear();
            if (!more) break;
            if (entry.isHeader()) continue;
            ++messages_;
            checkPoEntry(file, entry, reader.charset(), reader.pluralCount(), unrepresentable);
        }
        std::vector<std::pair<char32_t, Unrepresentable>> inOrder(unrepresentable.begin(), unrepresentable.end());
        std::stable_sort(inOrder.begin(), inOrder.end(), [](const auto& left, const auto& right) {
            return left.second.first.line != right.second.first.line ? left.second.first.line < right.second.first.line
                                                                     : left.second.first.column < right.second.first.column;
        });
        for (const auto& [codePoint, seen] : inOrder) {
            std::string character;
            appendUtf8(character, codePoint);
            finding(file, seen.first, "warning",
                    "'" + character + "' has no form in " + game_.name() + ", the game's code page (" +
                        timesText(seen.count) + " in this file, first here); it is checked as '?'. If the game " +
                        "uses another code page, name it with --encoding",
                    true);
        }
    }

    void printSummary() {
        if (json_) {
            out_ << findings_.dump(2) << "\n";
            return;
        }
        const auto counted = [](std::size_t count, const char* one, const char* many) {
            return std::to_string(count) + " " + (count == 1 ? one : many);
        };
        out_ << counted(files_, "file", "files") << ", " << counted(messages_, "message", "messages") << ": "
             << counted(errors_, "error", "errors") << ", " << counted(warnings_, "warning", "warnings");
        if (fuzzy_ > 0) out_ << ", " << counted(fuzzy_, "fuzzy entry", "fuzzy entries") << " not compared";
        out_ << "\n";
    }

private:
    static SourceText lineSource(std::string_view line, std::size_t index) {
        SourceText source;
        source.text = std::string(line);
        source.start = {index + 1, 0};
        return source;
    }

    void checkPoEntry(const InputFile& file, const PoEntry& entry, const TextEncoding* charset, unsigned pluralCount,
                      UnrepresentableCharacters& unrepresentable) {
        const PoText originalText(entry.original, charset, game_, unrepresentable);
        const MessageCheck original = checkMessage(file, split(originalText, entry.original), false);
        std::optional<PoText> pluralText;
        std::optional<MessageCheck> originalPlural;
        if (entry.originalPlural) {
            pluralText.emplace(*entry.originalPlural, charset, game_, unrepresentable);
            originalPlural = checkMessage(file, split(*pluralText, *entry.originalPlural), false);
        }
        if (entry.fuzzy) ++fuzzy_;
        bool translated = false;
        for (std::size_t index = 0; index < entry.translations.size(); ++index) {
            const PoString& translation = entry.translations[index];
            if (translation.bytes.empty()) continue;
            translated = true;
            const PoText text(translation, charset, game_, unrepresentable);
            const MessageCheck check = checkMessage(file, split(text, translation));
            // msgfmt -c leaves fuzzy entries out: their escapes are checked, not compared.
            if (entry.fuzzy) continue;
            // With one plural form (Japanese, Chinese, Korean) msgstr[0] renders msgid_plural.
            const bool plural = originalPlural && (index > 0 || pluralCount == 1);
            compare(file, plural ? *originalPlural : original, file, check, translation.start());
        }
        // The game keeps the original where nothing is translated.
        if (!translated && preview_) preview(file, original);
    }

    static std::vector<SourceText> split(const PoText& text, const PoString& string) {
        SourceText whole;
        whole.text = text.text;
        whole.start = string.start();
        whole.locator = &text;
        return messageLines(whole);
    }

    MessageCheck checkMessage(const InputFile& file, std::vector<SourceText> sources, bool previewIt = true) {
        MessageCheck check;
        check.sources = std::move(sources);
        for (const SourceText& source : check.sources) {
            check.lines.push_back(checkLine(source.text, lookups_, game_));
            for (const Diagnostic& diagnostic : check.lines.back().diagnostics) {
                const SourcePosition position = source.positionOf(diagnostic.column);
                const bool error = diagnostic.severity == Diagnostic::Severity::error;
                finding(file, position, error ? "error" : "warning", diagnostic.message, true, diagnostic.escape);
                for (const std::string& note : diagnostic.notes) finding(file, position, "note", note, false);
            }
        }
        if (previewIt && preview_) preview(file, check);
        return check;
    }

    void compare(const InputFile& originalFile, const MessageCheck& original, const InputFile& translatedFile,
                 const MessageCheck& translated, SourcePosition translationStart) {
        // A faulty line is scanned only up to its error: its escapes are compared once it is mended.
        if (original.failed() || translated.failed()) return;
        const std::vector<PlacedEscape> originalEscapes = original.escapes();
        const std::vector<PlacedEscape> translatedEscapes = translated.escapes();
        const auto count = [](const std::vector<PlacedEscape>& escapes, const std::string& key) {
            return static_cast<std::size_t>(std::count_if(escapes.begin(), escapes.end(),
                                                          [&](const PlacedEscape& escape) { return escape.escape.key == key; }));
        };
        for (const EscapeDifference& difference : compareEscapes(originalEscapes, translatedEscapes)) {
            if (difference.original && difference.translated) {
                const std::string& shown = difference.translated->escape.shown;
                finding(translatedFile, difference.translated->position(), "error",
                        "the translation has '" + shown + "' where the original has '" +
                            difference.original->escape.shown + "' (" + place(originalFile, difference.original->position()) +
                            ")",
                        true, shown);
                finding(originalFile, difference.original->position(), "note",
                        "the original's '" + difference.original->escape.shown + "'", true, difference.original->escape.shown);
                continue;
            }
            const PlacedEscape& escape = difference.original ? *difference.original : *difference.translated;
            const std::size_t inOriginal = count(originalEscapes, escape.escape.key);
            const std::size_t inTranslation = count(translatedEscapes, escape.escape.key);
            if (inOriginal > 0 && inTranslation > 0) {
                // The same escape, as often as it is not: a doubled or a dropped repetition.
                const SourcePosition at = difference.translated ? difference.translated->position() : translationStart;
                finding(translatedFile, at, "error",
                        "the translation has '" + escape.escape.shown + "' " + timesText(inTranslation) +
                            " where the original has it " + timesText(inOriginal) + " (" +
                            place(originalFile, difference.original ? difference.original->position()
                                                                    : original.sources.front().startPosition()) +
                            ")",
                        true, escape.escape.shown);
            } else if (difference.original) {
                finding(translatedFile, translationStart, "error",
                        "the translation lacks the original's '" + escape.escape.shown + "' (" +
                            place(originalFile, escape.position()) + ")",
                        true, escape.escape.shown);
                finding(originalFile, escape.position(), "note", "the original's '" + escape.escape.shown + "'", true,
                        escape.escape.shown);
            } else {
                const SourcePosition originalStart = original.sources.front().startPosition();
                finding(translatedFile, escape.position(), "error",
                        "the translation adds '" + escape.escape.shown + "', which the original does not have (" +
                            place(originalFile, originalStart) + ")",
                        true, escape.escape.shown);
            }
        }
    }

    static std::string place(const InputFile& file, SourcePosition position) {
        return file.name + ":" + std::to_string(position.line) + ":" + std::to_string(position.column + 1);
    }

    // A finding in GCC's form, then the file's line with a caret under the column; or a
    // record of the JSON array.
    void finding(const InputFile& file, SourcePosition position, const char* label, const std::string& message,
                 bool showLine, const std::string& escape = {}) {
        const std::string_view severity = label;
        if (severity == "error") ++errors_;
        if (severity == "warning") ++warnings_;
        if (json_) {
            nlohmann::json record = {{"file", file.name},
                                     {"line", position.line},
                                     {"column", position.column + 1},
                                     {"severity", label},
                                     {"message", message},
                                     {"escape", nullptr}};
            if (!escape.empty()) record["escape"] = escape;
            findings_.push_back(std::move(record));
            return;
        }
        out_ << place(file, position) << ": " << label << ": " << message << "\n";
        if (!showLine) return;
        const std::optional<std::string_view> line = file.line(position.line);
        if (!line) return;
        const std::string number = std::to_string(position.line);
        const std::string gutter(std::max<std::size_t>(number.size(), 4), ' ');
        out_ << gutter.substr(number.size()) << number << " | ";
        std::string padding;
        for (const ShownCharacter& character : file.shownIn->characters(*line)) {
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
    // before the faulty one expanded and the rest as written. Its heading names the place
    // without the FILE:LINE: form, which editors take for a finding.
    void preview(const InputFile& file, const MessageCheck& check) {
        if (json_) return;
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
        const std::size_t failing = check.failingLine();
        for (std::size_t index = 0; index < check.sources.size(); ++index) {
            printShown(index < failing ? check.lines[index].shown : check.sources[index].text, game_);
        }
    }

    std::ostream& out_;
    const TextEncoding& game_;
    CheckLookups lookups_;
    bool preview_;
    bool json_;
    nlohmann::json findings_ = nlohmann::json::array();
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
    std::size_t files_ = 0;
    std::size_t messages_ = 0;
    std::size_t fuzzy_ = 0;
};

constexpr const char* standardInputName = "<stdin>";

std::optional<std::string> readFile(const std::string& path, const RunSettings& settings, std::ostream& errors) {
    const auto fail = [&](const std::string& why) -> std::optional<std::string> {
        errors << programName << ": cannot read '" << path << "': " << why << "\n";
        return std::nullopt;
    };
    if (path == "-") {
        if (settings.standardInput == nullptr) return fail("standard input is not available");
        std::ostringstream bytes;
        bytes << settings.standardInput->rdbuf();
        return bytes.str();
    }
    const std::filesystem::path name = pathOf(path);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (!std::filesystem::exists(status)) return fail("no such file");
    if (std::filesystem::is_directory(status)) return fail("it is a folder, not a file");
    std::ifstream in(name, std::ios::binary);
    if (!in) return fail("it cannot be opened");
    std::string bytes;
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    if (!error && size > 0) bytes.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return fail("a read error");
    return bytes;
}

bool isPoPath(const std::string& path) {
    const std::string lower = lowerCase(path);
    return lower.ends_with(".po") || lower.ends_with(".pot");
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
        const RunSettings& settings) {
    std::optional<Options> options = parseOptions(arguments, errors);
    if (!options) return exitUsage;
    if (options->help) {
        out << usageText();
        return exitClean;
    }
    if (options->version) {
        out << programName << " " << QUILLFOLD_VERSION << "\n";
        return exitClean;
    }
    const std::unique_ptr<TextEncoding> encoding = TextEncoding::named(options->encoding);
    if (!encoding) {
        errors << programName << ": unknown encoding '" << options->encoding
               << "'; these are known:\n" << encodingNames();
        return exitUsage;
    }
    bool unreadable = false;
    if (settings.expandWildcards) {
        std::vector<std::string> files;
        for (const std::string& argument : options->files) {
            std::vector<std::string> expanded = argument == "-" ? std::vector<std::string>{argument} : expandWildcard(argument);
            if (expanded.empty()) {
                errors << programName << ": no file matches '" << argument << "'\n";
                unreadable = true;
            }
            files.insert(files.end(), expanded.begin(), expanded.end());
        }
        options->files = std::move(files);
    }
    const auto isPo = [&](const std::string& path) {
        if (options->format != Format::automatic) return options->format == Format::po;
        return path != "-" && isPoPath(path);
    };
    std::optional<GameState> state;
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

    Session session(out, *encoding, state ? &*state : nullptr, options->json);
    const auto input = [&](const std::string& path) -> std::optional<InputFile> {
        std::optional<std::string> bytes = readFile(path, settings, errors);
        if (!bytes) return std::nullopt;
        return InputFile{path == "-" ? standardInputName : path, std::move(*bytes), encoding.get(), {}};
    };
    if (options->compare) {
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
                unreadable = true;
                continue;
            }
            isPo(path) ? session.checkPoFile(*file) : session.checkTextFile(*file);
        }
    }
    session.printSummary();
    if (unreadable) return exitUsage;
    const bool failed = session.errorCount() > 0 || (options->werror && session.warningCount() > 0);
    return failed ? exitFindings : exitClean;
}

}  // namespace

int runCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
             const RunSettings& settings) {
    try {
        return run(arguments, out, errors, settings);
    } catch (const std::bad_alloc&) {
        errors << programName << ": out of memory\n";
    } catch (const std::exception& error) {
        errors << programName << ": " << error.what() << "\n";
    }
    return exitUsage;
}

}  // namespace quillfold::check
