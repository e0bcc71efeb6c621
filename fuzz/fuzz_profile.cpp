// Feeds arbitrary text to the INI reader and writer as the settings file. Every read stays within
// the buffer; setting one key reads back as the value written, leaves the value of every other
// key as it was, is written with CR LF line ends only, and setting it again changes nothing.
#include "platform/Profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view keys[] = {"DataPath", "ChartType", "DataSource", "MovingAverageIndex",
                                     "CurrencyFormat"};
constexpr std::string_view values[] = {"/home/trader/Quotes/", "", "a=b", "Daily Bar Chart"};

bool onlyCrLfLineEnds(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return text.empty() || text.ends_with("\r\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view ini(reinterpret_cast<const char*>(data), size);
    const std::string_view value = values[size % std::size(values)];
    for (const std::string_view key : keys) {
        if (profileString(ini, "Globals", key, "", 128).size() > 127)
            std::abort();

        const std::string written = profileWithValue(ini, "Globals", key, value);
        if (profileString(written, "Globals", key, "<missing>", 1000) != value)
            std::abort();
        if (!onlyCrLfLineEnds(written))
            std::abort();
        if (profileWithValue(written, "Globals", key, value) != written)
            std::abort();
        for (const std::string_view other : keys) {
            if (other == key)
                continue;
            if (profileString(written, "Globals", other, "<missing>", 1000) !=
                profileString(ini, "Globals", other, "<missing>", 1000))
                std::abort();
        }
    }
    return 0;
}
