#include "platform/Conversions.h"

#include "platform/Numbers.h"
#include "platform/RuntimeError.h"
#include "platform/Texts.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimBlanks(std::string_view text)
{
    return trimmedOf(text, " \t");
}

// True when the whole text is sign, mantissa and optional exponent with nothing else.
bool isNumberText(std::string_view text)
{
    std::size_t pos = 0;
    const auto at = [&text](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    if (at(pos) == '+' || at(pos) == '-')
        ++pos;
    std::size_t mantissaDigits = 0;
    while (isDigit(at(pos))) {
        ++pos;
        ++mantissaDigits;
    }
    if (at(pos) == '.') {
        ++pos;
        while (isDigit(at(pos))) {
            ++pos;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (at(pos) == 'e' || at(pos) == 'E') {
        ++pos;
        if (at(pos) == '+' || at(pos) == '-')
            ++pos;
        std::size_t exponentDigits = 0;
        while (isDigit(at(pos))) {
            ++pos;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    return pos == text.size();
}

} // namespace

std::optional<double> strictNumber(std::string_view text)
{
    const std::string_view number = trimBlanks(text);
    if (!isNumberText(number))
        return std::nullopt;
    // A checked number text has no blanks inside, so its leading number is all of it, with the
    // same handling of values beyond the range of a double.
    return leadingNumber(number);
}

std::int16_t textToInt16(std::string_view text)
{
    const std::optional<double> value = strictNumber(text);
    if (!value)
        throw RuntimeError("Type mismatch");
    return toInt16(*value);
}
