#pragma once
// Strict conversions of a whole text to a number, as the settings and typed values need them:
// unlike leadingNumber, nothing but blanks may stand around the number.
#include <cstdint>
#include <optional>
#include <string_view>

// The value of a text that is a number and nothing else: blanks (spaces, tabs) before and after
// are allowed; between them stands an optional sign, digits with at most one decimal point (at
// least one digit) and an optional exponent ("E" or "e", optional sign, digits). nullopt when
// the text is anything else, the empty text included. "1e400" gives the largest double.
std::optional<double> strictNumber(std::string_view text);

// The text as a 16-bit integer: the strict number rounded to the nearest whole number, halves to
// the even one ("2.5" -> 2, " 3.5 " -> 4). Throws RuntimeError("Type mismatch") when the text
// is not a number and RuntimeError("Overflow") beyond -32768..32767.
std::int16_t textToInt16(std::string_view text);
