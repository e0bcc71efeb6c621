/*
 * Pins how numbers are read from text, rounded to 16 bits, printed under a pattern and held at the
 * pattern's decimals. Most tests walk a table of named cases, the name going into the trace so
 * that a failure tells which row it came from. Three others set a quick path against a slower one
 * working on decimal digits, over seeded random input, and compare the bytes of the two doubles.
 * The parts depend on each other: what formatNumber prints must read back through leadingNumber as
 * the value that roundToPattern gives.
 */
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The largest finite double, about 1.798e308. Reading a number beyond it is expected to stop here
// rather than at infinity.
constexpr double largest = std::numeric_limits<double>::max();

TEST(LeadingNumber, ReadsTheLongestLeadingNumericPart)
{
    struct Case {
        const char* name;
        const char* text;
        double expected;
    };
    // Blanks drop out wherever they stand, so " - 1 2" reads as -12 and "1 e - 2" as 1e-2. A sign
    // counts only ahead of the digits or just after the E: "1 - 2" stops at 1. An E needs digits
    // of its own, or the number ends before it, as in "3e+". The size is judged on the whole
    // number and not on the exponent alone: "0.000001e400" is 1e394 and overflows, while "0e99999"
    // has no digit but zero and stays zero.
    const Case cases[] = {
        {"a plain decimal reads as it stands", "12.5", 12.5},
        {"a unit after the number is ignored", "7.5kg", 7.5},
        {"a text without digits gives zero", "abc", 0.0},
        {"an empty text gives zero", "", 0.0},
        {"a lone decimal point gives zero", ".", 0.0},
        {"a lone minus sign gives zero", "-", 0.0},
        {"a sign and a point without digits give zero", "-.", 0.0},
        {"blanks between sign and digits are ignored", " - 1 2", -12.0},
        {"blanks between digits are ignored", "1 2.5", 12.5},
        {"leading blanks and tabs are skipped", " \t 42", 42.0},
        {"a plus sign is accepted", "+3", 3.0},
        {"a number may start at its decimal point", ".5", 0.5},
        {"a number may end at its decimal point", "5.", 5.0},
        {"a negative fraction", "-0.25", -0.25},
        {"a second decimal point ends the number", "1.2.3", 1.2},
        {"a sign after the digits ends the number", "1-2", 1.0},
        {"a sign after blanks before digits is not a sign", "1 - 2", 1.0},
        {"an exponent scales the number", "1e3", 1000.0},
        {"an upper-case exponent with a sign", "1E+2", 100.0},
        {"a negative exponent", "2.5e-1", 0.25},
        {"blanks inside the exponent are ignored", "1 e - 2", 0.01},
        {"an E without digits is not part of the number", "3E", 3.0},
        {"an E and sign without digits are not part of the number", "3e+", 3.0},
        {"an E followed by a letter is not part of the number", "3Ex", 3.0},
        {"the largest exponents still read", "1e308", 1e308},
        {"a price as the quote file holds it", " 205.25", 205.25},
        {"an exponent too large gives the largest value", "1e400", largest},
        {"a negative number too large gives the largest negative value", "-1e400", -largest},
        {"an absurdly long exponent gives the largest value", "1e99999999999999999999", largest},
        {"an exponent too small gives zero", "1e-400", 0.0},
        {"zero with a huge exponent is zero", "0e99999", 0.0},
        {"small digits with a huge exponent still overflow", "0.000001e400", largest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is exact, without a tolerance, so the reader must give the very double
        // the compiler gives for the literal. It can't tell 0.0 from -0.0, which compare equal;
        // the quick path test below looks at the bytes for that.
        EXPECT_EQ(leadingNumber(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(LeadingNumber, ReadsAThousandDigitIntegerAsTheLargestValue)
{
    const std::string digits(1000, '9');
    EXPECT_EQ(leadingNumber(digits), largest);
    // A point, a thousand zeros and a 1 make 1e-1001, far below the smallest positive double of
    // about 5e-324, so the result is zero although a digit other than zero is present.
    EXPECT_EQ(leadingNumber("0." + std::string(1000, '0') + "1"), 0.0);
}

// The quick path of leadingNumber against the digits read by the correctly rounded decimal
// reader: plain numbers of up to 15 digits and just beyond, halfway cases, leading zeros,
// signed zeros, points at either end, and the near misses that must leave the quick path (a
// blank, an exponent, a second point, a unit, a sign alone).
TEST(LeadingNumber, QuickPathGivesWhatTheDigitsGive)
{
    // Only the agreement of the two readers is tested here, so no expected values are listed; the
    // table above holds those. 9007199254740993 is 2^53 + 1, which no double can hold: it lies
    // midway between its two neighbours, and both readers must settle on the same one.
    std::vector<std::string> texts = {
        "0", "-0", "+0", "-0.0", "0.", ".0", "5.", ".5", "-.5", "+.5", "1.005", "2.675",
        "0.1", "0.3", "123456789012345", "999999999999999", "9999999999999999", "-999999999999999",
        "0.00000000000001", "0.000000000000001", "0.0000000000000001", "000000000000000",
        "0000000000000001", "9007199254740993", "900719925474099.3", "1.00000000000001",
        "4503599627370497", "450359962737049.5", "205.25", "99.50", "1,5", "1 5", "1.5 ", " 1.5",
        "1e5", "1.5E", "1..5", "1.2.3", "-", "+", ".", "-.", "", "--1", "+-1", "1-", "12kg",
        "0x10", "1\t", "\"1\""};
    // The seed is fixed and the draws are reduced with a plain remainder, so a failing text comes
    // up again on the next run.
    std::mt19937_64 random(20270104);
    for (int i = 0; i < 50000; ++i) {
        std::string digits = std::to_string(random());
        // A 64-bit draw has up to 20 digits; this keeps 1 to 17 of them, enough to pass the
        // 15-digit mark. Taking the smaller of 17 and the present length means that resize can
        // only shorten: a longer size would append null characters.
        digits.resize(1 + random() % std::min<std::size_t>(17, digits.size()));
        // The remainder runs from 0 to the length plus one. With 4 digits, 0 puts the point in
        // front, 4 puts it at the end and 5 leaves a whole number. The check below is needed for
        // that last value, since insert throws when the position lies past the end.
        const std::size_t point = random() % (digits.size() + 2);
        if (point <= digits.size())
            digits.insert(point, ".");
        const int sign = static_cast<int>(random() % 3);
        texts.push_back((sign == 0 ? "" : sign == 1 ? "-" : "+") + digits);
    }
    // The bytes are compared because == would accept -0.0 for 0.0. The assertion ends the test at
    // the first difference, which keeps one broken rule from printing thousands of failures.
    for (const std::string& text : texts) {
        const double quick = leadingNumber(text);
        const double digits = leadingNumberByDigits(text);
        // The same double, the sign of a zero included.
        ASSERT_EQ(std::memcmp(&quick, &digits, sizeof quick), 0)
            << "text \"" << text << "\" gives " << std::hexfloat << quick << ", not " << digits;
    }
}

// Halves go to the even neighbour here, unlike in formatNumber: 2.5 becomes 2, while the same
// value under "##0" prints as "3". The two roundings can't stand in for each other.
TEST(ToInt16, RoundsToTheNearestWithHalvesToEven)
{
    struct Case {
        const char* name;
        double value;
        int expected;
    };
    // The range applies to the rounded value, not to the value passed in. 32767.4 rounds to 32767
    // and is kept, and -32768.5 lies outside the range but goes to the even -32768, which still
    // fits.
    const Case cases[] = {
        {"zero stays zero", 0.0, 0},
        {"a half below one goes to the even zero", 0.5, 0},
        {"one and a half goes to the even two", 1.5, 2},
        {"two and a half goes to the even two", 2.5, 2},
        {"three and a half goes to the even four", 3.5, 4},
        {"minus two and a half goes to the even minus two", -2.5, -2},
        {"minus three and a half goes to the even minus four", -3.5, -4},
        {"less than a half rounds down", 2.4999, 2},
        {"more than a half rounds up", 2.5001, 3},
        {"a negative value rounds to the nearest", -7.6, -8},
        {"the largest value is kept", 32767.0, 32767},
        {"just below the largest half is kept", 32767.4, 32767},
        {"the smallest value is kept", -32768.0, -32768},
        {"the half below the smallest goes to the even smallest", -32768.5, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toInt16(c.value), c.expected);
    }
}

TEST(ToInt16, ThrowsOverflowOutsideTheRange)
{
    struct Case {
        const char* name;
        double value;
    };
    // The upper end is stricter than the lower one because 32768 is even: 32767.5 rounds to it and
    // overflows, whereas -32768.5 is accepted above. Not a number needs care in any range check,
    // since each ordered comparison with it is false: asking only whether it is too small or too
    // large would let it through.
    const Case cases[] = {
        {"the half above the largest rounds to 32768", 32767.5},
        {"one above the largest", 32768.0},
        {"one below the smallest", -32769.0},
        {"a value rounding below the smallest", -32768.6},
        {"a huge value", 1e300},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exception is caught by hand so that its message can be compared too. The line after
        // the call is reached only when nothing was thrown, and it records a failure without
        // leaving the loop.
        try {
            toInt16(c.value);
            ADD_FAILURE() << "no failure for " << c.value;
        } catch (const RuntimeError& error) {
            EXPECT_STREQ(error.what(), "Overflow");
        }
    }
}

struct FormatCase {
    const char* name;
    double value;
    const char* pattern;
    const char* expected;
};

// Takes a half-open range so that tables of different lengths can share it. A failure is reported
// at the line in this function, whichever test called it, so the trace with the case name is what
// leads back to the row.
void checkFormats(const FormatCase* begin, const FormatCase* end)
{
    for (const FormatCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(formatNumber(c->value, c->pattern), c->expected)
            << c->value << " under \"" << c->pattern << "\"";
    }
}

TEST(FormatNumber, RoundsHalvesAwayFromZeroOnTheDecimalValue)
{
    // The digits that count are those of the short decimal form, not of the stored binary value.
    // 2.675 is stored as 2.67499999..., which would give 2.67 if rounded as it is; read as the
    // decimal 2.675 it is a half and gives 2.68. The minus sign is decided after rounding: -0.5
    // under "##0" prints "-1", but -0.001 under "0.00" has only zeros left and prints none.
    const FormatCase cases[] = {
        {"2.675 is a half in decimal though below it in binary", 2.675, "0.00", "2.68"},
        {"205.255 is a half in decimal though below it in binary", 205.255, "####0.00", "205.26"},
        {"a price with three decimals is rounded to two", 205.256, "####0.00", "205.26"},
        {"a negative half goes away from zero", -1.005, "0.00", "-1.01"},
        {"an exact binary half goes up", 0.125, "####0.00", "0.13"},
        {"a half at three decimals", 1.0005, "####0.000", "1.001"},
        {"a half at four decimals", 12.34565, "####0.0000", "12.3457"},
        {"a half at one decimal", 42.25, "####0.0", "42.3"},
        {"a half under a whole-number pattern goes up", 0.5, "##0", "1"},
        {"a negative half under a whole-number pattern goes down", -0.5, "##0", "-1"},
        {"two and a half goes to three, not to the even two", 2.5, "##0", "3"},
        {"rounding carries into a new integer digit", 9.995, "####0.00", "10.00"},
        {"rounding carries through all nines", 99.5, "##0", "100"},
        {"rounding up a fraction under a required digit", 0.999, "0.00", "1.00"},
        {"a negative value that rounds to zero has no sign", -0.001, "0.00", "0.00"},
        {"a tiny negative value has no sign", -1e-300, "####0.00", "0.00"},
        {"minus zero has no sign", -0.0, "##0", "0"},
    };
    checkFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, PlacesIntegerDigits)
{
    // A # place prints only a digit that is there, a 0 place prints in any case, and the leftmost
    // 0 makes the places to its right required as well: 5 under "0##" gives "005". The pattern
    // sets a least width and never cuts digits off. 1e20 is beyond a 64-bit integer, so the whole
    // part can't be printed by converting to one.
    const FormatCase cases[] = {
        {"digits beyond the integer places are still printed", 12345.0, "##0", "12345"},
        {"zero under a required digit prints 0", 0.0, "##0", "0"},
        {"a fraction under a required digit keeps the 0", 0.4, "##0", "0"},
        {"a negative whole number", -42.0, "##0", "-42"},
        {"seven optional places and one required", 1234567.4, "#######0", "1234567"},
        {"zero under the volume pattern", 0.0, "######0", "0"},
        {"a whole price", 812.0, "####0", "812"},
        {"a required digit pads a short value", 5.0, "00", "05"},
        {"a required digit forces the places to its right", 5.0, "0##", "005"},
        {"a large value prints every digit", 1e15, "####0", "1000000000000000"},
        {"an exponent-sized value prints every digit", 1e20, "##0", "100000000000000000000"},
    };
    checkFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, PlacesDecimalDigitsAndThePoint)
{
    // The point is printed whenever the pattern has one, even with no digit beside it, so zero
    // under "###.####" is a lone ".". After the point the rule for required places runs the other
    // way: the last 0 forces the places to its left, and 1.5 under "0.#0" gives "1.50". The blank
    // in " ##.###" is a literal, printed once, and unused # places add no padding.
    const FormatCase cases[] = {
        {"a value below one has no leading zero without a required digit", 0.5, "###.####", ".5"},
        {"zero without any required digit prints only the point", 0.0, "###.####", "."},
        {"the point stays without decimal digits after it", 250.0, "###.####", "250."},
        {"optional decimals show the significant digits", 250.25, "###.####", "250.25"},
        {"optional decimals round at the last place", 1.23456, "###.####", "1.2346"},
        {"a negative value below one", -0.5, "###.####", "-.5"},
        {"trailing optional decimals drop zeros", 1.5, "#.##", "1.5"},
        {"required decimals always print", 3.14159, "0.000", "3.142"},
        {"required decimals print zeros", 812.0, "####0.00", "812.00"},
        {"one required decimal", 42.0, "####0.0", "42.0"},
        {"four required decimals", 1.5, "####0.0000", "1.5000"},
        {"a required decimal after an optional one", 1.5, "0.#0", "1.50"},
        {"a leading blank is printed", 1.5, " ##.###", " 1.5"},
        {"a leading blank with three decimals", 12.3456, " ##.###", " 12.346"},
        {"a leading blank before a value below one", 0.25, " ##.###", " .25"},
    };
    checkFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, PrintsPercentagesAndLiterals)
{
    // The percent sign scales by 100 before the rounding: 0.12345 becomes 12.345, a half at two
    // decimals, and prints as 12.35%. Rounding first would give 12.00%. The sign goes in front of
    // the whole text, literals included, hence "-$5.00".
    const FormatCase cases[] = {
        {"a fraction prints as a percentage", 0.8532, "###.##%", "85.32%"},
        {"a negative percentage", -0.1234, "###.##%", "-12.34%"},
        {"a small percentage has no leading zero", 0.004, "###.##%", ".4%"},
        {"a whole percentage keeps its point", 1.0, "###.##%", "100.%"},
        {"a percentage rounds half away from zero", 0.12345, "###.##%", "12.35%"},
        {"a literal before the digits", 5.0, "$0.00", "$5.00"},
        {"the sign stands before a literal", -5.0, "$0.00", "-$5.00"},
        {"a literal after the digits", 3.0, "0 kg", "3 kg"},
        {"without integer places the digits stand before the point", 12.5, ".#", "12.5"},
        {"without any places the digits stand before the percent sign", 0.5, "%", "50%"},
    };
    checkFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, HandlesValuesWithoutDecimalDigits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(formatNumber(nan, "####0.00"), "NaN");
    EXPECT_EQ(formatNumber(inf, "####0.00"), "Infinity");
    EXPECT_EQ(formatNumber(-inf, "##0"), "-Infinity");
    // With an empty pattern there are no places to round to, and the value prints with the
    // decimals it has.
    EXPECT_EQ(formatNumber(12.5, ""), "12.5");

    // The largest double has 309 digits before the point. Only the first 15 carry its value,
    // rounded from 1.7976931348623157 to 1.79769313486232, and the other 294 must be zeros.
    const std::string huge = formatNumber(largest, "##0");
    EXPECT_EQ(huge.size(), 309U);
    EXPECT_EQ(huge.substr(0, 15), "179769313486232");
    EXPECT_EQ(huge.find_first_not_of('0', 15), std::string::npos);
    // Multiplying this value by 100 as a double would give infinity. The expected digits appear
    // only if the percentage is scaled on the decimal digits, by moving the point.
    EXPECT_EQ(formatNumber(-largest, "###.##%").substr(0, 4), "-179");
}

TEST(RoundToPattern, GivesTheValueThePatternShows)
{
    struct Case {
        const char* name;
        double value;
        const char* pattern;
        double expected;
    };
    // A percentage comes back as a fraction: 0.12345 shows as 12.35% and is held as 0.1235. The
    // largest value is the delicate row: rounded to 15 digits it becomes 1.79769313486232e308,
    // slightly above what a double can hold, and the result must stop at the largest value instead
    // of turning into infinity.
    const Case cases[] = {
        {"a price is held at two decimals", 205.256, "####0.00", 205.26},
        {"a decimal half is rounded up", 205.255, "####0.00", 205.26},
        {"a volume is held as it stands", 812.0, "####0.00", 812.0},
        {"a negative half goes away from zero", -2.675, "0.00", -2.68},
        {"a whole-number pattern", 12.5, "####0", 13.0},
        {"four decimals", 1.234567, "####0.0000", 1.2346},
        {"a value rounding to zero", -0.001, "0.00", 0.0},
        {"a percentage gives back the fraction", 0.12345, "###.##%", 0.1235},
        {"literals in the pattern do not get in the way", 5.555, "$0.00", 5.56},
        {"the largest value stays the largest", largest, "##0", largest},
        {"an empty pattern leaves the value alone", 3.25, "", 3.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundToPattern(c.value, c.pattern), c.expected);
    }
}

// What the quote file writer prints must read back as the value the reader holds, and holding
// a value again must not change it: a file written and read stays the same.
TEST(RoundToPattern, AgreesWithFormatAndReadBackForEveryCurrencyFormat)
{
    const char* patterns[] = {"####0", "####0.0", "####0.00", "####0.000", "####0.0000"};
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        // The values run from about -274 to 274. The added 0.000005 leaves a digit to drop even
        // under four decimals: for i = 6 the value is 0.082205, held as 0.0822 there and as 0.08
        // under "####0.00".
        for (int i = -20000; i <= 20000; i += 7) {
            const double value = i * 0.0137 + 0.000005;
            const double held = roundToPattern(value, pattern);
            const std::string text = formatNumber(value, pattern);
            ASSERT_EQ(leadingNumber(text), held) << value;
            ASSERT_EQ(formatNumber(held, pattern), text) << value;
            ASSERT_EQ(roundToPattern(held, pattern), held) << value;
        }
    }
}

// The quick path of roundToPattern against the rounding on decimal digits: values that are
// the nearest doubles to a number of the pattern's decimals, their neighbours one step either
// way, halves, values beyond 15 digits, tiny ones and arbitrary bit patterns, of both signs.
TEST(RoundToPattern, QuickPathGivesWhatTheDigitsGive)
{
    const char* patterns[] = {"##0",      "####0.0", "####0.00", "####0.000", "####0.0000",
                              "###.####", "#.##",    "0.000",    "$#,##0.00", "0.000000000000000"};
    std::mt19937_64 random(20261218);
    // The fixed values sit at the edges: both zeros, decimal halves, the 15-digit limit from
    // either side, the smallest positive double and values so large that scaling them by 10
    // overflows.
    std::vector<double> values = {0.0,   -0.0,   0.5,    -0.5,    2.675,
                                  1.005, 0.125,  1e15,   -1e15,   999999999999999.0,
                                  1e16,  1e-300, 5e-324, 1.7e308, -1.7e308};
    for (int i = 0; i < 20000; ++i) {
        const int decimals = static_cast<int>(random() % 6);
        // The cast to a signed type comes before the subtraction. On the unsigned draw, a
        // remainder below 1000000000 would wrap round to a huge number instead of going negative.
        const double whole =
            static_cast<double>(static_cast<std::int64_t>(random() % 2000000001) - 1000000000);
        // Both operands are whole numbers that a double holds exactly, so the division is rounded
        // just once and gives the double nearest to the decimal: 20526 with 2 decimals gives
        // 205.26. Multiplying by 0.01 would bring in the error of 0.01 itself.
        const double exact = whole / std::pow(10.0, decimals);
        values.push_back(exact);
        values.push_back(std::nextafter(exact, 1e300));
        values.push_back(std::nextafter(exact, -1e300));
        // Half a unit of the last decimal on top makes a halfway case for the pattern with as many
        // decimals: 205.26 becomes 205.265.
        values.push_back(exact + 0.5 / std::pow(10.0, decimals));
        std::uint64_t bits = random();
        double any = 0.0;
        // Copying the bytes turns the draw into a double without breaking the aliasing rules. Bit
        // patterns that mean infinity or not a number are left out below.
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            values.push_back(any);
        values.push_back(std::ldexp(static_cast<double>(random() % 1000000),
                                    static_cast<int>(random() % 120) - 60));
    }
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        for (const double value : values) {
            const double quick = roundToPattern(value, pattern);
            const double digits = roundToPatternByDigits(value, pattern);
            // The same double, the sign of a zero included.
            ASSERT_EQ(std::memcmp(&quick, &digits, sizeof quick), 0)
                << std::hexfloat << value << " gives " << quick << ", not " << digits;
        }
    }
}

// The quote reader rounds a plain number as plainNumberAt read it, leaving one of at most the
// pattern's decimals as it is without a test: the same double as the rounding on decimal digits
// gives, for numbers of 1 to 15 digits with the point anywhere, under patterns of fewer, as many
// and more decimals than they have, percent and literal patterns, and zeros of both signs.
TEST(RoundToPattern, APlainNumberIsRoundedAsItsValueIs)
{
    const char* patterns[] = {"####0",    "####0.0",  "####0.00",  "####0.0000",
                              "###.####", "###.##%",  "$#,##0.00", "0.000000000000000",
                              "",         "0.0000000"};
    std::vector<std::string> texts = {"0",     "-0", "0.00", "-0.00",           "+0",
                                      ".5",    "5.", "-.05", "999999999999999", "0.00000000000001",
                                      "99999999.9999999"};
    std::mt19937_64 random(20270104);
    for (int i = 0; i < 20000; ++i) {
        std::string digits = std::to_string(random());
        // At most 15 digits here, not 17 as in the test of leadingNumber, because each text must
        // be taken whole by plainNumberAt.
        digits.resize(1 + random() % std::min<std::size_t>(15, digits.size()));
        const std::size_t point = random() % (digits.size() + 2);
        if (point <= digits.size())
            digits.insert(point, ".");
        texts.push_back((random() % 4 == 0 ? "-" : "") + digits);
    }
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        // One object serves all the texts of a pattern, so the test would also notice a rounding
        // that depended on the numbers before it.
        const PatternRounding rounding(pattern);
        for (const std::string& text : texts) {
            const PlainNumber number = plainNumberAt(text);
            // Guards the test itself: if the reader stopped short, the value compared below would
            // belong to another number than the text.
            ASSERT_EQ(number.Length, text.size()) << text;
            const double plain = rounding(number);
            // The reference starts from the value just read, so a difference can come only from
            // the rounding and not from the reading.
            const double digits = roundToPatternByDigits(number.Value, pattern);
            ASSERT_EQ(std::memcmp(&plain, &digits, sizeof plain), 0)
                << "text \"" << text << "\" gives " << std::hexfloat << plain << ", not " << digits;
        }
    }
}

TEST(DecimalText, GivesTheShortestTextThatReadsBack)
{
    struct Case {
        const char* name;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"a whole number has no point", 50.0, "50"}, {"a fraction", 12.5, "12.5"},
        {"a negative whole number", -3.0, "-3"},     {"a tenth prints as a tenth", 0.1, "0.1"},
        {"minus zero prints as zero", -0.0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decimalText(c.value), c.expected);
    }
    // 0.1 + 0.2 is 0.30000000000000004 and needs 17 digits; cut to 15 it would print as 0.3, which
    // is another double. The remaining values try the same at both ends of the range and on a
    // negative fraction.
    for (const double value : {0.1 + 0.2, 1e300, 5e-324, -123.456}) {
        EXPECT_EQ(leadingNumber(decimalText(value)), value);
    }
}

} // namespace
