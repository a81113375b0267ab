#pragma once

// The kinds of finding, each with a name that is the same in every language: printed at the end
// of its finding's line in brackets, as GCC prints [-Wformat], and given in JSON as "name", so
// that a finding can be looked up in the manual, searched for and filtered. The manuals list
// every name with its meaning and its fix, as the table has them (their test checks it).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillfold::check {

enum class Finding {
    // the game stops on the escape with one of its own error texts
    missingBracket, zeroOrBelow, missingToken,
    // a character of the file that becomes the backslash's byte
    becomesBackslash,
    // escapes the game reads otherwise than they look
    unknownEscape, fullWidthEscape, emptyValue, actorNameCode, closedByLater, noOpeningBracket, ignoredText, numberTooLarge,
    storeGrowthLimit,
    // the file as a whole
    utf16File, utf8File, noForm,
    // translations that do not keep their originals' escapes
    escapeChanged, escapeCount, escapeMissing, escapeAdded, lineCount,
    // the message window
    windowWidth, windowLines,
    // PO files as gettext reads them
    poSyntax, poEncoding, poCrLineEnd, poByteOrderMark, poUnknownCharset, poCharsetName, poMissingMsgstr, poPluralIndex, poDuplicate,
    poLineBreaks, poPluralForms,
};

struct FindingKind {
    Finding finding;
    std::string_view name;
    const char* meaning;  // English, translated where it is shown
    const char* fix;
    // What a finding's first line leaves out to stay short, said once a run in a note after the
    // kind's first finding, and by --explain; none where the first line says it all.
    const char* explanation = nullptr;
};

// Every kind, in the order of the manuals' lists.
std::span<const FindingKind> findingKinds();
const FindingKind& findingKind(Finding finding);
std::optional<Finding> findingNamed(std::string_view name);

// The whole of a kind, as --explain gives it: its name and meaning, its explanation, its fix.
std::string explanationText(const FindingKind& kind);

}  // namespace quillfold::check
