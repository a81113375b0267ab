#pragma once

// The program's messages in the user's language. A message is written in English where it is
// used, inside one of the functions below, which xgettext finds by name (see
// po/update_template.sh); the translations come from the PO files of po/, compiled into the
// program at build time. A message with values takes them as c-format's numbered placeholders
// %1$s, %2$s, ... (all of them strings), which a translation may put in any order.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillfold::check {

// Marks a message that a table holds, for xgettext; it is translated where it is shown.
#define N_(message) message

// One translated message of a catalogue; the forms of a plural message follow each other,
// each ended by a NUL byte.
struct CatalogueEntry {
    std::string_view key;  // msgid, or msgctxt, the byte 0x04 and msgid
    std::string_view translation;
};

// The translations of one language, generated from its PO file.
struct Catalogue {
    std::string_view language;  // as the PO file is named: "ja", "pt_BR"
    const CatalogueEntry* entries;  // by key, in byte order
    std::size_t entryCount;
    unsigned long (*pluralForm)(unsigned long count);  // the header's Plural-Forms
};

// Every catalogue the program holds.
std::vector<const Catalogue*> catalogues();

// The catalogue for a locale or language name ("ja", "ja_JP.UTF-8", "ja-JP"), as gettext
// seeks one: language and territory, then the language alone. English, the language the
// messages are written in, has none: nullopt for an unknown language, a null catalogue for
// English.
std::optional<const Catalogue*> catalogueFor(std::string_view locale);

// The language gettext would choose for a program's messages from the environment: the
// locale of LC_ALL, LC_MESSAGES or LANG (the first one set and not empty), and where it is
// not "C" or "POSIX", the languages LANGUAGE lists first. `variable` reads the environment.
const Catalogue* gettextChoice(std::optional<std::string> (*variable)(const char* name));

// The catalogue of the messages, null for English. Set for a run and put back at its end.
const Catalogue* currentCatalogue();
class LanguageScope {
public:
    explicit LanguageScope(const Catalogue* catalogue);
    ~LanguageScope();
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    const Catalogue* former_;
};

// A message without values.
const char* tr(const char* message);
// A message with values for its placeholders %1$s, %2$s, ...
std::string trf(const char* message, std::initializer_list<std::string_view> values);
// The same, with a context that tells two messages of the same English text apart.
std::string trcf(const char* context, const char* message, std::initializer_list<std::string_view> values);
// The form of a message that suits `count`: in English `singular` for 1, else `plural`.
std::string trnf(const char* singular, const char* plural, unsigned long count,
                 std::initializer_list<std::string_view> values);

// Puts the values into a message's placeholders %1$s, %2$s, ...; %% is a percent sign.
std::string formatMessage(std::string_view message, std::initializer_list<std::string_view> values);

}  // namespace quillfold::check
