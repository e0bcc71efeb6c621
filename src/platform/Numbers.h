#pragma once
// Number services: reading the leading number of a text, rounding to 16-bit integers and
// formatting through picture patterns ("##0", "###.####", "###.##%", "####0.00", ...).
#include <cstdint>
#include <string>
#include <string_view>

// The longest leading numeric part of a text: optional sign, digits, one decimal point and an
// optional exponent; blanks inside the number are ignored. 0 when there is none.
// "12.5" -> 12.5, "7.5kg" -> 7.5, "abc" -> 0, " - 1 2" -> -12. An "E" without digits after it
// ends the number ("3E" -> 3). A number too large for a double gives the largest double (with
// its sign), one too small gives 0.
double leadingNumber(std::string_view text);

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

// Shortest decimal text that reads back to the same double ("50", "12.5", "-3").
std::string decimalText(double value);
