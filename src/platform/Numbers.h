#pragma once
// Number services: reading the leading number of a text, rounding to 16-bit integers and
// formatting through picture patterns ("##0", "###.####", "###.##%", "####0.00", ...).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The powers of ten that are exact doubles, which the quick paths below divide by.
inline constexpr double ExactPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A plain decimal number at the front of a text, as nearly every price of a quote file is
// written: an optional sign, then 1 to 15 digits with at most one decimal point among them.
struct PlainNumber {
    std::size_t Length = 0; // characters of the number; 0 when the text does not begin with one
    double Value = 0.0;
    std::size_t Decimals = 0; // digits after the point
};

// The plain decimal number the text begins with, read to where it stops: the end of the text or
// the first character that is not one more of its digits or its one decimal point (a blank, an
// exponent, a 16th digit, a second point). When it stops at the end, it is the text's
// leadingNumber, worked out quickly: the digits make a whole number n below 10^15 and d of them
// follow the point, so n and 10^d are exact doubles and their quotient, correctly rounded as
// every IEEE division is (to the nearest, ties to even), is the double nearest to n / 10^d, the
// very double the correctly rounded reading of the digits gives.
inline PlainNumber plainNumberAt(std::string_view text)
{
    const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
    std::size_t pos = sign ? 1 : 0;
    std::int64_t whole = 0;
    std::size_t digits = 0;
    std::size_t decimals = 0;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9' && digits < 15) {
            whole = whole * 10 + (c - '0');
            ++digits;
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return {};
    const double value = static_cast<double>(whole) / ExactPowersOfTen[decimals];
    return {pos, sign && text[0] == '-' ? -value : value, decimals};
}

// The longest leading numeric part of a text: optional sign, digits, one decimal point and an
// optional exponent; blanks inside the number are ignored. 0 when there is none.
// "12.5" -> 12.5, "7.5kg" -> 7.5, "abc" -> 0, " - 1 2" -> -12. An "E" without digits after it
// ends the number ("3E" -> 3). A number too large for a double gives the largest double (with
// its sign), one too small gives 0.
double leadingNumber(std::string_view text);

// leadingNumber worked out by gathering the digits and reading them with the correctly rounded
// decimal reader: the reference the quick path of leadingNumber is checked against.
double leadingNumberByDigits(std::string_view text);

// Nearest 16-bit integer, halves to the even neighbour. Throws RuntimeError("Overflow")
// outside -32768..32767 (and for NaN).
std::int16_t toInt16(double value);

// Formats a value through a picture pattern: "#" an optional digit, "0" a required digit,
// "." the decimal point, "%" multiplies by 100 and prints a percent sign, any other character
// is printed as it stands. Halves are rounded away from zero on the decimal value.
// 0.5 under "###.####" -> ".5"; 250 -> "250."; 2.675 under "0.00" -> "2.68".
// Digits beyond the integer places are still printed; a value that rounds to zero has no sign.
// NaN and infinities print "NaN", "Infinity", "-Infinity"; an empty pattern gives decimalText.
std::string formatNumber(double value, std::string_view pattern);

// The value rounded to the decimals the pattern shows, as formatNumber would print it and the
// text read back as a number. Literal characters do not take part, and under a "%" pattern
// the result is the fraction again (0.12345 under "###.##%" -> 0.1235). NaN and infinities
// come back unchanged.
double roundToPattern(double value, std::string_view pattern);

// roundToPattern worked out on the decimal digits alone, the way formatNumber rounds: the
// reference the quick path of roundToPattern is checked against.
double roundToPatternByDigits(double value, std::string_view pattern);

// roundToPattern with the pattern read once, for a reader that rounds many values to one
// pattern; the pattern's text must outlive it.
class PatternRounding {
public:
    explicit PatternRounding(std::string_view pattern);

    double operator()(double value) const
    {
        // The quick path, for a value that already is the nearest double to a whole number n of
        // hundredths (or whatever the decimals are), n of at most 15 digits: its 15 significant
        // digits are exactly those of n / 10^decimals, so rounding them to the decimals changes
        // nothing and the digits read back as the correctly rounded quotient n / 10^decimals.
        // Both n and 10^decimals are exact doubles, so the division gives that same double.
        // (rint is nearbyint without its care for the inexact flag, which nothing here reads.
        // A zero keeps its sign only where the pattern shows decimals, as its digits "-0.00"
        // read back; it is left to the digits, and so are NaN and the infinities, which fail
        // the test.)
        if (m_quick) {
            const double whole = std::rint(value * m_scale);
            if (whole != 0.0 && std::fabs(whole) < 1e15 && whole / m_scale == value)
                return value;
        }
        return roundToPatternByDigits(value, m_pattern);
    }

    // The same for a plain number as plainNumberAt read it. One of at most the pattern's
    // decimals, other than zero, is held as read without a test: it is the nearest double to
    // n / 10^d, n below 10^15, so its 15 significant digits are those of n / 10^d (a decimal of
    // 15 significant digits or fewer comes back from its nearest double), with no digit past
    // the d-th decimal; rounding them to the pattern's decimals changes none, and they read
    // back as the value itself.
    double operator()(const PlainNumber& number) const
    {
        if (m_quick && number.Decimals <= m_decimals && number.Value != 0.0)
            return number.Value;
        return (*this)(number.Value);
    }

private:
    std::string_view m_pattern;
    bool m_quick = false;       // no percent sign, at most 15 decimals
    std::size_t m_decimals = 0; // the pattern's decimals, when quick
    double m_scale = 1.0;       // 10^decimals
};

// Shortest decimal text that reads back to the same double ("50", "12.5", "-3").
std::string decimalText(double value);
