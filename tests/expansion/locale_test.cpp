// The expansion does not depend on the process locale: readEscapeNumber and the formatting of
// 'V' and 'b' give the same bytes whatever locale the host process runs under. The test runs
// the number reading and the formatting under a locale with other digit grouping and other
// decimal marks, set both as the C++ global locale and as the C locale.
//
// scripts/setup.sh generates de_DE.UTF-8; on a machine without any of the candidate locales
// only this test is skipped.

#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "expansion/evaluate_escape.hpp"
#include "expansion/expand_line.hpp"
#include "expansion_outcome.hpp"
#include "fake_game.hpp"

namespace quillfold::expansion {
namespace {

using test_support::evaluate;
using test_support::FakeGame;

// Locales whose numbers differ from the classic ones: German and Danish group digits with '.'
// and write a decimal comma, Swiss German groups with an apostrophe, French and Russian with
// a (narrow) no-break space.
constexpr const char* candidateLocales[] = {
    "de_DE.UTF-8", "de_DE.utf8", "de_DE.ISO-8859-1", "de_DE", "da_DK.UTF-8", "de_CH.UTF-8",
    "fr_FR.UTF-8", "ru_RU.UTF-8",
};

std::optional<std::locale> foreignLocale() {
    for (const char* name : candidateLocales) {
        try {
            return std::locale(name);
        } catch (const std::runtime_error&) {
            // not installed here
        }
    }
    return std::nullopt;
}

// Sets the process locale, C and C++, for the scope and restores both afterwards.
class ProcessLocale {
public:
    explicit ProcessLocale(const std::locale& locale)
        : previousCpp_(std::locale::global(locale)), previousC_(std::setlocale(LC_ALL, nullptr)) {
        // std::locale::global sets the C locale too when the locale has a name; make sure.
        std::setlocale(LC_ALL, locale.name().c_str());
    }
    ~ProcessLocale() {
        std::locale::global(previousCpp_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

private:
    std::locale previousCpp_;
    std::string previousC_;
};

// The checks that must give the same result under any locale. Game: variable 1 holds 1000,
// variable 2 holds 1234567, variable 3 holds -2147483648, variable 4 holds 2147483647,
// variable 5 holds -15, switch 1 holds 1 and switch 2 the byte 200.
void expectLocaleFreeResults() {
    EXPECT_EQ(readEscapeNumber("1000"), 1000);
    EXPECT_EQ(readEscapeNumber("1.000"), 1);
    EXPECT_EQ(readEscapeNumber("1,000"), 1);
    EXPECT_EQ(readEscapeNumber("1'000"), 1);
    EXPECT_EQ(readEscapeNumber("2,9"), 2);
    EXPECT_EQ(readEscapeNumber("1\xC2\xA0"
                               "000"),
              1);
    EXPECT_EQ(readEscapeNumber("1\xE2\x80\xAF"
                               "000"),
              1);
    EXPECT_EQ(readEscapeNumber("\xA0"
                               "12"),
              0);
    EXPECT_EQ(readEscapeNumber(" \t\n\v\f\r-12"), -12);
    EXPECT_EQ(readEscapeNumber("2147483648"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(readEscapeNumber("-2147483649"), std::numeric_limits<std::int32_t>::min());
    for (int value = 0x80; value < 0x100; ++value) {
        std::string text(1, static_cast<char>(value));
        text += "12";
        EXPECT_EQ(readEscapeNumber(text), 0) << "byte 0x" << std::hex << value;
    }

    FakeGame game;
    game.variables = {{1, 1000}, {2, 1234567}, {3, std::numeric_limits<std::int32_t>::min()},
                      {4, std::numeric_limits<std::int32_t>::max()}, {5, -15}};
    game.switches = {{1, 1}, {2, 200}};
    EXPECT_EQ(evaluate('V', "1]", game).result, std::optional<std::string>("1000"));
    EXPECT_EQ(evaluate('V', "2]", game).result, std::optional<std::string>("1234567"));
    EXPECT_EQ(evaluate('V', "3]", game).result, std::optional<std::string>("-2147483648"));
    EXPECT_EQ(evaluate('V', "4]", game).result, std::optional<std::string>("2147483647"));
    EXPECT_EQ(evaluate('v', "5]", game).result, std::optional<std::string>("-15"));
    EXPECT_EQ(evaluate('b', "1]", game).result, std::optional<std::string>("1"));
    EXPECT_EQ(evaluate('b', "2]", game).result, std::optional<std::string>("200"));
    EXPECT_EQ(evaluate('V', "1.000]", game).result, std::optional<std::string>("1000"));  // id 1

    std::string line = "\\V[1] \\V[2] \\V[3] \\b[1] \\V[\xA0"
                       "1]";
    const test_support::ExpansionOutcome outcome = test_support::expand(line, game);
    ASSERT_TRUE(outcome.error.has_value()) << "0xA0 before the digits must read as 0";
    EXPECT_EQ(outcome.line, line);

    std::string good = "\\V[1] \\V[2] \\V[3] \\b[1] \\V[\t1,5]";
    expandLine(good, game);
    EXPECT_EQ(good, "1000 1234567 -2147483648 1 1000");
}

TEST(ExpansionLocale, resultsUnderTheClassicLocale) { expectLocaleFreeResults(); }

TEST(ExpansionLocale, resultsUnchangedUnderAForeignLocale) {
    const std::optional<std::locale> locale = foreignLocale();
    if (!locale) GTEST_SKIP() << "none of the candidate locales is installed (scripts/setup.sh generates de_DE.UTF-8)";

    const ProcessLocale scope(*locale);

    // The locale is in force and does change locale-aware formatting: otherwise this test
    // would prove nothing.
    std::ostringstream stream;
    stream << 1234567;
    EXPECT_NE(stream.str(), "1234567") << "locale " << locale->name() << " does not group digits";
    const std::lconv* conventions = std::localeconv();
    ASSERT_NE(conventions, nullptr);
    EXPECT_STRNE(conventions->decimal_point, ".") << "C locale " << std::setlocale(LC_ALL, nullptr);

    expectLocaleFreeResults();
}

}  // namespace
}  // namespace quillfold::expansion
