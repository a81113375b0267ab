/*
 * Finds messages in the current catalogue and puts values into them; without a catalogue, an entry
 * or a non-empty translation, the English text is used. catalogueFor and gettextChoice pick a
 * catalogue, a LanguageScope makes it current, and tr, trf, trcf and trnf then read that one
 * shared pointer through translationOf. The last three pass their text on to formatMessage, which
 * throws on a placeholder that has no value.
 */
#include "tools/quillfold-check/core/language/messages.hpp"

#include <algorithm>
#include <stdexcept>

namespace quillfold::check {
namespace {

const Catalogue* current = nullptr;

std::string_view translationOf(std::string_view key) {
    if (current == nullptr) return {};
    const CatalogueEntry* const end = current->entries + current->entryCount;
    // A binary search, so the entries must be sorted by key in byte order. lower_bound gives the
    // first key not below the sought one, which may be a different key, hence the test for
    // equality after it.
    const CatalogueEntry* const found = std::lower_bound(
        current->entries, end, key, [](const CatalogueEntry& entry, std::string_view sought) { return entry.key < sought; });
    return found != end && found->key == key ? found->translation : std::string_view();
}

// The form `index` of a translation whose forms end each in a NUL byte.
std::string_view formOf(std::string_view translation, unsigned long index) {
    // With a translation of the bytes a, NUL, b, NUL, index 1 moves begin from 0 to 2 and gives
    // "b"; index 2 gives an empty view, which trnf takes as no translation.
    std::size_t begin = 0;
    for (unsigned long form = 0; form < index; ++form) {
        const std::size_t end = translation.find('\0', begin);
        if (end == std::string_view::npos) return {};
        begin = end + 1;
    }
    const std::size_t end = translation.find('\0', begin);
    return translation.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

bool isCLocale(std::string_view locale) { return locale == "C" || locale == "POSIX"; }

}  // namespace

std::optional<const Catalogue*> catalogueFor(std::string_view locale) {
    // ll_CC.codeset@modifier: the codeset and the modifier say nothing of the language.
    std::string name(locale.substr(0, locale.find_first_of(".@")));
    std::replace(name.begin(), name.end(), '-', '_');
    const std::string language = name.substr(0, name.find('_'));
    // "pt-BR.UTF-8" is sought as pt_BR, then as pt. English is tested after the loop, so a
    // catalogue for a kind of English would win over the null one.
    for (const std::string& sought : {name, language}) {
        if (sought.empty()) continue;
        for (const Catalogue* catalogue : catalogues()) {
            if (catalogue->language == sought) return catalogue;
        }
    }
    if (language == "en") return nullptr;
    return std::nullopt;
}

const Catalogue* gettextChoice(std::optional<std::string> (*variable)(const char* name)) {
    std::string locale;
    // The first non-empty value settles it: LC_ALL=C gives English even if LANG and LANGUAGE name
    // other languages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::optional<std::string> value = variable(name);
        if (value && !value->empty()) {
            locale = *value;
            break;
        }
    }
    if (locale.empty() || isCLocale(locale)) return nullptr;
    // LANGUAGE lists languages by preference, separated by colons; the first one known wins.
    const std::optional<std::string> languages = variable("LANGUAGE");
    if (languages && !languages->empty()) {
        std::string_view rest = *languages;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            // A null catalogue counts as found: with "en:ja" the optional holds null for "en", so
            // English is chosen and "ja" is not tried.
            if (const std::optional<const Catalogue*> found = catalogueFor(rest.substr(0, colon))) return *found;
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
        return nullptr;  // as gettext: the list alone is sought, then the messages as written
    }
    return catalogueFor(locale).value_or(nullptr);
}

const Catalogue* currentCatalogue() { return current; }

// Scopes must end in the reverse order of their making, as local objects do, since each puts back
// the pointer it found.
LanguageScope::LanguageScope(const Catalogue* catalogue) : former_(current) { current = catalogue; }
LanguageScope::~LanguageScope() { current = former_; }

const char* tr(const char* message) {
    const std::string_view translation = translationOf(message);
    // The view's length is lost here, so a catalogue's translation must have a NUL byte right
    // after it.
    return translation.empty() ? message : translation.data();
}

std::string trf(const char* message, std::initializer_list<std::string_view> values) {
    const std::string_view translation = translationOf(message);
    return formatMessage(translation.empty() ? std::string_view(message) : translation, values);
}

std::string trcf(const char* context, const char* message, std::initializer_list<std::string_view> values) {
    // The key is a temporary, but the view returned points into the catalogue entry, so it stays
    // valid.
    const std::string_view translation = translationOf(std::string(context) + '\x04' + message);
    return formatMessage(translation.empty() ? std::string_view(message) : translation, values);
}

std::string trnf(const char* singular, const char* plural, unsigned long count,
                 std::initializer_list<std::string_view> values) {
    const std::string_view translation = translationOf(singular);
    if (!translation.empty()) {
        // A non-empty translation means that current is not null, so its plural rule can be
        // called.
        const std::string_view form = formOf(translation, current->pluralForm(count));
        if (!form.empty()) return formatMessage(form, values);
    }
    return formatMessage(count == 1 ? singular : plural, values);
}

std::string formatMessage(std::string_view message, std::initializer_list<std::string_view> values) {
    std::string text;
    text.reserve(message.size() + 16 * values.size());
    for (std::size_t at = 0; at < message.size(); ++at) {
        if (message[at] != '%') {
            text += message[at];
            continue;
        }
        if (at + 1 < message.size() && message[at + 1] == '%') {
            text += '%';
            ++at;
            continue;
        }
        // %N$s, N counted from 1
        std::size_t end = at + 1;
        std::size_t number = 0;
        while (end < message.size() && message[end] >= '0' && message[end] <= '9') {
            number = number * 10 + static_cast<std::size_t>(message[end] - '0');
            ++end;
        }
        // A number of 0 covers a % without digits as well as %0$s.
        if (number == 0 || number > values.size() || message.substr(end, 2) != "$s") {
            throw std::logic_error("a message's placeholder is not %N$s for one of its values: " + std::string(message));
        }
        // "%2$s of %1$s" with the values "a" and "b" gives "b of a"; a % inside a value is not
        // read as a placeholder.
        text += values.begin()[number - 1];
        at = end + 1;
    }
    return text;
}

}  // namespace quillfold::check
