#include "tools/quillfold-check/check_options.hpp"

#include <ostream>

#include "tools/quillfold-check/po_charsets.hpp"
#include "tools/quillfold-check/text_encoding.hpp"

namespace quillfold::check {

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
           "Charsets read only in a PO file's header (as gettext reads them; not for --encoding):\n" +
           poCharsetNames() +
           "\n"
           "Exit status: 0 when clean, 1 on errors (or warnings with --werror), 2 on a usage or file error.\n";
}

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

}  // namespace quillfold::check
