/*
 * Turns the command line into an Options value or a single usage error, and composes the longer
 * texts that the program prints about itself. parseOptions walks the arguments once and looks each
 * option up in a table, whose entry decides whether a value is taken; setFlag or setValue then
 * stores the result. The same table feeds the error messages, so a value is described in the same
 * words wherever it is missing or wrong. languageOption is a separate, lenient scan for a caller
 * that must know the language before parseOptions words its first error.
 */
#include "tools/quillfold-check/console/check_options.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>
#include <ostream>
#include <string_view>

#include "tools/quillfold-check/console/console_run.hpp"
#include "tools/quillfold-check/core/encoding/po_charsets.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"
#include "tools/quillfold-check/core/language/finding_names.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"

namespace quillfold::check {
namespace {

// The size --width or --lines gives: a decimal number of at least 1.
std::optional<std::size_t> windowSize(std::string_view text) {
    std::size_t size = 0;
    // from_chars skips no blanks and takes no sign for an unsigned type, so " 50", "+50" and "-1"
    // all fail. A number too large for size_t comes back as an error rather than wrapped.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    // Comparing `end` with the text's end refuses trailing bytes: "50x" parses as 50 but stops
    // before the x.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || size == 0) return std::nullopt;
    return size;
}


// An option: its name and, for one that takes a value, what the value is and how --help writes it.
struct KnownOption {
    const char* name;
    const char* placeholder = nullptr;  // as --help writes the value
    const char* value = nullptr;        // what the value is; none: a flag
};

// An entry with a `value` takes one; an entry without is a flag. A new entry also needs its branch
// below: setFlag accepts a name it has no line for and changes nothing, and setValue's last branch
// would store the value as --lines. N_ only marks the descriptions for translation; tr looks them
// up when a message is composed.
constexpr KnownOption knownOptions[] = {
    {"--encoding", "NAME", N_("the code page's name, such as shift_jis or windows-1252")},
    {"--state", "FILE.json", N_("a game-state JSON file")},
    {"--format", "json", N_("json or text")},
    {"--width", "COLUMNS", N_("the message window's columns, such as 50")},
    {"--lines", "LINES", N_("the message window's lines, such as 4")},
    {"--language", "LANG", N_("the language of the messages, such as ja or en")},
    {"--explain", "NAME", N_("the name of a kind of finding, such as missing-bracket")},
    {"--charsets"},
    {"--werror"},
    {"--compare"},
    {"--po"},
    {"--text"},
    {"--help"},
    {"-h"},
    {"/?"},
    {"--version"},
};

// The match is exact, case included; near misses are left to unknownOptionText. The result points
// into the constant table, so it may be kept for the whole run, and is null for an unknown name.
const KnownOption* optionNamed(std::string_view name) {
    for (const KnownOption& option : knownOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 file name outside ASCII
// stay as they are.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& byte : lower) {
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    }
    return lower;
}

// The edits (insertions, deletions, replacements, swaps of neighbours) from one text to another.
std::size_t editDistance(std::string_view from, std::string_view to) {
    // cost[i][j] is the number of edits from the first i bytes of `from` to the first j bytes of
    // `to`. The extra row and column stand for the empty prefix, which costs one edit per byte.
    std::vector<std::vector<std::size_t>> cost(from.size() + 1, std::vector<std::size_t>(to.size() + 1));
    for (std::size_t i = 0; i <= from.size(); ++i) cost[i][0] = i;
    for (std::size_t j = 0; j <= to.size(); ++j) cost[0][j] = j;
    for (std::size_t i = 1; i <= from.size(); ++i) {
        for (std::size_t j = 1; j <= to.size(); ++j) {
            cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                                   cost[i - 1][j - 1] + (from[i - 1] == to[j - 1] ? 0 : 1)});
            // A swap of neighbours counts as one edit instead of two replacements. From "--wdith"
            // to "--width", at i = 5 and j = 5 the last two bytes are "di" and "id", so the cost
            // is cost[3][3] + 1 = 1.
            if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1]) {
                cost[i][j] = std::min(cost[i][j], cost[i - 2][j - 2] + 1);
            }
        }
    }
    return cost[from.size()][to.size()];
}

// "unknown option", with the option that was most likely meant: the same in another case, with
// one dash for two, or a slip of a letter or two.
std::string unknownOptionText(const std::string& argument) {
    // Only the name is compared with the table; `rest` keeps the '=' and the value as typed, to be
    // put back into the suggestion.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::string rest = equals == std::string::npos ? "" : argument.substr(equals);
    std::string wanted = lowerCase(name);
    // "-width" becomes "--width" before the comparison, so the missing dash costs no edit.
    // Arguments of two bytes, such as "-x", keep their single dash.
    if (wanted.size() > 2 && wanted[0] == '-' && wanted[1] != '-') wanted.insert(0, "-");
    const KnownOption* best = nullptr;
    // Starting at 3 with a strict comparison admits at most two edits, and on a tie keeps the
    // option that stands first in the table.
    std::size_t bestDistance = 3;
    for (const KnownOption& option : knownOptions) {
        // "-h" and "/?" are never suggested: they are so short that any other two-byte argument is
        // within two edits of them.
        if (std::string_view(option.name).size() <= 2) continue;
        const std::size_t distance = editDistance(wanted, option.name);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &option;
        }
    }
    if (best == nullptr) return trf("unknown option '%1$s'", {argument});
    // "--Format=json" is answered with '--format=json'. For a flag the attached value is left out,
    // because repeating it would only lead to the next error.
    return trf("unknown option '%1$s'; did you mean '%2$s'?",
               {argument, std::string(best->name) + (best->value ? rest : "")});
}

// Only for an option that takes a value: a flag's `value` and `placeholder` are null.
std::string needsValueText(const KnownOption& option) {
    return trf("%1$s needs a value, %2$s: write %1$s %3$s", {option.name, tr(option.value), option.placeholder});
}

// A value that names a file rather than a code page or a size.
bool looksLikeFile(const std::string& value) {
    // Judges by spelling alone and does not ask the disk: a slash or backslash anywhere, or one of
    // the endings in any case, as in MESSAGES.PO.
    const std::string lower = lowerCase(value);
    return value.find_first_of("/\\") != std::string::npos || lower.ends_with(".po") || lower.ends_with(".pot") ||
           lower.ends_with(".txt") || lower.ends_with(".json") || lower.ends_with(".csv");
}

// Sets the flag `name`; false when it contradicts one given before.
bool setFlag(Options& options, const std::string& name) {
    if (name == "--help" || name == "-h" || name == "/?") options.help = true;
    if (name == "--version") options.version = true;
    if (name == "--charsets") options.charsets = true;
    if (name == "--werror") options.werror = true;
    if (name == "--compare") options.compare = true;
    if (name == "--po" || name == "--text") {
        const Format format = name == "--po" ? Format::po : Format::text;
        // Repeating the same flag is fine; --po and --text together are refused in either order,
        // because the first one has already moved the format away from automatic.
        if (options.format != Format::automatic && options.format != format) return false;
        options.format = format;
    }
    return true;
}

// Sets the value of `option`; what is wrong with the value, if anything.
std::optional<std::string> setValue(Options& options, const KnownOption& option, const std::string& value) {
    // The copy into a std::string makes the comparisons below compare text, not the addresses of
    // two literals. Each branch overwrites what it stores, so the last of several equal options
    // wins.
    const std::string name = option.name;
    if (name == "--encoding") {
        // A known code page name is accepted even if it is spelt like a file. A name that does not
        // look like a file is stored without a check here; run puts it to gameEncoding before it
        // reads any file.
        if (looksLikeFile(value) && !TextEncoding::canonicalName(value)) {
            return trf("--encoding takes %1$s, not a file such as '%2$s': write --encoding NAME before the files",
                       {tr(option.value), value});
        }
        options.encoding = value;
    } else if (name == "--state") {
        // Only the PO endings are refused; a state file may have any other name.
        if (lowerCase(value).ends_with(".po") || lowerCase(value).ends_with(".pot")) {
            return trf("--state takes %1$s, and '%2$s' is a file to check: write --state FILE.json before the files",
                       {tr(option.value), value});
        }
        options.state = value;
    } else if (name == "--format") {
        const std::string lower = lowerCase(value);
        // The value must be in small letters. "JSON" gets the message that shows '--format=json',
        // while "xml" gets the one that lists both choices.
        if (value != "json" && value != "text") {
            const bool sameInOtherCase = lower == "json" || lower == "text";
            return sameInOtherCase
                       ? trf("--format takes json or text, not '%1$s': write --format=%2$s (in small letters)",
                             {value, lower})
                       : trf("--format takes json or text, not '%1$s': write --format=json, or --format=text for "
                             "findings as text",
                             {value});
        }
        options.json = value == "json";
    } else if (name == "--explain") {
        // run dereferences findingNamed for the stored name without a test of its own, so an
        // unknown name must not get past this point.
        if (!findingNamed(value)) {
            return trf("--explain takes the name of a kind of finding, not '%1$s': the name ends a finding's line "
                       "in brackets, as in [missing-bracket]",
                       {value});
        }
        options.explain = value;
    } else if (name == "--language") {
        if (!catalogueFor(value)) return trf("--language takes one of %1$s, not '%2$s'", {languageNames(), value});
        options.language = value;
    } else {
        // What remains is --width or --lines; the two share the number check and differ in the
        // message and in the field they set.
        const std::optional<std::size_t> size = windowSize(value);
        if (!size) {
            return name == "--width" ? trf("--width takes a whole number of columns of at least 1, not '%1$s'", {value})
                                     : trf("--lines takes a whole number of lines of at least 1, not '%1$s'", {value});
        }
        (name == "--width" ? options.width : options.lines) = size;
    }
    return std::nullopt;
}

}  // namespace

// Only the default code page and the list of languages are filled in. The option lines are written
// by hand, so a change to knownOptions or to the exit statuses has to be made here as well.
std::string usageText(const std::string& defaultEncoding) {
    return trf("usage: quillfold-check [OPTION]... FILE-OR-FOLDER...\n"
               "       quillfold-check [OPTION]... --compare ORIGINAL TRANSLATED\n"
               "\n"
               "Checks a game's message texts and translations for the escapes that the game\n"
               "rejects or shows otherwise than meant. On Windows, drop text files, PO files or\n"
               "a folder onto quillfold-check.exe, or open quillfold-check.html in a browser.\n"
               "A FILE named *.po or *.pot is a PO file; any other, one message line a line.\n"
               "\n"
               "  --encoding NAME    the game's code page (default %1$s)\n"
               "  --state FILE.json  game values: show each message as the player sees it\n"
               "  --width COLUMNS    warn of a line wider than the game's message window\n"
               "  --lines LINES      warn of a message of more lines than the window holds\n"
               "  --compare ORIGINAL TRANSLATED\n"
               "                     check TRANSLATED's escapes line by line against ORIGINAL\n"
               "  --po, --text       read every FILE as a PO file, or as plain text\n"
               "  --werror           warnings, too, make the exit status 1\n"
               "  --format=json      write the findings as one JSON array\n"
               "  --language=LANG    the language of the messages: %2$s\n"
               "  --explain NAME     all about a kind of finding, such as missing-bracket\n"
               "  --charsets         list the code pages and the charsets of PO files\n"
               "  --help, -h, /?     show this text; --version: show the version\n"
               "\n"
               "Exit: 0 clean, 1 errors (--werror: warnings too), 2 usage/file, 3 out of memory\n"
               "The manual: README.html beside quillfold-check.exe (all of it: REFERENCE.html).\n",
               {defaultEncoding, languageNames()});
}

// The prose goes through tr piece by piece, with the name lists joined in between, so a change to
// a list leaves the translated sentences untouched.
std::string charsetsText() {
    return tr("Code pages of the game (--encoding, by any of these names, in any case):\n") + encodingNames() + "\n" +
           tr("A PO file's header names its charset as gettext does, by a name that gettext knows (in any\n"
              "case, but spelt as here), and is read as gettext reads it:\n") +
           poHeaderNames() +
           tr("Another name (such as SJIS, CP936 or windows-1252) gets a warning, and the file is read byte\n"
              "by byte, as msgfmt reads it, in the code page or charset of that name (a name that neither\n"
              "knows, in the game's code page).\n") +
           "\n" + tr("Charsets read only in a PO file's header (not for --encoding):\n") + poCharsetNames();
}

std::string noFileText() {
    return tr("quillfold-check checks a game's message texts and translations.\n"
              "To check them, drag text files or PO files (or their folder) onto the icon of\n"
              "quillfold-check.exe, or open quillfold-check.html in a browser.\n"
              "The manual is README.html, beside quillfold-check.exe.\n");
}

std::string languageNames() {
    // The loop adds only the catalogues' languages, so "en" is put first by hand; with a single
    // catalogue for ja the result is "en, ja".
    std::string names = "en";
    for (const Catalogue* catalogue : catalogues()) names += ", " + std::string(catalogue->language);
    return names;
}

// Reports nothing itself: a --language that ends the arguments is passed over here, and an unknown
// language is returned as it stands. parseOptions meets the same arguments later and words the
// error.
std::optional<std::string> languageOption(const std::vector<std::string>& arguments) {
    std::optional<std::string> language;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        // After "--" everything is a file name, even one that begins with "--language=".
        if (arguments[index] == "--") break;
        // 11 is the length of "--language=". With nothing after the '=' the result is an empty
        // string, not an absent one.
        if (arguments[index].rfind("--language=", 0) == 0) language = arguments[index].substr(11);
        // Stepping over the value keeps it from being read as an option in the next round.
        if (arguments[index] == "--language" && index + 1 < arguments.size()) language = arguments[++index];
    }
    return language;
}

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::ostream& errors) {
    Options options;
    // Writes the message and returns the empty result, so that a caller can report and leave in
    // one statement. Parsing therefore ends at the first error.
    const auto usageError = [&](const std::string& what) -> std::optional<Options> {
        errors << programName << ": " << what << "\n" << tr("Try 'quillfold-check --help' for more information.") << "\n";
        return std::nullopt;
    };
    bool onlyFiles = false;
    // The last option that took the next argument as its value: when no file is left, that
    // value was most likely the file.
    std::optional<std::pair<std::string, std::string>> lastSeparateValue;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        const bool hasValue = index + 1 < arguments.size();
        // '/?' is how Windows' programs are asked for help.
        const bool windowsHelp = argument == "/?";
        // A lone "-" is kept as a file name because run reads it as standard input. An empty
        // argument also counts as a file name instead of an option.
        if (onlyFiles || argument.empty() || (argument[0] != '-' && !windowsHelp) || argument == "-") {
            options.files.push_back(argument);
            continue;
        }
        // Only the first "--" is swallowed; a second one is caught by the test above and becomes a
        // file name.
        if (argument == "--") {
            onlyFiles = true;
            continue;
        }
        // The split is at the first '=', so "--state=a=b.json" gives the name "--state" and the
        // value "a=b.json".
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const std::optional<std::string> attached =
            equals == std::string::npos ? std::nullopt : std::optional<std::string>(argument.substr(equals + 1));
        const KnownOption* const option = optionNamed(name);
        if (option == nullptr || (windowsHelp && attached)) {
            return usageError(unknownOptionText(argument));
        }
        if (option->value == nullptr) {
            if (attached) return usageError(trf("%1$s takes no value: write %1$s alone", {name}));
            if (!setFlag(options, name)) return usageError(tr("--po and --text exclude each other: give one of them"));
            continue;
        }
        std::string value;
        if (attached) {
            value = *attached;
            if (value.empty()) return usageError(needsValueText(*option));
        } else {
            if (!hasValue) return usageError(needsValueText(*option));
            value = arguments[++index];
            // An attached value is not remembered, since one joined by '=' was clearly meant for
            // its option.
            lastSeparateValue.emplace(name, value);
        }
        if (const std::optional<std::string> wrong = setValue(options, *option, value)) return usageError(*wrong);
    }
    // These four only print a text, so they need no files and skip the checks on the number of
    // files. An error among the arguments has already ended the parse by now, even beside --help.
    if (options.help || options.version || options.charsets || options.explain) return options;
    if (options.compare && options.files.size() != 2) {
        // The count is passed twice: as a number it chooses between the singular and the plural
        // sentence, as text it fills the placeholder.
        return usageError(trnf("--compare takes exactly two files, ORIGINAL and TRANSLATED, and %1$s was given: write "
                               "--compare ORIGINAL.txt TRANSLATED.txt",
                               "--compare takes exactly two files, ORIGINAL and TRANSLATED, and %1$s were given: "
                               "write --compare ORIGINAL.txt TRANSLATED.txt",
                               options.files.size(), {std::to_string(options.files.size())}));
    }
    if (options.files.empty()) {
        std::error_code error;
        // The spelling is tried first and the disk second, for a file without a telling ending.
        // The overload with an error_code answers false where the other would throw.
        if (lastSeparateValue && (looksLikeFile(lastSeparateValue->second) ||
                                  std::filesystem::is_regular_file(lastSeparateValue->second, error))) {
            const auto& [option, value] = *lastSeparateValue;
            // After "--state messages.txt" alone, the advice is to write "--state FILE.json
            // messages.txt". optionNamed cannot return null here, because the name was recorded
            // only after it had been found in the table.
            return usageError(trf("no file to check: '%1$s' was read as the value of %2$s (%3$s); write %2$s %4$s %1$s",
                                  {value, option, tr(optionNamed(option)->value), optionNamed(option)->placeholder}));
        }
        return usageError(tr("no file to check: name one or more files, e.g. quillfold-check messages.txt"));
    }
    return options;
}

}  // namespace quillfold::check
