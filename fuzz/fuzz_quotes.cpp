// Feeds arbitrary bytes to the quote file reader under each number format the settings offer.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/basQuotes.h"
#include "platform/RuntimeError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto into = std::make_unique<std::array<QuoteRecord, MaxQuotes + 1>>();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first byte picks the number format, so that every format meets every text.
    static const char* const formats[] = {"####0.00", "####0", "####0.0", "####0.0000"};
    const std::string format = formats[size > 0 ? data[0] % 4 : 0];
    try {
        QuoteTextSummary summary;
        const int count = parseQuoteText(text, format, *into, &summary);
        if (count < 0 || count > MaxQuotes || count != std::min(summary.UsableRecords, MaxQuotes))
            __builtin_trap();
        // The writer's lines for the records taken read back into the same records.
        std::string written;
        for (int i = 1; i <= count; ++i) {
            const QuoteRecord& quote = (*into)[static_cast<std::size_t>(i)];
            if (quote.Date.size() != 8)
                __builtin_trap();
            written += quoteLine(quote, format) + "\r\n";
        }
        static const auto again = std::make_unique<std::array<QuoteRecord, MaxQuotes + 1>>();
        QuoteTextSummary rereadSummary;
        if (parseQuoteText(written, format, *again, &rereadSummary) != count ||
            rereadSummary.UsableRecords != count)
            __builtin_trap();
        for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i) {
            const QuoteRecord& a = (*into)[i];
            const QuoteRecord& b = (*again)[i];
            if (a.Date != b.Date || a.Open != b.Open || a.High != b.High || a.Low != b.Low ||
                a.Close != b.Close || a.Volume != b.Volume || a.OpenInterest != b.OpenInterest)
                __builtin_trap();
        }
    } catch (const RuntimeError&) {
        // A truncated record is an ordinary outcome of a bad file.
    }
    return 0;
}
