/*
 * Joins the daily quotes of several contracts of one market into one continuous series and writes
 * it as a quote file. ConvertContinuous runs the whole path: check the names, read each source,
 * sort by last day, splice, write. SpliceContinuous picks one roll day for each neighbouring pair,
 * cuts each source into the stretch between its rolls and, as the options ask, shifts or scales
 * older prices to the latest contract, whose prices stay as quoted. Each source keeps Days and
 * Quotes in step, one index for both. A refusal is an empty or false value with its message.
 */
#include "convert/basConvertContinuous.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

#include "model/basQuotes.h"
#include "platform/Files.h"
#include "platform/Numbers.h"

namespace fs = std::filesystem;

namespace {
using Splice = Reported<std::optional<ContinuousSeries>>;

Splice refusedSplice(const std::string& text)
{
    return {std::nullopt, Message{text, Buttons::OK, Icon::Warning, ConversionTitle}};
}

std::string nameOnly(const std::string& fileName)
{
    return fs::path(fileName).filename().string();
}

// Compares the files on disk, so two spellings of one path are found equal. An error, such as a
// missing file, counts as different and does not throw.
bool sameFile(const std::string& first, const std::string& second)
{
    std::error_code ec;
    return fs::equivalent(first, second, ec) && !ec;
}

// The indices into the earlier and the later contract of one shared day.
struct SharedDay {
    std::size_t Earlier = 0;
    std::size_t Later = 0;
};

// The days quoted in both contracts that come after `after` (the previous roll day, if any).
std::vector<SharedDay> sharedDays(const ContinuousSource& earlier, const ContinuousSource& later,
                                  const std::optional<Date>& after)
{
    // Walks both day lists once, moving on the side with the smaller day, so both must increase.
    // Days 1, 2, 4 against 2, 3, 4 give the index pairs (1, 0) and (2, 2).
    std::vector<SharedDay> shared;
    std::size_t e = 0;
    std::size_t l = 0;
    while (e < earlier.Days.size() && l < later.Days.size()) {
        if (earlier.Days[e] < later.Days[l]) {
            ++e;
        } else if (later.Days[l] < earlier.Days[e]) {
            ++l;
        } else {
            // A day equal to the previous roll is left out too, so a contract's roll out falls
            // after its roll in and its stretch holds at least one record.
            if (!after || *after < earlier.Days[e])
                shared.push_back({e, l});
            ++e;
            ++l;
        }
    }
    return shared;
}

// Where on the shared days the roll falls, and what decided it.
std::pair<std::size_t, RollDecision> rollPosition(const ContinuousSource& earlier,
                                                  const ContinuousSource& later,
                                                  const std::vector<SharedDay>& shared,
                                                  const RollChoice& choice)
{
    const auto days = static_cast<std::size_t>(std::max(choice.Days, 0));
    // Counts shared days back from the last one: 10 shared days and a choice of 3 give index 10 -
    // 1 - 3 = 6. With no more shared days than the count, the roll falls on the first, and the
    // unsigned subtraction cannot wrap below zero. The list must not be empty.
    const std::size_t fixed = shared.size() > days ? shared.size() - 1 - days : 0;
    if (choice.Rule == RollRule::FixedDays)
        return {fixed, RollDecision::FixedDays};
    const bool byVolume = choice.Rule == RollRule::Volume;
    const auto amount = [byVolume](const QuoteRecord& quote) {
        return byVolume ? quote.Volume : quote.OpenInterest;
    };
    // Both contracts need a non-zero amount on some shared day. If one side were all zeros,
    // comparing would say nothing about where trading moved, so the fixed day is used.
    bool earlierCarries = false;
    bool laterCarries = false;
    for (const SharedDay& day : shared) {
        earlierCarries = earlierCarries || amount(earlier.Quotes[day.Earlier]) != 0;
        laterCarries = laterCarries || amount(later.Quotes[day.Later]) != 0;
    }
    if (!earlierCarries || !laterCarries)
        return {fixed, RollDecision::FixedNoVolume};
    // Takes the first day on which the later contract is strictly ahead. Earlier 900, 700, 500
    // against later 300, 700, 800 gives index 2, as the tie at 700 does not count.
    for (std::size_t p = 0; p < shared.size(); ++p)
        if (amount(later.Quotes[shared[p].Later]) > amount(earlier.Quotes[shared[p].Earlier]))
            return {p, byVolume ? RollDecision::Volume : RollDecision::OpenInterest};
    return {fixed, RollDecision::FixedNoCrossing};
}

// The first two records of a source whose days do not increase, or nullopt.
std::optional<std::size_t> firstOutOfOrder(const ContinuousSource& source)
{
    // Gives the index of the second record of the offending pair, so the caller can name that day
    // and the one before it. A repeated day counts as out of order.
    for (std::size_t i = 1; i < source.Days.size(); ++i)
        if (!(source.Days[i - 1] < source.Days[i]))
            return i;
    return std::nullopt;
}

// One contract's stretch of the series: its records [Begin, End) and its adjustment.
struct Stretch {
    std::size_t Begin = 0;
    std::size_t End = 0;
    double Offset = 0;
    double Factor = 1;
};

std::string numberText(double value, const std::string& currencyFormat)
{
    return formatNumber(value, currencyFormat);
}
} // namespace

Reported<std::optional<ContinuousSource>> ReadContinuousSource(const std::string& fileName,
                                                               const std::string& currencyFormat)
{
    const auto refused = [&fileName](const std::string& text) {
        return Reported<std::optional<ContinuousSource>>{
            std::nullopt,
            Message{text + "\r\n" + fileName, Buttons::OK, Icon::None, ConversionUtilityTitle}};
    };
    ContinuousSource source;
    source.FileName = fileName;
    QuoteTextSummary summary;
    try {
        source.Quotes =
            parseQuoteHistory(readTextFile(fileName), currencyFormat, MaxHistoryQuotes, &summary);
    } catch (const std::exception& failure) {
        return refused(failure.what());
    }
    if (source.Quotes.empty())
        return refused(NoQuotesMessage);
    if (source.Quotes.size() < static_cast<std::size_t>(MinContinuousSourceQuotes))
        return refused("Fewer than " + std::to_string(MinContinuousSourceQuotes) +
                       " daily quotes (" + std::to_string(source.Quotes.size()) +
                       ") found in file");
    for (const QuoteRecord& quote : source.Quotes) {
        const std::optional<Date> day = parseDate(quote.Date);
        // The reader takes only records whose first field is a date.
        if (!day)
            return refused("Invalid date " + quote.Date + " in file");
        source.Days.push_back(*day);
    }
    source.Records = static_cast<int>(source.Quotes.size());
    source.FirstDate = formatDate(source.Days.front());
    source.LastDate = formatDate(source.Days.back());
    Reported<std::optional<ContinuousSource>> read{std::move(source), {}};
    // Too many records lead to a note, not a refusal: the first MaxHistoryQuotes are used. The
    // text takes its dates from read.Value because source has been moved into it.
    if (summary.UsableRecords > MaxHistoryQuotes)
        read.Told.add("This file holds more than " + std::to_string(MaxHistoryQuotes) +
                          " daily quotes. The first " + std::to_string(MaxHistoryQuotes) +
                          " were used, from " + read.Value->FirstDate + " to " +
                          read.Value->LastDate + ".\r\n" + fileName,
                      Buttons::OK, Icon::Information, ConversionUtilityTitle);
    return read;
}

// Each source must hold at least one day, which ReadContinuousSource ensures. Sources ending on
// the same day keep their given order here and are refused later by SpliceContinuous.
void OrderByLastDate(std::vector<ContinuousSource>& sources)
{
    std::stable_sort(sources.begin(), sources.end(),
                     [](const ContinuousSource& a, const ContinuousSource& b) {
                         return a.Days.back() < b.Days.back();
                     });
}

// A choice of one day without volume reads "1 day (no volume)"; five days under the open interest
// rule can read "5 days (open interest never led)".
std::string rollDecisionText(RollDecision decision, const RollChoice& choice)
{
    const std::string days = std::to_string(choice.Days) + (choice.Days == 1 ? " day" : " days");
    const std::string what = choice.Rule == RollRule::OpenInterest ? "open interest" : "volume";
    switch (decision) {
    case RollDecision::FixedDays:
        return days;
    case RollDecision::Volume:
        return "volume";
    case RollDecision::OpenInterest:
        return "open interest";
    case RollDecision::FixedNoVolume:
        return days + " (no " + what + ")";
    case RollDecision::FixedNoCrossing:
        return days + " (" + what + " never led)";
    }
    return days;
}

Splice SpliceContinuous(const std::vector<ContinuousSource>& sources,
                        const ContinuousOptions& options)
{
    if (sources.size() < 2)
        return refusedSplice(
            "A continuous contract needs at least two source files, one for each contract.");
    // Names are compared first, since equal names mean the same file even where the disk cannot be
    // asked.
    for (std::size_t i = 0; i < sources.size(); ++i)
        for (std::size_t j = i + 1; j < sources.size(); ++j)
            if (sources[i].FileName == sources[j].FileName ||
                sameFile(sources[i].FileName, sources[j].FileName))
                return refusedSplice("The same file is given twice:\r\n" + sources[i].FileName +
                                     "\r\n" + sources[j].FileName);
    // The steps below index Days and Quotes alike and search Days by bisection, so equal lengths
    // and strictly increasing days are checked for all sources first.
    for (const ContinuousSource& source : sources) {
        if (source.Days.empty() || source.Days.size() != source.Quotes.size())
            return refusedSplice("No daily quotes found in file\r\n" + source.FileName);
        if (const std::optional<std::size_t> at = firstOutOfOrder(source))
            return refusedSplice("The dates of " + source.FileName + " do not increase: " +
                                 formatDate(source.Days[*at]) + " follows " +
                                 formatDate(source.Days[*at - 1]) +
                                 ".\r\nEach source must hold one contract, oldest quote first.");
    }

    std::vector<Stretch> stretches(sources.size());
    std::vector<RollRow> rolls;
    std::optional<Date> previousRoll;
    for (std::size_t k = 0; k + 1 < sources.size(); ++k) {
        const ContinuousSource& earlier = sources[k];
        const ContinuousSource& later = sources[k + 1];
        const Date earlierLast = earlier.Days.back();
        if (!(earlierLast < later.Days.back()))
            return refusedSplice(earlier.FileName + " and " + later.FileName + " both end on " +
                                 formatDate(earlierLast) +
                                 ": they are not consecutive contracts of one market.");
        if (earlierLast < later.Days.front())
            return refusedSplice("The contracts do not overlap: " + earlier.FileName +
                                 " ends on " + formatDate(earlierLast) + " and " +
                                 later.FileName + " starts on " + formatDate(later.Days.front()) +
                                 ", so there is no day to roll on.");
        // The later contract must have a quote on the earlier one's last day, which makes that day
        // a shared one. The search relies on the order checked above.
        if (!std::binary_search(later.Days.begin(), later.Days.end(), earlierLast))
            return refusedSplice(later.FileName + " has no quote on " + formatDate(earlierLast) +
                                 ", the last day of " + earlier.FileName +
                                 ": the files do not continue one another (are they of two "
                                 "markets?).");
        const std::vector<SharedDay> shared = sharedDays(earlier, later, previousRoll);
        if (shared.empty())
            return refusedSplice(earlier.FileName + " would be in use on no day: the roll to it "
                                 "on " + formatDate(*previousRoll) +
                                 " comes after its last quote.");
        const auto [position, decision] = rollPosition(earlier, later, shared, options.Roll);
        const SharedDay& day = shared[position];
        // The roll day belongs to the later contract, as End is exclusive. If it is record 40 of
        // the earlier source and record 12 of the later, the earlier one is used up to record 39
        // and the later from 12, so no day is written twice.
        stretches[k].End = day.Earlier;
        stretches[k + 1].Begin = day.Later;
        previousRoll = earlier.Days[day.Earlier];
        RollRow row;
        row.Date = formatDate(earlier.Days[day.Earlier]);
        row.From = nameOnly(earlier.FileName);
        row.To = nameOnly(later.FileName);
        row.FromClose = earlier.Quotes[day.Earlier].Close;
        row.ToClose = later.Quotes[day.Later].Close;
        // Positive when the later contract closes higher. Added to the older prices it brings the
        // two closes level: 102 - 100 = 2, and 100 + 2 = 102.
        row.Gap = row.ToClose - row.FromClose;
        row.DecidedBy = decision;
        rolls.push_back(row);
    }
    stretches.back().End = sources.back().Quotes.size();

    // The adjustment of each contract gathers the rolls after it, the latest first, so that a
    // refusal names the latest roll whose adjustment takes an older price to zero or below.
    ContinuousSeries series;
    series.Rolls = rolls;
    std::vector<std::vector<QuoteRecord>> written(sources.size());
    // Starts at the last contract but one and goes back, so the newest contract stays at offset 0
    // and factor 1. Gaps of 2 and then -0.5 give the middle of three contracts -0.5 and the oldest
    // -0.5 + 2 = 1.5; ratios multiply in the same way.
    for (std::size_t k = sources.size() - 1; k-- > 0;) {
        stretches[k].Offset = stretches[k + 1].Offset;
        stretches[k].Factor = stretches[k + 1].Factor;
        if (options.Adjust == Adjustment::Difference)
            stretches[k].Offset += rolls[k].Gap;
        else if (options.Adjust == Adjustment::Ratio)
            stretches[k].Factor *= rolls[k].ToClose / rolls[k].FromClose;
    }
    for (std::size_t k = sources.size(); k-- > 0;) {
        const Stretch& stretch = stretches[k];
        for (std::size_t i = stretch.Begin; i < stretch.End; ++i) {
            QuoteRecord quote = sources[k].Quotes[i];
            quote.Date = formatDate(sources[k].Days[i]);
            for (double* price : {&quote.Open, &quote.High, &quote.Low, &quote.Close})
                *price = *price * stretch.Factor + stretch.Offset;
            // The quote is turned into its file line and read back, so the series holds the values
            // as the currency format writes them, and a line that the reader would not take is
            // found before anything is written.
            const std::optional<TakenQuote> taken =
                readBackQuoteLine(quoteLine(quote, options.CurrencyFormat), options.CurrencyFormat);
            if (!taken && k < rolls.size()) {
                const RollRow& roll = rolls[k];
                const double lowest = std::min({quote.Open, quote.High, quote.Low, quote.Close});
                return refusedSplice(
                    std::string(options.Adjust == Adjustment::Ratio ? "Back-adjusting by ratio"
                                                                    : "Back-adjusting by difference") +
                    " at the roll from " + roll.From + " to " +
                    roll.To + " on " + roll.Date + " (gap " +
                    numberText(roll.Gap, options.CurrencyFormat) + ") takes the prices of " +
                    nameOnly(sources[k].FileName) + " to zero or below: " +
                    numberText(lowest, options.CurrencyFormat) + " on " + quote.Date +
                    ".\r\nNothing was written. Choose ratio adjustment, which keeps every price "
                    "above zero.");
            }
            // Only the last contract gets here, and its prices are not adjusted, so the cause is a
            // value in the source itself.
            if (!taken)
                return refusedSplice("Invalid field value on " + quote.Date + " in file\r\n" +
                                     sources[k].FileName);
            written[k].push_back(taken->Record);
        }
    }
    // The parts were filled from the latest contract back; joining them by index puts the days in
    // order again.
    for (std::vector<QuoteRecord>& part : written)
        series.Quotes.insert(series.Quotes.end(), part.begin(), part.end());
    return {std::move(series), {}};
}

// Files may be given in any order, because sorting comes after all are read. The first refused
// file ends the run, and the notes on files before it are still returned.
Splice BuildContinuous(const std::vector<std::string>& files, const ContinuousOptions& options)
{
    Splice built;
    std::vector<ContinuousSource> sources;
    for (const std::string& file : files) {
        Reported<std::optional<ContinuousSource>> read =
            ReadContinuousSource(file, options.CurrencyFormat);
        built.Told.append(read.Told);
        if (!read.Value)
            return built;
        sources.push_back(std::move(*read.Value));
    }
    OrderByLastDate(sources);
    Splice spliced = SpliceContinuous(sources, options);
    built.Told.append(spliced.Told);
    built.Value = std::move(spliced.Value);
    return built;
}

Reported<bool> CheckContinuousNames(const std::vector<std::string>& files,
                                    const std::string& destFileText)
{
    // An empty name stands in for the missing source, so that CheckFileNames gives its own answer
    // to it.
    if (files.empty())
        return CheckFileNames("", destFileText);
    for (const std::string& file : files) {
        Reported<bool> checked = CheckFileNames(file, destFileText);
        if (!checked.Value)
            return checked;
    }
    return {true, {}};
}

Reported<bool> WriteContinuous(const ContinuousSeries& series, const std::string& destFileText,
                               const ContinuousOptions& options)
{
    // The whole text is built before writeConvertedQuotes is called. A std::exception from any of
    // these steps ends as a false value with its text.
    try {
        FileReplacement destination(destFileText);
        std::string output;
        std::vector<std::size_t> quoteStarts;
        quoteStarts.reserve(series.Quotes.size());
        for (const QuoteRecord& quote : series.Quotes) {
            // Offset of each line's first character: a first line of 40 characters and its two
            // line-end characters put the second at 42.
            quoteStarts.push_back(output.size());
            output += quoteLine(quote, options.CurrencyFormat);
            output += "\r\n";
        }
        return {true, writeConvertedQuotes(destination, output, quoteStarts,
                                           options.KeepLatestQuotes, destFileText)};
    } catch (const std::exception& failure) {
        return {false, Message{failure.what(), Buttons::OK, Icon::None, ""}};
    }
}

Splice ConvertContinuous(const std::vector<std::string>& files, const std::string& destFileText,
                         const ContinuousOptions& options)
{
    Splice result;
    Reported<bool> checked = CheckContinuousNames(files, destFileText);
    result.Told.append(checked.Told);
    if (!checked.Value)
        return result;
    Splice built = BuildContinuous(files, options);
    result.Told.append(built.Told);
    if (!built.Value)
        return result;
    Reported<bool> written = WriteContinuous(*built.Value, destFileText, options);
    result.Told.append(written.Told);
    // The series is handed back only after the file was written, so a value means both succeeded.
    // It is moved last because WriteContinuous still reads it.
    if (written.Value)
        result.Value = std::move(built.Value);
    return result;
}

std::vector<std::string> rollTableLines(const ContinuousSeries& series,
                                        const ContinuousOptions& options)
{
    std::vector<std::vector<std::string>> cells;
    cells.push_back({"Date", "From", "To", "Gap", "Rule"});
    for (const RollRow& roll : series.Rolls)
        cells.push_back({roll.Date, roll.From, roll.To,
                         numberText(roll.Gap, options.CurrencyFormat),
                         rollDecisionText(roll.DecidedBy, options.Roll)});
    std::vector<std::size_t> widths(5, 0);
    for (const auto& row : cells)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    std::vector<std::string> lines;
    for (const auto& row : cells) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Cells are padded to their column's width: "-0.5" in a gap column of width 5 gets one
            // blank in front. The last column gets no padding, so it adds no blanks at the line's
            // end.
            std::string cell = row[c];
            // The gap stands right-aligned, the texts left-aligned.
            if (c == 3)
                cell.insert(0, widths[c] - cell.size(), ' ');
            else if (c + 1 < row.size())
                cell.append(widths[c] - cell.size(), ' ');
            line += cell;
            if (c + 1 < row.size())
                line += "  ";
        }
        lines.push_back(line);
    }
    return lines;
}
