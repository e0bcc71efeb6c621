// Feeds arbitrary bytes to the quote file reader under each number format the settings offer.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // The quick reading of the common line takes what the field reader takes, or fails alike.
    const auto history = [&](QuoteReading reading, QuoteTextSummary& summary) {
        try {
            return std::optional(parseQuoteHistory(text, format, MaxQuotes, &summary, reading));
        } catch (const RuntimeError&) {
            return std::optional<std::vector<QuoteRecord>>();
        }
    };
    QuoteTextSummary quickSummary;
    QuoteTextSummary fieldSummary;
    const auto quick = history(QuoteReading::Quick, quickSummary);
    const auto fields = history(QuoteReading::FieldByField, fieldSummary);
    if (quick.has_value() != fields.has_value() ||
        quickSummary.UsableRecords != fieldSummary.UsableRecords ||
        quickSummary.Rounded != fieldSummary.Rounded)
        __builtin_trap();
    if (quick) {
        if (quick->size() != fields->size())
            __builtin_trap();
        for (std::size_t i = 0; i < quick->size(); ++i) {
            const QuoteRecord& a = (*quick)[i];
            const QuoteRecord& b = (*fields)[i];
            const double valuesA[] = {a.Open, a.High, a.Low, a.Close, a.Volume, a.OpenInterest};
            const double valuesB[] = {b.Open, b.High, b.Low, b.Close, b.Volume, b.OpenInterest};
            if (a.Date != b.Date || std::memcmp(valuesA, valuesB, sizeof valuesA) != 0)
                __builtin_trap();
        }
    }
    return 0;
}
