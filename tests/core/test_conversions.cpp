/*
 * Holds the two text-to-number functions to their contract: textToInt16 must give a rounded 16-bit
 * value or throw a RuntimeError, and strictNumber must give a double or an empty optional. The
 * first three tests walk tables of named cases, and SCOPED_TRACE puts the case's name into any
 * failure. The last test passes views that end inside a longer string. The tests share no state,
 * so their order does not matter.
 */
#include "platform/Conversions.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

TEST(TextToInt16, ConvertsAWholeNumberTextRoundingHalvesToEven)
{
    struct Case {
        const char* name;
        const char* text;
        int expected;
    };
    // The halves tell rounding to even from rounding away from zero: 2.5 must give 2, where the
    // other rule gives 3, while 3.5 gives 4 under both. "25E-1" is 2.5 as well and so also expects
    // 2.
    const Case cases[] = {
        {"a plain whole number reads as it stands", "3", 3},
        {"blanks around the number are ignored", "  12  ", 12},
        {"tabs around the number are ignored", "\t7\t", 7},
        {"a plus sign is accepted", "+9", 9},
        {"a minus sign makes it negative", "-1", -1},
        {"zero with a sign is zero", "-0", 0},
        {"a fraction below a half rounds down", "4.4", 4},
        {"a fraction above a half rounds up", "4.6", 5},
        {"two and a half goes to the even two", "2.5", 2},
        {"three and a half goes to the even four", "3.5", 4},
        {"a half goes to the even zero", "0.5", 0},
        {"minus two and a half goes to the even minus two", "-2.5", -2},
        {"a number may start at its decimal point", ".7", 1},
        {"a number may end at its decimal point", "5.", 5},
        {"an exponent scales the number", "1e2", 100},
        {"an upper-case exponent with a sign", "25E-1", 2},
        {"leading zeros are digits like any other", "007", 7},
        {"the largest 16-bit value", "32767", 32767},
        {"the smallest 16-bit value", "-32768", -32768},
        {"a fraction that rounds down to the largest value", "32767.4", 32767},
        {"a half below the smallest value goes to the even smallest", "-32768.5", -32768},
        {"a vanishing exponent gives zero", "1e-400", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textToInt16(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(TextToInt16, RefusesTextsThatAreNotOneNumber)
{
    struct Case {
        const char* name;
        const char* text;
        const char* description;
    };
    // The range applies to the rounded value, not to the text. 32767.5 lies midway between 32767
    // and 32768, goes to the even 32768 and overflows, while -32768.5 in the table above goes to
    // the even -32768 and still fits.
    const Case cases[] = {
        {"an empty text is no number", "", "Type mismatch"},
        {"blanks alone are no number", "   ", "Type mismatch"},
        {"letters are no number", "abc", "Type mismatch"},
        {"a unit after the number is refused", "12abc", "Type mismatch"},
        {"a blank inside the number is refused", "1 2", "Type mismatch"},
        {"a blank after the sign is refused", "- 5", "Type mismatch"},
        {"a second decimal point is refused", "1.2.3", "Type mismatch"},
        {"a lone decimal point is refused", ".", "Type mismatch"},
        {"a lone sign is refused", "-", "Type mismatch"},
        {"two signs are refused", "--1", "Type mismatch"},
        {"an exponent without a mantissa is refused", "e5", "Type mismatch"},
        {"an exponent without digits is refused", "3e", "Type mismatch"},
        {"an exponent sign without digits is refused", "3e+", "Type mismatch"},
        {"a thousands separator is refused", "1,000", "Type mismatch"},
        {"a hexadecimal prefix is refused", "0x10", "Type mismatch"},
        {"one more than the largest value overflows", "32768", "Overflow"},
        {"one less than the smallest value overflows", "-32769", "Overflow"},
        {"a half above the largest value rounds to an overflow", "32767.5", "Overflow"},
        {"a large exponent overflows", "1e5", "Overflow"},
        {"a number beyond any double overflows", "1e400", "Overflow"},
        {"a negative number beyond any double overflows", "-1e400", "Overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // A call that returns instead of throwing falls through to ADD_FAILURE, which marks
            // the test failed but lets the remaining cases run.
            const int value = textToInt16(c.text);
            ADD_FAILURE() << "text \"" << c.text << "\" gave " << value;
        } catch (const RuntimeError& failure) {
            EXPECT_STREQ(failure.what(), c.description) << "text \"" << c.text << "\"";
        }
    }
}

TEST(StrictNumber, GivesTheValueOfANumberTextAndNothingForAnyOtherText)
{
    struct Case {
        const char* name;
        const char* text;
        std::optional<double> expected;
    };
    // An out-of-range number is still a number here: "1e400" gives the largest double, neither
    // infinity nor an empty optional, although textToInt16 reports Overflow for the same text.
    const Case cases[] = {
        {"a decimal with blanks around it", " 12.5 ", 12.5},
        {"a negative fraction", "-0.25", -0.25},
        {"an exponent with a negative sign", "2.5e-1", 0.25},
        {"a value beyond 16 bits is still a number", "123456.75", 123456.75},
        {"a value beyond any double gives the largest double", "1e400",
         std::numeric_limits<double>::max()},
        {"an empty text is not a number", "", std::nullopt},
        {"a unit after the number makes it no number", "7.5kg", std::nullopt},
        {"a blank inside makes it no number", "1 2", std::nullopt},
        {"an exponent without digits makes it no number", "1E", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is exact, without a tolerance. That works because the expected fractions,
        // such as 0.25 and 123456.75, have exact binary forms; a case like 0.1 would depend on how
        // the last bit is rounded.
        EXPECT_EQ(strictNumber(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(StrictNumber, ReadsATextThatIsNotNullTerminatedOnlyToItsEnd)
{
    const std::string text = "12345";
    // The view covers "12", but the character right after it is '3'. Code that read on to the
    // terminating null would give 12345 instead of 12.
    EXPECT_EQ(strictNumber(std::string_view(text).substr(0, 2)), 12.0);
    // Starting at offset 1 for three characters gives "234", so digits on both sides of the view
    // must be left out.
    EXPECT_EQ(textToInt16(std::string_view(text).substr(1, 3)), 234);
}

} // namespace
