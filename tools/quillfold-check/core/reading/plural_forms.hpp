#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillfold::check {

// The Plural-Forms of a PO header, read and evaluated as gettext's msgfmt does: its
// C-like expression over n (?:, ||, &&, ==, !=, <, >, <=, >=, +, -, *, /, %, !, parentheses,
// n and integers) in unsigned 64-bit arithmetic, for n from 0 to `lastCountedNumber`.
inline constexpr unsigned long long lastCountedNumber = 1000;

struct PluralForms {
    std::uint64_t nplurals = 0;
    // How many of the numbers 0 to lastCountedNumber each form serves, by form index; empty
    // beyond 100 forms, for which msgfmt keeps no counts either.
    std::vector<std::size_t> served;

    // Gettext's own rule where the header gives none: one form for n = 1, the other for the rest.
    static PluralForms germanic();

    // True when the form serves at most one number: a translation of it may name the number in
    // words ("an enemy"), where every other form must show it.
    [[nodiscard]] bool servesOneNumber(std::size_t form) const { return form >= served.size() || served[form] <= 1; }
    [[nodiscard]] std::uint64_t count() const { return nplurals; }
};

// The header's Plural-Forms, or what msgfmt says of it: `problem` is empty when `forms` holds
// the evaluated expression.
struct PluralFormsReading {
    bool present = false;  // the header has both nplurals= and plural=
    PluralForms forms;
    std::string problem;   // msgfmt's words, as "invalid plural expression"
};

// Reads nplurals= and plural= of the header `header` (the header entry's msgstr) as msgfmt -c does.
PluralFormsReading readPluralForms(std::string_view header);

}  // namespace quillfold::check
