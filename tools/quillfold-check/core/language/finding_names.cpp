/*
 * Holds one table with the name, meaning, fix and optional explanation of each finding kind, and
 * looks rows up by enumerator or by name. The texts stay English in the table, wrapped in N_,
 * which expands to the text itself; tr translates them when they are shown, as explanationText
 * does. The table is constant, so the lookups may run in any order, and the span and references
 * handed out stay valid for the whole run. What explanationText returns depends on the language
 * that is current at the call.
 */
#include "tools/quillfold-check/core/language/finding_names.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "tools/quillfold-check/core/language/messages.hpp"

namespace quillfold::check {
namespace {

// What the game does on each of its three errors.
constexpr const char* errorDialog =
    N_("Before the message the game shows its error dialog, which names the event and its line: Yes lets the game "
       "go on, and shows the message as written from the faulty line on; No ends the game.");

// The array's type and length are deduced from the rows, so a new row needs no count, but it must
// be spelled as a FindingKind. The English text is also the catalogue key: after an edit of even
// one character tr finds no translation and shows the English until the catalogue has the new key.
// Adjacent literals join into one string, so a text split over several source lines is a single
// key. A row without a fifth value gets a null explanation. The names carry no N_, which keeps
// them the same in every language.
constexpr std::array kinds{
    FindingKind{Finding::missingBracket, "missing-bracket",
                N_("The game shows its error dialog \"Missing closing bracket\": an escape that wants a number in brackets has no ']' after it."),
                N_("Close the escape with ']', as in \\V[12]. Check for a full-width '］' in its place."),
                errorDialog},
    FindingKind{Finding::zeroOrBelow, "zero-or-below",
                N_("The game shows its error dialog \"Pointing to zero or below\": the escape's number is missing, 0 or negative."),
                N_("Write a number of 1 or more: variables, switches, actors and entries are counted from 1."),
                errorDialog},
    FindingKind{Finding::missingToken, "missing-token",
                N_("The game shows its error dialog \"Missing token before opening bracket\": a '[' follows the backslash with no code letter between them."),
                N_("Put the code letter between the backslash and the '[', as in \\N[1]."),
                errorDialog},
    FindingKind{Finding::becomesBackslash, "becomes-backslash",
                N_("A character of the file becomes the byte 0x5C in the game's code page (the yen sign ¥ in shift_jis): the game takes it for a backslash."),
                N_("Write the full-width ￥ for the yen sign, or \\ for an escape."),
                N_("In the game's code page the character is the byte 0x5C, which the game reads as the backslash "
                   "that begins an escape. The full-width yen sign ￥ (U+FFE5) is two bytes in shift_jis and "
                   "shows as the yen sign; an escape is written with \\.")},
    FindingKind{Finding::unknownEscape, "unknown-escape",
                N_("A backslash and a letter that have no meaning: the game shows them as written."),
                N_("Write one of the game's code letters (a capital or small letter may be meant); there is no way to write a literal backslash.")},
    FindingKind{Finding::fullWidthEscape, "full-width-escape",
                N_("A full-width backslash (＼ or ￥) and a code letter, or full-width brackets or digits in an escape (the IME's slip): the game shows it as written, or reads no number."),
                N_("Write the escape in half-width characters, as \\V[12]; the note names each full-width character and the half-width one to write.")},
    FindingKind{Finding::emptyValue, "empty-value",
                N_("The escape's value is empty in the game state (--state), so the game shows the escape as written."),
                N_("Give the name or text a value in the game, or use another number.")},
    FindingKind{Finding::actorNameCode, "actor-name-code",
                N_("\\n followed by '[' is the actor-name code, not a line break: the game shows an actor's name there."),
                N_("For a line break, write \\n with no '[' after it; for the name, write \\N[1].")},
    FindingKind{Finding::closedByLater, "closed-by-later",
                N_("An escape without its own ']' is closed by the ']' of a later escape: the game reads both as one escape."),
                N_("Close each escape with its own ']'.")},
    FindingKind{Finding::noOpeningBracket, "no-opening-bracket",
                N_("A backslash starts an escape though no '[' follows its code letter: the game reads it up to the next ']'."),
                N_("Write the escape with its brackets, as in \\V[12], or remove the backslash.")},
    FindingKind{Finding::ignoredText, "ignored-text",
                N_("The game reads the number in the brackets and ignores what follows it."),
                N_("Keep only the number in the brackets (half-width digits).")},
    FindingKind{Finding::numberTooLarge, "number-too-large",
                N_("The escape's number is above 2147483647, and the game reads 2147483647."),
                N_("Write the number meant.")},
    FindingKind{Finding::storeGrowthLimit, "store-growth-limit",
                N_("The variable or switch is beyond the largest number up to which the game grows its variables or switches: unless the game already has that many, it reads 0."),
                N_("Use a variable or switch of a smaller number.")},
    FindingKind{Finding::utf16File, "utf16-file",
                N_("The file is UTF-16; the game reads its texts as bytes of its code page."),
                N_("Save the file in the game's code page (in Notepad: ANSI)."),
                N_("The game reads each byte of a message as a byte of its code page, so that a UTF-16 file's texts "
                   "are not what it shows; they are not checked. Notepad's ANSI is the code page of the Windows it runs "
                   "on: on a Windows of another code page, use an editor that saves in the game's.")},
    FindingKind{Finding::utf8File, "utf8-file",
                N_("The file is UTF-8, but the game's code page is another one: its texts are not what the game will hold."),
                N_("Save the file in the game's code page (in Notepad: ANSI)."),
                N_("The game reads each byte of a message as a byte of its code page, so that a UTF-8 file's texts "
                   "are not what it shows. Its texts are checked as the game will hold them once saved in its code page, "
                   "and its columns are those of the UTF-8 file. Notepad's ANSI is the code page of the Windows it runs "
                   "on. If the game's code page is another one, name it with --encoding.")},
    FindingKind{Finding::noForm, "no-form",
                N_("A character has no form in the game's code page; it is checked as '?', as the game will show it."),
                N_("Write another character, or name the game's code page with --encoding if it is another one."),
                N_("The game shows '?' for a character its code page does not hold, and the line is checked with "
                   "'?' in its place. The last line names the code page checked against; if the game's is "
                   "another one, name it with --encoding.")},
    FindingKind{Finding::escapeChanged, "escape-changed",
                N_("The translation has another escape where the original has one."),
                N_("Write the original's escape in the translation, with its number.")},
    FindingKind{Finding::escapeCount, "escape-count",
                N_("The translation has an escape more or fewer times than the original."),
                N_("Write the escape as often as the original does.")},
    FindingKind{Finding::escapeMissing, "escape-missing",
                N_("The translation lacks an escape of the original."),
                N_("Add the original's escape to the translation.")},
    FindingKind{Finding::escapeAdded, "escape-added",
                N_("The translation adds an escape that the original does not have."),
                N_("Remove the escape, or write the one the original has.")},
    FindingKind{Finding::lineCount, "line-count",
                N_("The translated file (--compare) has more or fewer lines than the original: the lines are compared in pairs."),
                N_("Give the translation one line for each line of the original.")},
    FindingKind{Finding::windowWidth, "window-width",
                N_("A line of the message is wider than the message window (--width)."),
                N_("Shorten the line, or break it with \\n."),
                N_("The window is --width columns wide. A character that the game's code page holds in two bytes, or "
                   "a full-width one, takes two columns; "
                   "colour and speed codes take none. Without --state a number counts one digit and a name or other "
                   "text none, so that the line is at least as wide as said; with --state it is measured as the player "
                   "sees it.")},
    FindingKind{Finding::windowLines, "window-lines",
                N_("The message has more lines than the message window holds (--lines)."),
                N_("Shorten the message, or make two messages of it."),
                N_("The window holds --lines lines. Each \\n and each line of the message begins a line of the "
                   "window. Without --state the line breaks "
                   "that a name or other text may hold are not counted, so that the message has at least as many lines "
                   "as said.")},
    FindingKind{Finding::poSyntax, "po-syntax",
                N_("The PO file breaks gettext's syntax there: msgfmt stops on it."),
                N_("Mend the entry as the finding says (a keyword, a quote, a comment in its place).")},
    FindingKind{Finding::poEncoding, "po-encoding",
                N_("A string of the PO file holds bytes that are no character of its charset, or an escape gettext does not know."),
                N_("Save the file in the charset its header names; in a string, write each backslash twice."),
                N_("gettext knows the escapes \\n, \\t, \\r, \\a, \\b, \\f, \\v, \\\\, \\\", octal \\NNN and hex "
                   "\\xNN; a backslash of the text, as that of the game's escapes, is written \\\\.")},
    FindingKind{Finding::poCrLineEnd, "po-cr-line-end",
                N_("A CR alone ends a line of the PO file (as on classic Mac OS): gettext does not take it for a line end."),
                N_("Save the file with LF or CR LF line ends."),
                N_("gettext reads a CR alone as a space: it numbers the lines otherwise than an editor does, and a "
                   "comment runs on to the next LF, over the entries after it, which msgfmt leaves out.")},
    FindingKind{Finding::poByteOrderMark, "po-byte-order-mark",
                N_("The PO file begins with a byte order mark, or is UTF-16: gettext does not read it so."),
                N_("Save the file as UTF-8 without BOM.")},
    FindingKind{Finding::poUnknownCharset, "po-unknown-charset",
                N_("The header's charset is none that quillfold-check knows: the strings are read as bytes of the game's code page."),
                N_("Write the charset of the file in the header, as in charset=UTF-8."),
                N_("gettext finds the charset only as a lower-case 'charset=' in the header; without one the game gets "
                   "the strings' bytes unconverted. A charset that quillfold-check does not know is read as bytes of "
                   "the game's code page.")},
    FindingKind{Finding::poCharsetName, "po-charset-name",
                N_("gettext does not know the header's charset name: msgfmt reads the file byte by byte, so that a byte 0x5C inside a character is a backslash, and msgconv cannot convert it."),
                N_("Name the charset as gettext names it, as in charset=CP932 for Windows' Japanese code page."),
                N_("msgfmt reads a file whose charset it does not know byte by byte, so that a byte 0x5C inside a "
                   "character is a backslash, and msgconv cannot convert it. Where gettext has no name for the code "
                   "page, a file saved as UTF-8 is read as written; so too for Hebrew, on whose letters gettext 0.21 "
                   "aborts under the name CP1255.")},
    FindingKind{Finding::poMissingMsgstr, "po-missing-msgstr",
                N_("An entry has no msgstr (or no msgstr[0], msgstr[1], ... for a msgid_plural)."),
                N_("Add the translation, or an empty msgstr \"\"."),
                N_("gettext takes an entry whose msgstr[0] is empty for untranslated: the game shows the original.")},
    FindingKind{Finding::poPluralIndex, "po-plural-index",
                N_("The plural forms of an entry are not numbered 0, 1, 2, ... in order."),
                N_("Number them msgstr[0], msgstr[1], ... in order.")},
    FindingKind{Finding::poDuplicate, "po-duplicate",
                N_("The same msgid (and msgctxt) as in an earlier entry: msgfmt refuses the file."),
                N_("Keep one of the two entries.")},
    FindingKind{Finding::poLineBreaks, "po-line-breaks",
                N_("The original and its translation do not both begin, or both end, with \\n: msgfmt -c refuses the file."),
                N_("Begin and end the translation as the original begins and ends.")},
    FindingKind{Finding::poPluralForms, "po-plural-forms",
                N_("The header's Plural-Forms is one msgfmt -c refuses, or an entry has another number of plural forms than its nplurals."),
                N_("Write the Plural-Forms of the language (for Japanese: nplurals=1; plural=0;), and give each entry as many msgstr[] as nplurals says.")},
};

}  // namespace

// The span is made from the array itself, with no copy, and points to static storage, so a caller
// may keep it. Moving a row changes the order a caller sees here, but not what the two lookups
// below give, as long as enumerators and names stay unique.
std::span<const FindingKind> findingKinds() { return kinds; }

// Searches the rows for the enumerator rather than using it as an index, so rows and enumerators
// need not be in the same order. Finding::zeroOrBelow, for example, fails to match the first row,
// matches the second and comes back as the row named zero-or-below. The result refers to the row
// in the table, so it outlives the call.
const FindingKind& findingKind(Finding finding) {
    // The loop variable must stay a reference: with a copy, the return below would hand out a
    // reference to an object that ends with the loop.
    for (const FindingKind& kind : kinds) {
        if (kind.finding == finding) return kind;
    }
    // Reached when an enumerator has no row, or when a number outside the enumeration was cast to
    // Finding. The compiler does not check that the table is complete, so whoever adds an
    // enumerator must add its row too; otherwise the first lookup of that finding throws here.
    throw std::logic_error("a finding without a name");
}

// Builds two or three lines, each ended by a newline, the last one too. A kind without an
// explanation, such as unknown-escape, gives its name and meaning, then the line with its fix;
// becomes-backslash has its explanation between these two. Each part is looked up separately, so a
// catalogue that lacks one of them gives a mix of translated and English lines instead of failing.
std::string explanationText(const FindingKind& kind) {
    // The name is a string_view, which has to become a std::string before the literal can be
    // joined to it. It goes in untranslated, so that findingNamed knows the name a reader sees
    // here. The meaning does not pass through formatMessage, so a percent sign in it would need no
    // doubling.
    std::string text = std::string(kind.name) + ": " + tr(kind.meaning) + "\n";
    // The test for null must come before tr, which makes a string_view of its argument and so
    // needs a real C string; measuring the length of a null pointer is undefined.
    if (kind.explanation != nullptr) text += std::string(tr(kind.explanation)) + "\n";
    // The label is part of the translated message, so a translation can place it and the fix as
    // its language wants. The fix is looked up first and then put in as a value; formatMessage
    // copies values without scanning them, so a percent sign in a fix is shown as it stands. The
    // translated message has one value to place: a %2$s in it would throw.
    return text + trf("Fix: %1$s", {tr(kind.fix)}) + "\n";
}

// The reverse of findingKind, except that a name without a row is an ordinary result, nullopt, and
// no exception. The comparison is exact: "line-count" gives Finding::lineCount, while
// "Line-Count", the prefix "line" and the empty text give nothing. The first match wins, so two
// rows must not share a name, or the second kind could not be reached by it.
std::optional<Finding> findingNamed(std::string_view name) {
    const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const FindingKind& kind) { return kind.name == name; });
    // The optional is written out because nullopt and a plain Finding have no common type for the
    // conditional. The end test guards the read, since the end iterator has no row behind it.
    return found == kinds.end() ? std::nullopt : std::optional<Finding>(found->finding);
}

}  // namespace quillfold::check
