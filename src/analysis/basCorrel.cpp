#include "analysis/basCorrel.h"

#include <cmath>

#include "platform/Numbers.h"

namespace {
constexpr const char* LineBreaks = "\r\n\r\n";

// True when the series has the same value on every day 1 to n.
template <typename Table> bool sameOnEveryDay(const Table& series, int n)
{
    for (int i = 2; i <= n; ++i)
        if (series[static_cast<std::size_t>(i)] != series[1])
            return false;
    return true;
}
} // namespace

std::optional<double> correlationCoefficient(const ChartSeries& series)
{
    const int n = series.NumQuotes;
    if (n < 1 || n > MaxQuotes)
        return std::nullopt;

    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int i = 1; i <= n; ++i) {
        const double x = series.Composite[slot(i)];
        const double y = series.MovingAverage[slot(i)];
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += y * x;
    }
    if (sy == 0 || sx == 0)
        return std::nullopt;
    // A series without spread leaves the coefficient without a value; rounding may leave the
    // product under the root a little above or below 0 instead of exactly 0, so the series
    // themselves are looked at.
    if (sameOnEveryDay(series.Composite, n) || sameOnEveryDay(series.MovingAverage, n))
        return std::nullopt;
    const double product = (n * sxx - sx * sx) * (n * syy - sy * sy);
    if (!(product > 0) || !std::isfinite(product))
        return std::nullopt;
    const double r = (n * sxy - sx * sy) / std::sqrt(product);
    if (!std::isfinite(r))
        return std::nullopt;
    return r;
}

std::string correlationMessage(double r)
{
    std::string message = LineBreaks;
    message += "The coefficient of correlation between the     ";
    message += LineBreaks;
    message += "composite cycle and the moving average         ";
    message += LineBreaks;
    message += "of the daily closes is ";
    message += formatNumber(r, "###.##%");
    message += LineBreaks;
    return message;
}

Message CorrelationReport(const ChartSeries& series)
{
    const std::optional<double> r = correlationCoefficient(series);
    if (!r)
        return {InsufficientCorrelationDataMessage, Buttons::OK, Icon::Information,
                InsufficientCorrelationDataTitle};
    return {correlationMessage(*r), Buttons::OK, Icon::Information, CorrelationTitle};
}
