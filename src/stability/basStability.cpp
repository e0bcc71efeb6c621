#include "stability/basStability.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>

#include "analysis/basAnalysis.h"
#include "analysis/basExport.h"
#include "platform/Dates.h"
#include "platform/Numbers.h"
#include "platform/Parallel.h"

namespace {
constexpr const char* LineEnd = "\r\n";

__attribute__((format(printf, 1, 2))) std::string formatted(const char* pattern, ...)
{
    char text[400];
    va_list values;
    va_start(values, pattern);
    std::vsnprintf(text, sizeof text, pattern, values);
    va_end(values);
    return text;
}

// The date of a day as the exports write it, or the file's own text when it does not read.
std::string dayDate(std::span<const QuoteRecord> quotes, int day)
{
    if (day < 1 || static_cast<std::size_t>(day) > quotes.size())
        return {};
    const std::string& text = quotes[static_cast<std::size_t>(day - 1)].Date;
    const std::optional<Date> date = parseDate(text);
    return date ? isoDate(*date) : text;
}

void fillRidge(StabilityColumn& column)
{
    const std::vector<ScanPeak>& peaks = column.Peaks; // strongest first
    if (peaks.empty())
        return;
    const auto significant = std::find_if(peaks.begin(), peaks.end(),
                                          [](const ScanPeak& peak) { return peak.Significant; });
    const ScanPeak& ridge = significant != peaks.end() ? *significant : peaks.front();
    column.RidgePeriod = ridge.Period;
    column.RidgeAmplitude = ridge.Amplitude;
    column.RidgeSignificant = ridge.Significant;
}

std::string periodLine(const StabilityPeriod& period, std::span<const QuoteRecord> quotes)
{
    return formatted("%6d days: significant in %d windows (%.0f%%), ending %s to %s", period.Period,
                     period.Windows, 100 * period.Share,
                     dayDate(quotes, period.FirstEndDay).c_str(),
                     dayDate(quotes, period.LastEndDay).c_str());
}
} // namespace

int defaultStabilityWindow(int days)
{
    return std::min(days, std::max(StabilityShortestWindow, days / 2));
}

std::string stabilityWindowProblem(int days, int window)
{
    if (days < StabilityShortestWindow)
        return formatted("The stability map needs at least %d quotes; the range holds %d.",
                         StabilityShortestWindow, days);
    if (window < StabilityShortestWindow)
        return formatted("The window must hold at least %d quotes; %d is too short.",
                         StabilityShortestWindow, window);
    if (window > days)
        return formatted("The window of %d quotes is longer than the %d quotes of the range.",
                         window, days);
    return {};
}

bool stabilityNear(int period, int around)
{
    const double tolerance = std::max(1.0, StabilityPeriodTolerance * around);
    return std::abs(period - around) <= tolerance;
}

void summariseStability(StabilityMap& map)
{
    map.Stable.clear();
    map.Sometimes.clear();
    const int windows = static_cast<int>(map.Columns.size());
    if (windows == 0 || map.LongestPeriod == 0)
        return;
    // For every period, the windows with a significant peak within its tolerance, and those
    // whose peak lies on it exactly, which rank the periods that hold as many windows.
    struct Candidate {
        StabilityPeriod held;
        int exact = 0;
    };
    std::vector<Candidate> candidates;
    for (int period = map.ShortestPeriod; period <= map.LongestPeriod; ++period) {
        Candidate candidate;
        StabilityPeriod& held = candidate.held;
        held.Period = period;
        for (const StabilityColumn& column : map.Columns) {
            bool holds = false;
            bool exact = false;
            for (const ScanPeak& peak : column.Peaks)
                if (peak.Significant && stabilityNear(peak.Period, period)) {
                    holds = true;
                    exact = exact || peak.Period == period;
                }
            if (!holds)
                continue;
            candidate.exact += exact;
            if (held.Windows++ == 0)
                held.FirstEndDay = column.EndDay;
            held.LastEndDay = column.EndDay;
        }
        if (held.Windows > 0) {
            held.Share = static_cast<double>(held.Windows) / windows;
            candidates.push_back(candidate);
        }
    }
    // Most often held first, then most often exactly; a tie goes to the shorter period.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         if (a.held.Windows != b.held.Windows)
                             return a.held.Windows > b.held.Windows;
                         return a.exact > b.exact;
                     });
    std::vector<StabilityPeriod> named;
    for (const Candidate& ranked : candidates) {
        const StabilityPeriod& candidate = ranked.held;
        const bool covered = std::any_of(named.begin(), named.end(), [&](const StabilityPeriod& n) {
            return stabilityNear(candidate.Period, n.Period) ||
                   stabilityNear(n.Period, candidate.Period);
        });
        if (!covered)
            named.push_back(candidate);
    }
    for (const StabilityPeriod& period : named)
        (period.Share >= StabilityStableShare ? map.Stable : map.Sometimes).push_back(period);
    std::sort(
        map.Stable.begin(), map.Stable.end(),
        [](const StabilityPeriod& a, const StabilityPeriod& b) { return a.Period < b.Period; });
}

Reported<StabilityMap> RunStability(std::span<const QuoteRecord> quotes,
                                    const StabilitySettings& settings, std::atomic<int>* done,
                                    const std::atomic<bool>* cancel)
{
    Reported<StabilityMap> result;
    const int days = static_cast<int>(quotes.size());
    const std::string problem = stabilityWindowProblem(days, settings.Window);
    if (!problem.empty()) {
        result.Told.add(problem, Buttons::OK, Icon::Warning, ApplicationTitle);
        return result;
    }
    StabilityMap& map = result.Value;
    map.Days = days;
    map.Window = settings.Window;
    map.ShortestPeriod = ScanShortestPeriod;
    map.LongestPeriod = longestScanPeriod(settings.Window);
    const std::vector<double> closes = closesOf(quotes);
    const std::span<const double> all(closes);
    map.Columns.resize(static_cast<std::size_t>(days - settings.Window + 1));

    const bool finished = parallelFor(
        map.Columns.size(),
        [&](std::size_t i) {
            if (cancel && cancel->load(std::memory_order_relaxed))
                return;
            StabilityColumn& column = map.Columns[i];
            column.EndDay = settings.Window + static_cast<int>(i);
            // Days EndDay - W + 1 .. EndDay are positions i .. i + W - 1.
            CycleScan scan = scanCloses(all.subspan(i, static_cast<std::size_t>(settings.Window)),
                                        settings.MovingAverageLength);
            column.MeanClose = scan.MeanClose;
            column.Message = std::move(scan.Message);
            column.Amplitude.reserve(scan.Spectrum.size());
            for (const ScanPoint& point : scan.Spectrum)
                column.Amplitude.push_back(point.Amplitude);
            for (std::size_t k = 0; k < scan.Peaks.size(); ++k)
                if (k < static_cast<std::size_t>(ScanListedPeaks) || scan.Peaks[k].Significant)
                    column.Peaks.push_back(scan.Peaks[k]);
            fillRidge(column);
            if (done)
                done->fetch_add(1, std::memory_order_relaxed);
        },
        cancel);
    if (!finished || (cancel && cancel->load())) {
        map.Columns.clear();
        return result;
    }
    summariseStability(map);
    map.Complete = true;
    return result;
}

std::string stabilityWindowLine(const StabilityMap& map, std::span<const QuoteRecord> quotes)
{
    return formatted(
        "Cycle scan of a window of %d quotes ending at every day from %s to %s (%d windows over "
        "%d quotes); periods %d to %d days. Stable: significant within %.0f%% of the period (at "
        "least 1 day) in at least %.0f%% of the windows.",
        map.Window, dayDate(quotes, map.Window).c_str(), dayDate(quotes, map.Days).c_str(),
        static_cast<int>(map.Columns.size()), map.Days, map.ShortestPeriod, map.LongestPeriod,
        100 * StabilityPeriodTolerance, 100 * StabilityStableShare);
}

std::vector<std::string> stabilityLines(const StabilityMap& map,
                                        std::span<const QuoteRecord> quotes)
{
    std::vector<std::string> lines{stabilityWindowLine(map, quotes)};
    if (map.Stable.empty())
        lines.emplace_back("Stable: none. No period stayed significant in at least half of the "
                           "windows.");
    else {
        lines.emplace_back("Stable:");
        for (const StabilityPeriod& period : map.Stable)
            lines.push_back(periodLine(period, quotes));
    }
    if (map.Sometimes.empty())
        lines.emplace_back("Significant only some of the time: none.");
    else {
        lines.emplace_back("Significant only some of the time:");
        const std::size_t listed =
            std::min(map.Sometimes.size(), static_cast<std::size_t>(StabilityListedSometimes));
        for (std::size_t i = 0; i < listed; ++i)
            lines.push_back(periodLine(map.Sometimes[i], quotes));
        if (map.Sometimes.size() > listed)
            lines.push_back(formatted("       and %d more, each in fewer windows.",
                                      static_cast<int>(map.Sometimes.size() - listed)));
    }
    return lines;
}

std::string stabilityCsv(const StabilityMap& map, std::span<const QuoteRecord> quotes)
{
    std::string text = "End Day,Date,Ridge Period,Ridge Amplitude,Ridge Significant,"
                       "Significant Periods";
    for (int period = map.ShortestPeriod; period <= map.LongestPeriod; ++period)
        text += ",P" + std::to_string(period);
    text += LineEnd;
    for (const StabilityColumn& column : map.Columns) {
        text += std::to_string(column.EndDay);
        text += ',';
        text += dayDate(quotes, column.EndDay);
        text += ',';
        if (column.RidgePeriod > 0) {
            text += std::to_string(column.RidgePeriod);
            text += ',';
            text += decimalText(column.RidgeAmplitude);
            text += column.RidgeSignificant ? ",yes" : ",no";
        } else
            text += ",,";
        text += ',';
        std::vector<int> significant;
        for (const ScanPeak& peak : column.Peaks)
            if (peak.Significant)
                significant.push_back(peak.Period);
        std::sort(significant.begin(), significant.end());
        for (std::size_t k = 0; k < significant.size(); ++k) {
            if (k > 0)
                text += ' ';
            text += std::to_string(significant[k]);
        }
        for (const double amplitude : column.Amplitude) {
            text += ',';
            text += decimalText(amplitude);
        }
        // A flat window has no spectrum: its cells stay empty.
        if (column.Amplitude.empty())
            for (int period = map.ShortestPeriod; period <= map.LongestPeriod; ++period)
                text += ',';
        text += LineEnd;
    }
    return text;
}
