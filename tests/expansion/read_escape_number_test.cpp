// The number rules of escapes, applied by readEscapeNumber to the number text of an escape
// (the bytes in front of its first ']').

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "expansion/evaluate_escape.hpp"
#include "test_names.hpp"

namespace quillfold::expansion {
namespace {

using test_support::rowName;
using test_support::visibleShort;

// Checks readEscapeNumber in two ways. The table numberRows pairs fixed texts with their results
// and feeds a parameterized suite, one test per row. The tests after it loop over the 256 byte
// values, or over numbers near the int32 limits, and work out the expected result for each
// themselves. The texts are std::string objects, so zero bytes and very long inputs reach the
// reader whole.
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

// One row of the table. The text is a std::string and not a C string because some rows hold a zero
// byte and others are up to 100000 digits long.
struct NumberRow {
    std::string numberText;
    // The result after clamping, so a text far out of range expects int32Max or int32Min.
    std::int32_t expected;
    const char* why;
};

// GoogleTest finds this operator by argument lookup and uses it to print a row. The text goes
// through visibleShort, so the row of 100000 nines prints 48 of them and then the byte count.
std::ostream& operator<<(std::ostream& out, const NumberRow& row) {
    return out << visibleShort(row.numberText) << " -> " << row.expected << " (" << row.why << ")";
}

// A number text that holds a zero byte: built with its length, not from a C string.
std::string withZeroByte(std::string_view before, std::string_view after) {
    std::string text(before);
    // Appended as a single char: appending the literal "\0" would add nothing, as a C string ends
    // at its first zero byte. withZeroByte("5", "6") therefore has three bytes.
    text += '\0';
    text += after;
    return text;
}

// Rows such as "\x08" "12" are split into two literals because a hexadecimal escape takes in every
// hex digit that follows it; joined, the "12" would become part of the escape. Keep the split when
// adding rows whose next character is 0-9 or a-f.
const NumberRow numberRows[] = {
    // Nothing, or only white space: 0.
    {"", 0, "empty"},
    {" ", 0, "only a space"},
    {"\t\n\v\f\r ", 0, "only white space"},

    // Plain numbers, leading zeros, signs.
    {"7", 7, "one digit"},
    {"12", 12, "two digits"},
    {"1000", 1000, "no grouping needed"},
    {"0", 0, "zero"},
    {"007", 7, "leading zeros are allowed"},
    {"0012", 12, "leading zeros are allowed"},
    {"+12", 12, "plus sign"},
    {"-12", -12, "minus sign"},
    {"-3", -3, "negative"},
    {"-0", 0, "minus zero"},
    {"+0", 0, "plus zero"},

    // White space: exactly 0x09-0x0D and 0x20, before the sign only.
    {" 12", 12, "space"},
    {"\t12", 12, "tab 0x09"},
    {"\n12", 12, "line feed 0x0A"},
    {"\v12", 12, "vertical tab 0x0B"},
    {"\f12", 12, "form feed 0x0C"},
    {"\r12", 12, "carriage return 0x0D"},
    {" \t\n\v\f\r12", 12, "every white-space byte"},
    {"\t\n\r-12", -12, "white space before the sign"},
    {"\x08"
     "12",
     0, "0x08 (just below tab) is not white space"},
    {"\x0E"
     "12",
     0, "0x0E (just above carriage return) is not white space"},
    {"\x1F"
     "12",
     0, "0x1F is not white space"},
    {"\xA0"
     "12",
     0, "0xA0 (no-break space) is not white space"},
    {"\xC2\xA0"
     "12",
     0, "a UTF-8 no-break space is not white space"},
    {"\x85"
     "12",
     0, "0x85 (next line) is not white space"},
    {"- 5", 0, "white space after the sign ends the number"},
    {"+ 5", 0, "white space after the sign ends the number"},

    // Whatever follows the digits is ignored.
    {"12 ", 12, "trailing space"},
    {"12abc", 12, "trailing letters"},
    {"12 7", 12, "a space ends the number"},
    {"1 2", 1, "a space ends the number"},
    {"5-", 5, "trailing sign"},
    {"1e3", 1, "no exponent"},
    {"0x10", 0, "no hexadecimal prefix"},
    {"0x7", 0, "no hexadecimal prefix"},
    {"0X1F", 0, "no hexadecimal prefix"},
    {"010", 10, "no octal: a leading zero is just a zero"},
    {"1,000", 1, "no digit grouping with a comma"},
    {"1.000", 1, "no digit grouping with a full stop"},
    {"1'000", 1, "no digit grouping with an apostrophe"},
    {"2.9", 2, "no fraction, no rounding"},
    {"2,9", 2, "no decimal comma"},
    {withZeroByte("5", "6"), 5, "a zero byte ends the number"},

    // No digit read: 0.
    {"abc", 0, "no digit"},
    {"-", 0, "sign only"},
    {"+", 0, "sign only"},
    {"x1", 0, "a letter before the digits"},
    {"+-5", 0, "two signs"},
    {"-+5", 0, "two signs"},
    {"--5", 0, "two signs"},
    {"++5", 0, "two signs"},
    {withZeroByte("", "5"), 0, "a zero byte before the digits"},
    {"\xEF\xBC\x91", 0, "a full-width digit one (UTF-8) is no digit"},
    {"\xB2", 0, "0xB2 (superscript two in Windows-1252) is no digit"},
    {"\xD9\xA3", 0, "an Arabic-Indic digit three (UTF-8) is no digit"},

    // Clamping to the int32 range.
    {"2147483647", int32Max, "largest int32"},
    {"+2147483647", int32Max, "largest int32 with a plus sign"},
    {"2147483648", int32Max, "one above the largest int32"},
    {"+2147483648", int32Max, "one above, with a plus sign"},
    {"2147483650", int32Max, "above the largest int32"},
    {"4294967295", int32Max, "largest uint32"},
    {"4294967296", int32Max, "2 to the 32"},
    {"21474836470", int32Max, "ten times the largest int32"},
    {"9223372036854775807", int32Max, "largest int64"},
    {"9223372036854775808", int32Max, "2 to the 63"},
    {"18446744073709551616", int32Max, "2 to the 64"},
    {"2147483647abc", int32Max, "largest int32 with trailing letters"},
    {"-2147483647", -2147483647, "smallest int32 plus one"},
    {"-2147483648", int32Min, "smallest int32"},
    {"-2147483649", int32Min, "one below the smallest int32"},
    {"-4294967296", int32Min, "minus 2 to the 32"},
    {"-9223372036854775808", int32Min, "smallest int64"},
    {"-9223372036854775809", int32Min, "one below the smallest int64"},
    {"-18446744073709551616", int32Min, "minus 2 to the 64"},
    {std::string(1000, '9'), int32Max, "a thousand nines"},
    {"-" + std::string(1000, '9'), int32Min, "minus a thousand nines"},
    {std::string(1000, '1'), int32Max, "a thousand ones"},
    {std::string(100000, '9'), int32Max, "a hundred thousand nines"},
    {std::string(1000, '0') + "42", 42, "leading zeros do not count towards the clamp"},
    {std::string(1000, '0') + "2147483647", int32Max, "many leading zeros, then the largest int32"},
    {"-" + std::string(1000, '0') + "2147483648", int32Min, "many leading zeros, then the smallest int32"},
    {std::string(1000, '0') + "2147483648", int32Max, "many leading zeros, then one above"},
};

class ReadEscapeNumber : public ::testing::TestWithParam<NumberRow> {};

TEST_P(ReadEscapeNumber, followsTheNumberRules) {
    const NumberRow& row = GetParam();
    EXPECT_EQ(readEscapeNumber(row.numberText), row.expected) << row;
}

// The row index keeps the test names unique. rowName drops signs and white space, so "+12" and
// "-12" differ only by their numbers: row09_12 and row10_12.
INSTANTIATE_TEST_SUITE_P(NumberRules, ReadEscapeNumber, ::testing::ValuesIn(numberRows),
                         [](const ::testing::TestParamInfo<NumberRow>& row) {
                             // Only the first 20 bytes go into the name, which is enough to
                             // recognise a row.
                             return rowName(row.index, row.param.numberText.substr(0, 20));
                         });

// Every byte in front of '5': only 0x09-0x0D and 0x20 are skipped, '+' and '-' are signs, a
// digit joins the number, and every other byte stops the reading before any digit.
TEST(ReadEscapeNumberBytes, everyByteBeforeTheDigits) {
    // Counts in an int because a char cannot hold 256 different values and also reach the end
    // condition.
    for (int value = 0; value < 256; ++value) {
        // Where char is signed, values from 0x80 up become negative here. They still fail the
        // digit comparisons below, and the white-space test uses value, not byte.
        const char byte = static_cast<char>(value);
        std::string text(1, byte);
        text += '5';
        // Stands for each byte that is neither white space, sign nor digit: the reading stops
        // before the '5', so no digit is read.
        std::int32_t expected = 0;
        // The digit branch further down puts the byte in the tens place: '3' makes the text "35",
        // and 3 * 10 + 5 is 35. For '0' the text "05" gives 5.
        if (value == 0x20 || (value >= 0x09 && value <= 0x0D)) expected = 5;
        else if (byte == '+') expected = 5;
        else if (byte == '-') expected = -5;
        else if (byte >= '0' && byte <= '9') expected = (value - '0') * 10 + 5;
        EXPECT_EQ(readEscapeNumber(text), expected) << "byte 0x" << std::hex << value;
    }
}

// Every byte after a digit: a digit goes on with the number, every other byte ends it.
TEST(ReadEscapeNumberBytes, everyByteAfterTheDigits) {
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        std::string text = "5";
        text += byte;
        text += '7';
        // With '4' in the middle the text is "547", and 500 + 4 * 10 + 7 is 547. With a letter
        // there the result is 5, and the '7' behind it must not be picked up again.
        const std::int32_t expected = (byte >= '0' && byte <= '9') ? 500 + (value - '0') * 10 + 7 : 5;
        EXPECT_EQ(readEscapeNumber(text), expected) << "byte 0x" << std::hex << value;
    }
}

// Every value around the edges of the int32 range reads as itself.
TEST(ReadEscapeNumberBytes, valuesNearTheLimitsReadAsThemselves) {
    // The values are int64, so the comparison with the int32 result widens that result and loses
    // nothing.
    for (std::int64_t value : {std::int64_t{int32Max} - 2, std::int64_t{int32Max} - 1, std::int64_t{int32Max},
                               std::int64_t{int32Min}, std::int64_t{int32Min} + 1, std::int64_t{int32Min} + 2}) {
        EXPECT_EQ(readEscapeNumber(std::to_string(value)), value);
    }
    // Crosses the upper limit one by one: 2147483640 to 2147483647 read as themselves, and
    // 2147483648 to 2147483659 clamp. The last digit runs through 0-9 twice, once behind 214748364
    // and once behind 214748365.
    for (std::int64_t value = 2147483640; value <= 2147483659; ++value) {
        EXPECT_EQ(readEscapeNumber(std::to_string(value)), value > int32Max ? int32Max : value);
        // The negative side reaches one further: -2147483648 still reads as itself, and clamping
        // begins to show at -2147483649.
        EXPECT_EQ(readEscapeNumber(std::to_string(-value)), -value < int32Min ? int32Min : -value);
    }
}

}  // namespace
}  // namespace quillfold::expansion
