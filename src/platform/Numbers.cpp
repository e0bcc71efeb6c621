#include "platform/Numbers.h"

#include "platform/RuntimeError.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a text through a cursor that steps over the blanks a number may carry inside it.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text) : m_text(text) { skipBlanks(); }

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    std::size_t position() const { return m_pos; }
    void rewind(std::size_t pos) { m_pos = pos; }

    void advance()
    {
        ++m_pos;
        skipBlanks();
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// An exponent far beyond the range of a double gives the same result as one just beyond it;
// capping it keeps the number text short and the arithmetic on it safe.
constexpr long exponentCap = 100000;

// The decimal digits of a value, rounded to the 15 significant digits a double holds reliably:
// value = 0.digits * 10^(pointPos), digits without leading zeros (empty for zero).
struct DecimalValue {
    bool negative = false;
    std::string digits;
    long pointPos = 0;
};

DecimalValue toDecimal(double value)
{
    DecimalValue result;
    result.negative = std::signbit(value);
    if (value == 0.0)
        return result;
    // Scientific with 14 decimals gives d.dddddddddddddde[+-]x: 15 significant digits,
    // correctly rounded, and (unlike printf) never a locale's decimal comma.
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                         std::fabs(value), std::chars_format::scientific, 14);
    (void)ec;
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t ePos = text.find('e');
    result.digits.push_back(text[0]);
    result.digits.append(text.substr(2, ePos - 2));
    int exponent = 0;
    std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0),
                    text.data() + text.size(), exponent);
    result.pointPos = exponent + 1;
    while (!result.digits.empty() && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

// A value rounded half away from zero to a number of decimals, as the digits of
// value * 10^decimals (no leading zeros, "" for zero).
std::string roundedScaledDigits(const DecimalValue& value, std::size_t decimals)
{
    const long keep = value.pointPos + static_cast<long>(decimals);
    const long count = static_cast<long>(value.digits.size());
    if (keep >= count) {
        std::string result = value.digits;
        result.append(static_cast<std::size_t>(keep - count), '0');
        return result;
    }
    if (keep < 0)
        return "";
    std::string result = value.digits.substr(0, static_cast<std::size_t>(keep));
    if (value.digits[static_cast<std::size_t>(keep)] >= '5') {
        std::size_t i = result.size();
        while (i > 0 && result[i - 1] == '9') {
            result[i - 1] = '0';
            --i;
        }
        if (i == 0)
            result.insert(result.begin(), '1');
        else
            ++result[i - 1];
    }
    const std::size_t first = result.find_first_not_of('0');
    return first == std::string::npos ? "" : result.substr(first);
}

enum class Slot { Optional, Required, Literal };

// A picture pattern taken apart: the placeholders before and after the decimal point and the
// literal characters between them, in order.
struct Picture {
    std::string_view text;
    std::size_t pointPos = std::string_view::npos;
    std::size_t integerPlaces = 0;
    std::size_t integerMinDigits = 0;
    std::size_t decimalPlaces = 0;
    std::size_t decimalMinDigits = 0;
    bool percent = false;
};

Picture readPicture(std::string_view pattern)
{
    Picture picture;
    picture.text = pattern;
    picture.pointPos = pattern.find('.');
    picture.percent = pattern.find('%') != std::string_view::npos;
    bool zeroSeen = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '#' && c != '0')
            continue;
        if (picture.pointPos == std::string_view::npos || i < picture.pointPos) {
            ++picture.integerPlaces;
            // A "0" place forces a digit in it and in every place to its right.
            if (c == '0')
                zeroSeen = true;
            if (zeroSeen)
                ++picture.integerMinDigits;
        } else {
            ++picture.decimalPlaces;
            if (c == '0')
                picture.decimalMinDigits = picture.decimalPlaces;
        }
    }
    return picture;
}

// The value as the pattern rounds it: sign, integer digits and decimal digits, the decimal
// digits already cut to what the pattern shows.
struct RoundedValue {
    bool negative = false;
    std::string integerDigits;
    std::string decimalDigits;
};

RoundedValue roundForPicture(double value, const Picture& picture)
{
    DecimalValue decimal = toDecimal(value);
    // The percent scale is taken on the decimal digits, so that 0.8532 gives exactly 85.32.
    if (picture.percent && !decimal.digits.empty())
        decimal.pointPos += 2;
    const std::string scaled = roundedScaledDigits(decimal, picture.decimalPlaces);
    RoundedValue result;
    result.negative = decimal.negative && !scaled.empty();
    std::string padded = scaled;
    if (padded.size() < picture.decimalPlaces)
        padded.insert(0, picture.decimalPlaces - padded.size(), '0');
    const std::size_t integerCount = padded.size() - picture.decimalPlaces;
    result.integerDigits = padded.substr(0, integerCount);
    const std::size_t first = result.integerDigits.find_first_not_of('0');
    result.integerDigits =
        first == std::string::npos ? std::string() : result.integerDigits.substr(first);
    if (result.integerDigits.size() < picture.integerMinDigits)
        result.integerDigits.insert(0, picture.integerMinDigits - result.integerDigits.size(), '0');
    result.decimalDigits = padded.substr(integerCount);
    while (result.decimalDigits.size() > picture.decimalMinDigits &&
           result.decimalDigits.back() == '0')
        result.decimalDigits.pop_back();
    return result;
}

// Text of a value that has no decimal digits to show: infinities and NaN.
std::string nonFiniteText(double value)
{
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

} // namespace

double leadingNumber(std::string_view text)
{
    // The quick path, for a text that is a plain decimal number and nothing else, as nearly
    // every price of a quote file is.
    const PlainNumber plain = plainNumberAt(text);
    if (plain.Length > 0 && plain.Length == text.size())
        return plain.Value;
    return leadingNumberByDigits(text);
}

double leadingNumberByDigits(std::string_view text)
{
    NumberScanner scan(text);
    bool negative = false;
    if (scan.peek() == '+' || scan.peek() == '-') {
        negative = scan.peek() == '-';
        scan.advance();
    }
    std::string mantissa;
    std::size_t digitCount = 0;
    while (isDigit(scan.peek())) {
        mantissa.push_back(scan.peek());
        ++digitCount;
        scan.advance();
    }
    const std::size_t integerDigits = digitCount;
    if (scan.peek() == '.') {
        mantissa.push_back('.');
        scan.advance();
        while (isDigit(scan.peek())) {
            mantissa.push_back(scan.peek());
            ++digitCount;
            scan.advance();
        }
    }
    if (digitCount == 0)
        return 0.0;

    // An exponent counts only when at least one digit follows the "E" and its sign.
    long exponent = 0;
    if (scan.peek() == 'E' || scan.peek() == 'e') {
        const std::size_t ePos = scan.position();
        scan.advance();
        bool exponentNegative = false;
        if (scan.peek() == '+' || scan.peek() == '-') {
            exponentNegative = scan.peek() == '-';
            scan.advance();
        }
        if (isDigit(scan.peek())) {
            while (isDigit(scan.peek())) {
                if (exponent < exponentCap)
                    exponent = exponent * 10 + (scan.peek() - '0');
                scan.advance();
            }
            if (exponentNegative)
                exponent = -exponent;
        } else {
            scan.rewind(ePos);
        }
    }

    // The digits alone when there is no exponent to apply (the common case), else with it.
    std::string number;
    if (exponent != 0) {
        number = mantissa;
        number.push_back('e');
        number.append(std::to_string(exponent));
    }
    const std::string& digits = exponent != 0 ? number : mantissa;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Out of range is either too large or too small: the position of the first significant
        // digit tells which. Too large gives the largest double, too small gives zero.
        const std::size_t firstNonZero = mantissa.find_first_of("123456789");
        long magnitude = 0;
        if (firstNonZero < integerDigits)
            magnitude = static_cast<long>(integerDigits - firstNonZero) - 1 + exponent;
        else
            magnitude = -static_cast<long>(firstNonZero - integerDigits) + exponent;
        value = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
    }
    return negative ? -value : value;
}

std::int16_t toInt16(double value)
{
    if (!std::isfinite(value))
        throw RuntimeError("Overflow");
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    if (whole < -32768.0 || whole > 32767.0)
        throw RuntimeError("Overflow");
    return static_cast<std::int16_t>(whole);
}

std::string formatNumber(double value, std::string_view pattern)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (pattern.empty())
        return decimalText(value);
    const Picture picture = readPicture(pattern);
    const RoundedValue rounded = roundForPicture(value, picture);

    std::string out;
    if (rounded.negative)
        out.push_back('-');
    const std::size_t integerEnd =
        picture.pointPos == std::string_view::npos ? pattern.size() : picture.pointPos;
    // Integer digits fill the integer places from the right; digits beyond them all go into
    // the first place. Without any integer place they stand just before the decimal point (or,
    // without one, before a percent sign or at the end).
    std::size_t integerInsert = integerEnd;
    if (picture.integerPlaces == 0 && picture.pointPos == std::string_view::npos) {
        const std::size_t percentPos = pattern.find('%');
        if (percentPos != std::string_view::npos)
            integerInsert = percentPos;
    }
    const std::size_t digitCount = rounded.integerDigits.size();
    std::size_t placesLeft = picture.integerPlaces;
    std::size_t nextDigit = 0;
    std::size_t decimalIndex = 0;
    for (std::size_t i = 0; i <= pattern.size(); ++i) {
        if (i == integerInsert && picture.integerPlaces == 0)
            out.append(rounded.integerDigits);
        if (i == pattern.size())
            break;
        const char c = pattern[i];
        const bool place = c == '#' || c == '0';
        if (i < integerEnd) {
            if (!place) {
                out.push_back(c);
                continue;
            }
            // This place takes every digit that the places to its right leave over.
            const std::size_t placesRight = placesLeft - 1;
            const std::size_t take =
                digitCount - nextDigit > placesRight ? digitCount - nextDigit - placesRight : 0;
            out.append(rounded.integerDigits, nextDigit, take);
            nextDigit += take;
            --placesLeft;
        } else if (i == picture.pointPos) {
            out.push_back('.');
        } else if (place) {
            if (decimalIndex < rounded.decimalDigits.size())
                out.push_back(rounded.decimalDigits[decimalIndex]);
            ++decimalIndex;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

double roundToPattern(double value, std::string_view pattern)
{
    return PatternRounding(pattern)(value);
}

PatternRounding::PatternRounding(std::string_view pattern) : m_pattern(pattern)
{
    const Picture picture = readPicture(pattern);
    // The quick path holds for a pattern of at most 15 decimals without a percent sign; an empty
    // pattern leaves every value as it is, as the digits do.
    m_quick = !pattern.empty() && !picture.percent && picture.decimalPlaces <= 15;
    m_decimals = m_quick ? picture.decimalPlaces : 0;
    m_scale = m_quick ? ExactPowersOfTen[picture.decimalPlaces] : 1.0;
}

double roundToPatternByDigits(double value, std::string_view pattern)
{
    if (!std::isfinite(value) || pattern.empty())
        return value;
    const Picture picture = readPicture(pattern);
    const RoundedValue rounded = roundForPicture(value, picture);
    // The rounded digits read back directly, so literal characters in the pattern cannot get
    // in the way; a percent pattern gives back the fraction, not the percentage.
    std::string text = rounded.negative ? "-" : "";
    text.append(rounded.integerDigits.empty() ? "0" : rounded.integerDigits);
    if (!rounded.decimalDigits.empty()) {
        text.push_back('.');
        text.append(rounded.decimalDigits);
    }
    if (picture.percent)
        text.append("e-2");
    double result = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Rounding the largest doubles up to 15 digits can pass the largest double; a value
        // far below the smallest one reads as zero.
        const double limit =
            rounded.integerDigits.empty() ? 0.0 : std::numeric_limits<double>::max();
        result = rounded.negative ? -limit : limit;
    }
    return result;
}

std::string decimalText(double value)
{
    if (value == 0.0)
        return "0";
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec;
    return std::string(buffer.data(), end);
}
