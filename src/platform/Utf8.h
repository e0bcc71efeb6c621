#pragma once
// UTF-8 one character at a time, for the readers and codecs that must tell well-formed text from
// bytes that only look like it.
#include <cstddef>
#include <string>

// The length of the UTF-8 character at `at` and its code, or 0 when the bytes there are not
// one (a stray continuation, a truncated, overlong or surrogate sequence, past U+10FFFF).
std::size_t utf8Character(const std::string& text, std::size_t at, char32_t& code);

// Appends the UTF-8 bytes of `code` (at most U+10FFFF).
void appendUtf8(std::string& text, char32_t code);
