/*
 * Turns the command line into an Options value or a usage error, and writes the help text.
 * parseOptions walks the arguments once from left to right, and the checks that concern the whole
 * command line follow the loop. languageOption is a separate, silent scan for the language alone;
 * it needs nothing from parseOptions and reports nothing. Both read the arguments without changing
 * them, and languageNames supplies the same list of languages to the help text and to the error
 * for an unknown one.
 */
#include "tools/quillfold-check/check_options.hpp"

#include <charconv>
#include <ostream>
#include <string_view>

#include "tools/quillfold-check/messages.hpp"
#include "tools/quillfold-check/po_charsets.hpp"
#include "tools/quillfold-check/text_encoding.hpp"

namespace quillfold::check {
namespace {

// --width COLUMNS, --lines LINES, or either with '=' and its value.
bool isWindowOption(const std::string& argument) {
    // The name must be the whole argument or be followed directly by '=', so '--widthx' is not
    // taken here and ends as an unknown option. Both names have seven characters, which
    // parseOptions relies on when it cuts them off.
    for (const char* name : {"--width", "--lines"}) {
        if (argument == name || argument.rfind(std::string(name) + "=", 0) == 0) return true;
    }
    return false;
}

// The size --width or --lines gives: a decimal number of at least 1.
std::optional<std::size_t> windowSize(std::string_view text) {
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    // from_chars skips no blanks and takes no sign, so ' 80' and '-5' fail at once. '80x' stops at
    // the x, before the end of the text, and a number too large for size_t sets error. '0' parses
    // well and is refused by the last test.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || size == 0) return std::nullopt;
    return size;
}

}  // namespace

// The lists of encodings and charsets are joined on outside the translated strings; only the
// default encoding and the languages are filled in through %1$s and %2$s.
std::string usageText(const std::string& defaultEncoding) {
    return trf("usage: quillfold-check [OPTION]... FILE...\n"
               "       quillfold-check [OPTION]... --compare ORIGINAL TRANSLATED\n"
               "\n"
               "Checks the escapes of a game's message texts as Quillfold expands them. A FILE ending in\n"
               ".po or .pot (in any case) is a gettext PO file, whose entries are also checked as\n"
               "translations; any other file holds one message line per line, as the game holds it.\n"
               "A FILE '-' is standard input, read as plain text unless --po is given.\n"
               "\n"
               "  --encoding NAME    the code page of the game's texts (default %1$s: on Windows\n"
               "                     the system's ANSI code page, which the game uses; elsewhere windows-1252)\n"
               "  --state FILE.json  game values: print each message as the player would see it\n"
               "  --werror           warnings, too, make the exit status 1\n"
               "  --po, --text       read every FILE as a PO file, or as plain text, whatever its name\n"
               "  --format=json      write the findings as one JSON array instead of text\n"
               "  --width COLUMNS    warn of a line of a message wider than the game's message window\n"
               "                     (a double-byte or full-width character takes two columns)\n"
               "  --lines LINES      warn of a message of more lines than the message window holds\n"
               "                     (both measure what the player sees with --state, else the text\n"
               "                     without the values of its escapes)\n"
               "  --compare ORIGINAL TRANSLATED\n"
               "                     check that each line of the plain-text file TRANSLATED keeps the\n"
               "                     escapes of the same line of ORIGINAL (a PO file carries its own\n"
               "                     originals: check it alone)\n"
               "  --language=LANG    the language of the messages: %2$s (default: on Windows the\n"
               "                     user's display language, elsewhere as gettext chooses from\n"
               "                     LANGUAGE, LC_ALL, LC_MESSAGES and LANG)\n"
               "  --help, -h, /?     show this text\n"
               "  --version          show the version\n"
               "\n"
               "Each finding ends in the name of its kind, as in [missing-bracket]; the manual\n"
               "explains every name.\n"
               "\n"
               "Code pages (--encoding, and the charset of a PO file's header):\n",
               {defaultEncoding, languageNames()}) +
           encodingNames() + "\n" + tr("Charsets read only in a PO file's header (as gettext reads them; not for --encoding):") +
           "\n" + poCharsetNames() + "\n" +
           tr("Exit status: 0 when clean, 1 on errors (or warnings with --werror), 2 on a usage or file error.") + "\n";
}

std::string languageNames() {
    // English is put in by hand; the other names come from the catalogues, as in 'en, de' with a
    // single catalogue for de.
    std::string names = "en";
    for (const Catalogue* catalogue : catalogues()) names += ", " + std::string(catalogue->language);
    return names;
}

// The last language given wins, as in parseOptions, and the scan ends at '--', after which
// arguments are file names. The value is returned unchecked, and a final '--language' without a
// value is passed over: parseOptions reports both.
std::optional<std::string> languageOption(const std::vector<std::string>& arguments) {
    std::optional<std::string> language;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        if (arguments[index] == "--") break;
        if (arguments[index].rfind("--language=", 0) == 0) language = arguments[index].substr(11);
        if (arguments[index] == "--language" && index + 1 < arguments.size()) language = arguments[++index];
    }
    return language;
}

// The first error in the loop ends the parsing with one message on errors and an empty result.
// Where an option is repeated, its last value holds, except that --po and --text may not be mixed.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::ostream& errors) {
    Options options;
    const auto usageError = [&](const std::string& what) -> std::optional<Options> {
        errors << programName << ": " << what << "\n" << tr("Try 'quillfold-check --help' for more information.") << "\n";
        return std::nullopt;
    };
    bool onlyFiles = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Looks only at whether an argument follows, not at what it is: in '--state -x' the value
        // is '-x'.
        const bool hasValue = index + 1 < arguments.size();
        // '/?' is how Windows' programs are asked for help.
        const bool windowsHelp = argument == "/?";
        // This test comes first so that after '--' even '--help' or '/?' is a file name, and so
        // that argument[0] is not read from an empty argument, which counts as a file name too.
        if (onlyFiles || argument.empty() || (argument[0] != '-' && !windowsHelp) || argument == "-") {
            options.files.push_back(argument);
        } else if (argument == "--") {
            onlyFiles = true;
        } else if (argument == "--help" || argument == "-h" || windowsHelp) {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--werror") {
            options.werror = true;
        } else if (argument == "--compare") {
            options.compare = true;
        } else if (argument == "--po" || argument == "--text") {
            const Format format = argument == "--po" ? Format::po : Format::text;
            // Repeating the same option is allowed; only the change from one to the other is
            // refused.
            if (options.format != Format::automatic && options.format != format) {
                return usageError(tr("--po and --text exclude each other"));
            }
            options.format = format;
        } else if (argument == "--format=json" || argument == "--format=text" || argument == "--format") {
            // '--format' has 8 characters and its '=' is the ninth, so '--format=json' leaves
            // 'json'. The size test keeps substr from throwing on the bare '--format'.
            std::string value = argument.size() > 8 ? argument.substr(9) : "";
            if (argument == "--format") {
                if (!hasValue) return usageError(tr("--format needs a value, json or text"));
                value = arguments[++index];
            }
            if (value != "json" && value != "text") {
                return usageError(trf("--format takes json or text, not '%1$s'", {value}));
            }
            options.json = value == "json";
        } else if (argument == "--encoding" || argument == "--state" || argument == "--language") {
            // The conditional picks the field to assign to. Moving index on keeps the loop from
            // reading the value as an option, while argument still refers to the option itself.
            if (!hasValue) return usageError(trf("%1$s needs a value", {argument}));
            (argument == "--encoding" ? options.encoding : argument == "--state" ? options.state : options.language) =
                arguments[++index];
        } else if (argument.rfind("--language=", 0) == 0) {
            options.language = argument.substr(11);
        } else if (argument.rfind("--encoding=", 0) == 0) {
            options.encoding = argument.substr(11);
        } else if (argument.rfind("--state=", 0) == 0) {
            options.state = argument.substr(8);
        } else if (isWindowOption(argument)) {
            // Seven characters are the name and the eighth is '=': '--width=80' gives '--width'
            // and '80'. If the argument is no longer than the name, the value is the next
            // argument.
            const std::string name = argument.substr(0, 7);
            if (argument.size() == name.size() && !hasValue) return usageError(trf("%1$s needs a value", {name}));
            const std::string value = argument.size() == name.size() ? arguments[++index] : argument.substr(8);
            const std::optional<std::size_t> size = windowSize(value);
            if (!size) {
                return usageError(name == "--width"
                                      ? trf("--width takes a whole number of columns of at least 1, not '%1$s'", {value})
                                      : trf("--lines takes a whole number of lines of at least 1, not '%1$s'", {value}));
            }
            (name == "--width" ? options.width : options.lines) = size;
        } else {
            return usageError(trf("unknown option '%1$s'", {argument}));
        }
    }
    // Checked after the loop, so only the last language given has to be known.
    if (options.language && !catalogueFor(*options.language)) {
        return usageError(trf("--language takes one of %1$s, not '%2$s'", {languageNames(), *options.language}));
    }
    // Help and version need no files, so they return before the file counts are tested.
    if (options.help || options.version) return options;
    if (options.compare && options.files.size() != 2) {
        return usageError(tr("--compare takes exactly two files, ORIGINAL and TRANSLATED"));
    }
    if (options.files.empty()) return usageError(tr("no file to check"));
    return options;
}

}  // namespace quillfold::check
