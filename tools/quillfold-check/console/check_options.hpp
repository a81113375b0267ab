#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quillfold::check {

enum class Format { automatic, po, text };

// The command line of one run.
struct Options {
    std::optional<std::string> encoding;  // none: the system's, RunSettings::defaultEncoding
    std::optional<std::string> state;
    bool werror = false;
    bool compare = false;
    bool help = false;
    bool version = false;
    bool charsets = false;               // --charsets: the lists of code pages and charsets
    std::optional<std::string> explain;  // --explain: the name of a kind of finding
    bool json = false;
    Format format = Format::automatic;
    std::optional<std::size_t> width;  // --width: the columns of the game's message window
    std::optional<std::size_t> lines;  // --lines: its lines
    std::optional<std::string> language;  // --language: of the messages; none: the system's
    std::vector<std::string> files;
};

// The options of `arguments`, or nothing after a usage error, which goes to `errors`.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::ostream& errors);

// The value of the last --language of `arguments`, read before the other options so that their
// errors are told in it.
std::optional<std::string> languageOption(const std::vector<std::string>& arguments);

// The languages --language takes: "en" and each catalogue's.
std::string languageNames();

// The text of --help, naming `defaultEncoding` as the default code page: one screen.
std::string usageText(const std::string& defaultEncoding);

// The text of --charsets: the game's code pages, the names a PO file's header may give, the
// charsets only PO files use.
std::string charsetsText();

// What a program started without a file, by a double click, says to its user.
std::string noFileText();

}  // namespace quillfold::check
