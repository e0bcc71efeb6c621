#include "markets/basMarkets.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>

#include "analysis/basAnalysis.h"
#include "analysis/basForecast.h"
#include "analysis/basScan.h"
#include "model/basQuotes.h"
#include "platform/Dates.h"
#include "platform/Files.h"
#include "platform/Parallel.h"
#include "walkforward/basWalkForward.h"

namespace {
namespace fs = std::filesystem;

__attribute__((format(printf, 1, 2))) std::string formatted(const char* pattern, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

constexpr std::size_t at(int i)
{
    return static_cast<std::size_t>(i);
}

// The composite of the scan's cycles on day i of the series (day 1 the first quote): the sum of
// their fitted sines A sin(i w + t), each with its own amplitude and phase.
double composite(const std::vector<ScanPeak>& peaks, int day)
{
    double sum = 0;
    for (const ScanPeak& peak : peaks) {
        const double w = 2 * M_PI / peak.Period;
        sum += peak.Amplitude * std::sin(day * w + peak.Phase);
    }
    return sum;
}

// The first peak and trough of the composite on the MarketTurnDays trading days after the last
// quote (day n): a day above the one before it and not below the one after it is a peak, a day
// below the one before it and not above the one after it a trough. The dates are the forecast's
// (the weekdays after the last quote's date); none when that date is no date.
void placeTurns(MarketRow& row, const std::vector<ScanPeak>& peaks, int n)
{
    const std::optional<Date> last = parseDate(row.LastDate);
    if (!last || peaks.empty())
        return;
    const std::vector<Date> dates = forecastDates(*last);
    std::vector<double> value(at(MarketTurnDays + 2));
    for (int k = 0; k <= MarketTurnDays + 1; ++k)
        value[at(k)] = composite(peaks, n + k);
    for (int k = 1; k <= MarketTurnDays && k <= static_cast<int>(dates.size()); ++k) {
        const double before = value[at(k - 1)], here = value[at(k)], after = value[at(k + 1)];
        if (row.NextPeak.empty() && here > before && here >= after)
            row.NextPeak = formatDate(dates[at(k - 1)]);
        if (row.NextTrough.empty() && here < before && here <= after)
            row.NextTrough = formatDate(dates[at(k - 1)]);
    }
}

// The hit rate of the scan method's composite against the closes, by the walk-forward test with
// no surrogates on the quotes given (the file's last MarketWalkQuotes at most), from origins a
// horizon apart: the hit rate and the exact binomial p-value are those of the same origins. A
// file too short for MarketWalkLeastOrigins of them with a projection has none.
void walkForward(MarketRow& row, std::span<const QuoteRecord> quotes, int movingAverageLength)
{
    WalkSettings settings;
    settings.Method = WalkMethod::Scan;
    settings.Horizon = MarketWalkHorizon;
    settings.MovingAverageLength = movingAverageLength;
    settings.Surrogates = 0;
    settings.OriginStep = MarketWalkHorizon;
    if (!walkForwardProblem(static_cast<int>(quotes.size()), settings).empty())
        return;
    const Reported<WalkForwardResult> run = RunWalkForward(quotes, settings);
    const WalkForwardResult& result = run.Value;
    if (!result.Complete)
        return;
    const WalkScore& score = result.Scores[static_cast<std::size_t>(WalkProjection::Composite)]
                                          [static_cast<std::size_t>(WalkTarget::Close)];
    // Origins a horizon apart are each spaced from the one before: the two counts agree.
    if (score.SpacedOrigins < MarketWalkLeastOrigins)
        return;
    row.HitRateComputed = true;
    row.HitRate = score.HitRate;
    row.HitRateP = score.BinomialP;
}

std::string percentOf(double share)
{
    return formatted("%.1f%%", 100 * share);
}

std::string pValueText(double p)
{
    return p < 0.001 ? std::string("<0.1%") : formatted("%.1f%%", 100 * p);
}

// Whether a heading's column holds numbers, right-aligned in the printed table.
bool rightAligned(std::size_t column)
{
    // File, the two dates, the turns, the regime and the note are left-aligned.
    return column == 3 || (column >= 4 && column < 13) || column == 16 || column == 17;
}

// Appends a field to a CSV text, quoted where it holds a separator, a quote or a line end.
void appendCsvField(std::string& csv, const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        csv += field;
        return;
    }
    csv += '"';
    for (const char c : field) {
        if (c == '"')
            csv += '"';
        csv += c;
    }
    csv += '"';
}

// How far period p counts a cycle of `period` as near it.
bool near(int period, int p)
{
    const double tolerance = std::max(1.0, MarketNearFraction * p);
    return std::abs(period - p) <= tolerance + 1e-9;
}

} // namespace

Reported<std::vector<std::string>> marketFiles(const std::string& folder)
{
    Reported<std::vector<std::string>> found;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        found.Told.add(ErrorDescription("Path not found: " + folder));
        return found;
    }
    bool opened = false;
    const std::vector<std::string> names = listMatchingFiles(folder, "*.Txt", &opened);
    if (!opened) {
        found.Told.add(ErrorDescription("Permission denied: " + folder));
        return found;
    }
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    found.Value.reserve(names.size());
    for (const std::string& name : names)
        found.Value.push_back(prefix + name);
    return found;
}

MarketRow scanMarketFile(const std::string& path, const MarketSettings& settings)
{
    MarketRow row;
    row.Path = path;
    row.File = fs::path(path).filename().string();
    try {
        Reported<QuoteHistory> read = ReadQuoteHistory(
            path, settings.CurrencyFormat, settings.WholeFile ? MaxHistoryQuotes : MaxQuotes);
        const std::vector<QuoteRecord>& quotes = read.Value.Quotes;
        if (quotes.empty()) {
            row.Problem =
                read.Told.empty() ? std::string("Path/File access error") : read.Told[0].Text;
            return row;
        }
        row.Quotes = static_cast<int>(quotes.size());
        row.FirstDate = quotes.front().Date;
        row.LastDate = quotes.back().Date;
        const std::vector<double> closes = closesOf(quotes);

        const CycleScan scan = scanCloses(closes, settings.MovingAverageLength);
        std::vector<ScanPeak> strongest;
        for (const ScanPeak& peak : scan.Peaks)
            if (peak.Significant && strongest.size() < 3)
                strongest.push_back(peak);
        for (const ScanPeak& peak : strongest)
            row.Cycles.push_back({peak.Period, peak.Amplitude, peak.FalseAlarm});
        if (!scan.Message.empty())
            row.Problem = scan.Message;
        else if (strongest.empty())
            row.Problem = MarketNoCycleMessage;
        placeTurns(row, strongest, row.Quotes);

        // The verdict comes from the variance ratios alone; the Hurst exponent, which the table
        // does not show, is left out.
        const RegimeCheck regime = checkRegimeVerdict(closes);
        row.RegimeComputed = regime.Computed;
        row.Regime = regime.Verdict;

        const std::size_t walked = std::min<std::size_t>(quotes.size(), MarketWalkQuotes);
        walkForward(row, std::span<const QuoteRecord>(quotes).last(walked),
                    settings.MovingAverageLength);
    } catch (const std::exception& failure) {
        row.Problem = failure.what();
    }
    return row;
}

MarketScan ScanMarkets(const std::vector<std::string>& paths, const MarketSettings& settings,
                       std::atomic<int>* done, const std::atomic<bool>* cancel,
                       const std::function<void(std::size_t, const MarketRow&)>& rowDone)
{
    MarketScan result;
    result.Files = static_cast<int>(paths.size());
    std::vector<std::optional<MarketRow>> rows(paths.size());
    std::mutex lock;
    const bool finished = parallelFor(
        paths.size(),
        [&](std::size_t i) {
            MarketRow row = scanMarketFile(paths[i], settings);
            const std::lock_guard<std::mutex> guard(lock);
            rows[i] = std::move(row);
            if (rowDone)
                rowDone(i, *rows[i]);
            if (done != nullptr)
                ++*done;
        },
        cancel);
    for (std::optional<MarketRow>& row : rows)
        if (row)
            result.Rows.push_back(std::move(*row));
    result.Complete = finished && result.Rows.size() == paths.size();
    result.MarketsByPeriod = marketsByPeriod(result.Rows);
    result.SharedPeriods = sharedPeriods(result.Rows, result.MarketsByPeriod);
    return result;
}

std::vector<int> marketsByPeriod(const std::vector<MarketRow>& rows)
{
    std::vector<int> counts(at(ScanLongestPeriod - ScanShortestPeriod + 1), 0);
    for (const MarketRow& row : rows)
        for (int p = ScanShortestPeriod; p <= ScanLongestPeriod; ++p)
            if (std::any_of(row.Cycles.begin(), row.Cycles.end(),
                            [&](const MarketCycle& cycle) { return near(cycle.Period, p); }))
                ++counts[at(p - ScanShortestPeriod)];
    return counts;
}

std::vector<int> sharedPeriods(const std::vector<MarketRow>& rows, const std::vector<int>& byPeriod)
{
    // How far the cycles a period counts lie from it, to choose among periods held by as many.
    const auto distance = [&](int p) {
        double sum = 0;
        for (const MarketRow& row : rows) {
            double nearest = -1;
            for (const MarketCycle& cycle : row.Cycles)
                if (near(cycle.Period, p) && (nearest < 0 || std::abs(cycle.Period - p) < nearest))
                    nearest = std::abs(cycle.Period - p);
            if (nearest >= 0)
                sum += nearest;
        }
        return sum;
    };
    std::vector<int> shared;
    const int count = static_cast<int>(byPeriod.size());
    for (int i = 0; i < count;) {
        if (byPeriod[at(i)] < MarketSharedMarkets) {
            ++i;
            continue;
        }
        int best = i;
        int j = i;
        for (; j < count && byPeriod[at(j)] >= MarketSharedMarkets; ++j)
            if (byPeriod[at(j)] > byPeriod[at(best)] ||
                (byPeriod[at(j)] == byPeriod[at(best)] &&
                 distance(j + ScanShortestPeriod) < distance(best + ScanShortestPeriod)))
                best = j;
        shared.push_back(best + ScanShortestPeriod);
        i = j;
    }
    return shared;
}

namespace {
// The rows in the order of sortedByStrength, pointed to rather than copied.
std::vector<const MarketRow*> strengthOrder(const std::vector<MarketRow>& rows)
{
    std::vector<const MarketRow*> order;
    order.reserve(rows.size());
    for (const MarketRow& row : rows)
        order.push_back(&row);
    std::stable_sort(order.begin(), order.end(), [](const MarketRow* a, const MarketRow* b) {
        const bool aScanned = a->Problem.empty(), bScanned = b->Problem.empty();
        if (aScanned != bScanned)
            return aScanned;
        return aScanned && a->strength() > b->strength();
    });
    return order;
}
} // namespace

std::vector<MarketRow> sortedByStrength(const std::vector<MarketRow>& rows)
{
    std::vector<MarketRow> sorted;
    sorted.reserve(rows.size());
    for (const MarketRow* row : strengthOrder(rows))
        sorted.push_back(*row);
    return sorted;
}

std::vector<std::string> marketHeadings()
{
    return {"File",        "First date",    "Last date",     "Quotes",      "Cycle 1",
            "Amplitude 1", "False alarm 1", "Cycle 2",       "Amplitude 2", "False alarm 2",
            "Cycle 3",     "Amplitude 3",   "False alarm 3", "Next peak",   "Next trough",
            "Regime",      "Hit rate",      "Hit rate p",    "Note"};
}

std::vector<std::string> marketFields(const MarketRow& row)
{
    std::vector<std::string> fields = {row.File, row.FirstDate, row.LastDate,
                                       row.Quotes > 0 ? std::to_string(row.Quotes) : ""};
    for (std::size_t k = 0; k < 3; ++k) {
        if (k < row.Cycles.size()) {
            ScanPeak peak;
            peak.Period = row.Cycles[k].Period;
            peak.Amplitude = row.Cycles[k].Amplitude;
            peak.FalseAlarm = row.Cycles[k].FalseAlarm;
            const auto listed = scanListFields(peak);
            fields.push_back(listed[0]);
            fields.push_back(listed[1]);
            fields.push_back(listed[4]);
        } else {
            fields.insert(fields.end(), 3, "");
        }
    }
    fields.push_back(row.NextPeak);
    fields.push_back(row.NextTrough);
    fields.push_back(row.RegimeComputed ? regimeName(row.Regime) : "");
    fields.push_back(row.HitRateComputed ? percentOf(row.HitRate) : "");
    fields.push_back(row.HitRateComputed ? pValueText(row.HitRateP) : "");
    fields.push_back(row.Problem);
    return fields;
}

MarketTable marketTable(const std::vector<MarketRow>& rows)
{
    const std::vector<const MarketRow*> order = strengthOrder(rows);
    MarketTable table(order.size() + 1);
    table.front() = marketHeadings();
    // A thousand rows' figures are written on the cores.
    parallelFor(order.size(), [&](std::size_t i) { table[i + 1] = marketFields(*order[i]); });
    return table;
}

std::vector<std::string> marketTableLines(const std::vector<MarketRow>& rows)
{
    return marketTableLines(marketTable(rows));
}

std::vector<std::string> marketTableLines(const MarketTable& table)
{
    const std::size_t columns = table.front().size();
    std::vector<std::size_t> width(columns, 0);
    for (const auto& line : table)
        for (std::size_t c = 0; c < columns; ++c)
            width[c] = std::max(width[c], line[c].size());
    std::vector<std::string> lines;
    lines.reserve(table.size());
    for (const auto& line : table) {
        std::string text;
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0)
                text += "  ";
            const std::size_t pad = width[c] - line[c].size();
            if (c + 1 == columns) {
                text += line[c];
            } else if (rightAligned(c)) {
                text.append(pad, ' ');
                text += line[c];
            } else {
                text += line[c];
                text.append(pad, ' ');
            }
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

std::string marketCsv(const MarketScan& scan)
{
    return marketCsv(marketTable(scan.Rows));
}

std::string marketCsv(const MarketTable& table)
{
    std::string csv;
    for (const std::vector<std::string>& fields : table) {
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (c > 0)
                csv += ',';
            appendCsvField(csv, fields[c]);
        }
        csv += '\n';
    }
    return csv;
}

std::vector<std::string> marketSummaryLines(const MarketScan& scan)
{
    std::vector<std::string> lines;
    const int rows = static_cast<int>(scan.Rows.size());
    int read = 0, withCycle = 0;
    for (const MarketRow& row : scan.Rows) {
        read += row.Quotes > 0 ? 1 : 0;
        withCycle += row.Problem.empty() ? 1 : 0;
    }
    lines.push_back(formatted("%d of %d files done: %d read, %d with a significant cycle.", rows,
                              scan.Files, read, withCycle));
    if (!scan.Complete)
        lines.push_back(formatted("Incomplete: the scan was cancelled after %d of %d files.", rows,
                                  scan.Files));
    if (scan.SharedPeriods.empty()) {
        lines.push_back(
            formatted("No period is shared by %d markets or more.", MarketSharedMarkets));
        return lines;
    }
    std::string shared = formatted("Periods shared by at least %d markets:", MarketSharedMarkets);
    for (std::size_t i = 0; i < scan.SharedPeriods.size(); ++i) {
        const int p = scan.SharedPeriods[i];
        const int markets = scan.MarketsByPeriod.at(at(p - ScanShortestPeriod));
        shared += formatted("%s %d days (%d markets)", i == 0 ? "" : ",", p, markets);
    }
    lines.push_back(shared + ".");
    return lines;
}
