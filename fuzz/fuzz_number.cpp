// Feeds arbitrary text to the number reader and the picture formatter. The input is read as a
// number whole; when it holds a line break, the part before it is also used as a pattern for
// the number read from the part after it.
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The patterns the program itself formats with.
constexpr std::string_view programPatterns[] = {
    "##0",     "###.####", "###.##%",   " ##.###",    "#######0", "######0", "####0",
    "####0.0", "####0.00", "####0.000", "####0.0000", "0.000",    "#.##",
};

void useNumber(double value)
{
    try {
        (void)toInt16(value);
    } catch (const RuntimeError&) {
        // Overflow is the expected answer for values outside 16 bits.
    }
    (void)decimalText(value);
}

// The quick path of roundToPattern gives the very double the decimal digits give.
void sameAsDigits(double value, std::string_view pattern)
{
    const double quick = roundToPattern(value, pattern);
    const double digits = roundToPatternByDigits(value, pattern);
    if (std::memcmp(&quick, &digits, sizeof quick) != 0 &&
        !(std::isnan(quick) && std::isnan(digits)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const double value = leadingNumber(input);
    // The quick path of leadingNumber gives the very double the digits give.
    const double byDigits = leadingNumberByDigits(input);
    if (std::memcmp(&value, &byDigits, sizeof value) != 0)
        std::abort();
    useNumber(value);
    for (const std::string_view pattern : programPatterns) {
        const std::string text = formatNumber(value, pattern);
        const double held = roundToPattern(value, pattern);
        // The quote file writer and reader must agree: the printed text reads back as the
        // held value (patterns without a percent sign or literals).
        if (pattern.find_first_of("% ") == std::string_view::npos && std::isfinite(value) &&
            leadingNumber(text) != held)
            std::abort();
        sameAsDigits(value, pattern);
    }

    const std::size_t lineEnd = input.find('\n');
    if (lineEnd != std::string_view::npos) {
        const std::string_view pattern = input.substr(0, lineEnd);
        const double other = leadingNumber(input.substr(lineEnd + 1));
        useNumber(other);
        (void)formatNumber(other, pattern);
        sameAsDigits(other, pattern);
    }
    return 0;
}
