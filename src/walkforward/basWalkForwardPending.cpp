// Stand-in for the walk-forward computation while it is being written beside the window: it
// carries the interface's shape (a result of the right sizes, the progress and Cancel honoured)
// with projections that merely hold the last close. Removed when the computation arrives.
#include <string>
#include <algorithm>

#include "walkforward/basWalkForward.h"

// The first origin is raised to WalkShortestHistory here exactly as RunWalkForward raises it, so a
// range that passes holds at least one origin. With a first origin of 500 (when that is not below
// the shortest history) and a horizon of 20, 519 quotes are refused and 520 pass. An empty string
// means the test can run.
std::string walkForwardProblem(int days, const WalkSettings& settings)
{
    const int first = std::max(settings.FirstOrigin, WalkShortestHistory);
    if (days < first + settings.Horizon)
        return "The working range of " + std::to_string(days) +
               " quotes is too short for a first origin at day " + std::to_string(first) +
               " and a horizon of " + std::to_string(settings.Horizon) + " days";
    return {};
}

Reported<WalkForwardResult> RunWalkForward(std::span<const QuoteRecord> quotes,
                                           const WalkSettings& settings, std::atomic<int>* done,
                                           const std::atomic<bool>* cancel)
{
    Reported<WalkForwardResult> out;
    const int days = static_cast<int>(quotes.size());
    const std::string problem = walkForwardProblem(days, settings);
    if (!problem.empty()) {
        out.Told.add(WarningMessage(problem));
        return out;
    }
    WalkForwardResult& result = out.Value;
    result.Settings = settings;
    result.Days = days;
    const int h = settings.Horizon;
    // The last origin is the one whose h following days still lie in the range: with 520 quotes, h
    // = 20 and a first origin of 500, t takes the single value 500. Days count from 1, hence
    // quotes[t - 1].
    for (int t = std::max(settings.FirstOrigin, WalkShortestHistory); t <= days - h; ++t) {
        WalkOrigin origin{t, true, {}, {}};
        const double last = quotes[static_cast<std::size_t>(t - 1)].Close;
        origin.Composite.assign(static_cast<std::size_t>(h), last);
        origin.Forecast.assign(static_cast<std::size_t>(h), last);
        result.Origins.push_back(std::move(origin));
    }
    for (auto& rates : result.HitRateByDay)
        rates.assign(static_cast<std::size_t>(h), 0.5);
    result.ChanceLow.assign(static_cast<std::size_t>(h), 0.4);
    result.ChanceHigh.assign(static_cast<std::size_t>(h), 0.6);
    // One step for the quotes and one a surrogate, so `done` ends at Surrogates + 1, the maximum
    // the window gives its bar. A cancel returns before Complete is set, though the origins are
    // already filled in.
    for (int k = 0; k <= settings.Surrogates; ++k) {
        if (cancel != nullptr && cancel->load())
            return out;
        if (done != nullptr)
            ++*done;
    }
    result.Complete = true;
    return out;
}

std::string walkMethodName(WalkMethod method)
{
    switch (method) {
    case WalkMethod::Automate1:
        return "Automate One Cycle";
    case WalkMethod::Automate2:
        return "Automate Two Cycles";
    case WalkMethod::Automate3:
        return "Automate Three Cycles";
    case WalkMethod::Scan:
        return "Cycle Scan";
    }
    return {};
}

std::vector<std::string> walkForwardLines(const WalkForwardResult& result)
{
    return {walkMethodName(result.Settings.Method) + ", horizon " +
                std::to_string(result.Settings.Horizon) + " days",
            std::to_string(result.Origins.size()) + " origins"};
}

// Writes one row an origin, with only the last projected day of each series. `quotes` must be the
// ones the result was run on, since origin.Day indexes them, and both projections must hold at
// least one value for back().
std::string walkForwardCsv(const WalkForwardResult& result, std::span<const QuoteRecord> quotes)
{
    std::string text = "Day,Date,Composite,Forecast\n";
    for (const WalkOrigin& origin : result.Origins)
        text += std::to_string(origin.Day) + "," +
                quotes[static_cast<std::size_t>(origin.Day - 1)].Date + "," +
                std::to_string(origin.Composite.back()) + "," +
                std::to_string(origin.Forecast.back()) + "\n";
    return text;
}
