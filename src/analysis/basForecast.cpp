#include "analysis/basForecast.h"

#include <cmath>

#include "charts/FittedScale.h"
#include "charts/basPlot.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace {

// The turns the forecast has always been computed with, to the program's digits.
constexpr double TwoPi = 6.28318530717958;
constexpr double FourPi = 12.56637061435916;

// Every active cycle swings this many price units either way in the estimate.
constexpr double ForecastAmplitude = 4;

// Chart constants, in twips.
constexpr double QuoteBarWidth = 10;
constexpr double OpenTickLength = 80;
constexpr double TickHalfThickness = 15;
constexpr double TickOverlap = 1.5;
constexpr double CloseTickLength = 81.5;
constexpr double ForecastBarWidth = 15;

constexpr Rgb PastQuotesColor = Colors::Blue;
constexpr Rgb ForecastColor = Colors::Red;

std::size_t slot(int i)
{
    return static_cast<std::size_t>(i);
}

bool isActive(const CycleRecord& cycle)
{
    return cycle.Weight != 0 && cycle.Period != 0;
}

// The chart and the lists reach back 24 quotes before the last one.
void requireForecastRange(const ProgramState& state)
{
    if (state.NumQuotes < ForecastDays)
        throw RuntimeError(ForecastTooFewQuotesMessage);
    if (state.NumQuotes > MaxQuotes)
        throw RuntimeError("Subscript out of range");
}

struct PriceRange {
    double top;
    double bottom;
};

// The highs and lows of the last 25 quotes, widened by 2% each way and then made symmetric about
// the last close with the larger of the two half-widths.
PriceRange chartRange(const ProgramState& state)
{
    const int count = state.NumQuotes;
    double top = -99999;
    double bottom = 99999;
    for (int i = count - (ForecastDays - 1); i <= count; ++i) {
        const QuoteRecord& quote = state.Quotes[slot(i)];
        if (quote.High > top)
            top = quote.High;
        if (quote.Low < bottom)
            bottom = quote.Low;
    }
    top = top * 1.02;
    bottom = bottom * 0.98;
    const double close = state.Quotes[slot(count)].Close;
    const double above = top - close;
    const double below = close - bottom;
    if (below >= above)
        top = 2 * close - bottom;
    else
        bottom = 2 * close - top;
    return {top, bottom};
}

// The largest High - Low of the whole working range.
double largestDailyRange(const ProgramState& state)
{
    double largest = 0;
    for (int i = 1; i <= state.NumQuotes; ++i) {
        const QuoteRecord& quote = state.Quotes[slot(i)];
        if (quote.High - quote.Low > largest)
            largest = quote.High - quote.Low;
    }
    return largest;
}

// "mm/dd/yy" of a quote's date; a text that is no date stands as it is.
std::string quoteDateText(const QuoteRecord& quote)
{
    const std::optional<Date> date = parseDate(quote.Date);
    return date ? formatDate(*date) : quote.Date;
}

std::string numberColumn(int number)
{
    const std::string digits = std::to_string(number);
    return digits.size() == 1 ? " " + digits : digits;
}

} // namespace

bool forecastPossible(const ProgramState& state, std::string& message)
{
    if (state.NumQuotes >= ForecastDays)
        return true;
    message = ForecastTooFewQuotesMessage;
    return false;
}

std::string forecastCaption(const ProgramState& state)
{
    return "ONX Forecast - [" + state.QuoteFileName + "]";
}

void ComputeForecast(ProgramState& state)
{
    const int count = state.NumQuotes;
    if (count < 1 || count > MaxQuotes)
        throw RuntimeError("Subscript out of range");
    const double close = state.Quotes[slot(count)].Close;
    for (int k = 1; k <= ForecastDays; ++k)
        state.ForecastValues[slot(k)] = 0;
    for (int row = 1; row <= MaxCycles; ++row) {
        const CycleRecord& cycle = state.Cycles[slot(row)];
        if (!isActive(cycle))
            continue;
        const double omega = TwoPi / cycle.Period;
        const double phase = cycle.Shift * FourPi / count;
        for (int k = 1; k <= ForecastDays; ++k)
            state.ForecastValues[slot(k)] +=
                ForecastAmplitude * std::sin(phase + (count + k) * omega);
    }
    for (int k = 1; k <= ForecastDays; ++k)
        state.ForecastValues[slot(k)] += close;
}

std::vector<Date> forecastDates(const Date& lastQuoteDate)
{
    constexpr int Sunday = 1;
    constexpr int Saturday = 7;
    std::vector<Date> dates;
    dates.reserve(ForecastDays);
    Date day = lastQuoteDate;
    for (int k = 1; k <= ForecastDays; ++k) {
        day = addDays(day, 1);
        if (dayOfWeek(day) == Saturday)
            day = addDays(day, 2);
        if (dayOfWeek(day) == Sunday)
            day = addDays(day, 1);
        dates.push_back(day);
    }
    return dates;
}

std::string forecastListLine(int number, const Date& date, double value)
{
    return numberColumn(number) + "  " + formatDate(date) + " " + formatNumber(value, "###.####");
}

std::vector<std::string> forecastLabelTexts(double top, double bottom)
{
    const double values[] = {top, (3 * top + bottom) / 4, (top + bottom) / 2,
                             (top + 3 * bottom) / 4, bottom};
    std::vector<std::string> texts;
    for (const double value : values)
        texts.push_back(formatNumber(value, " ##.###"));
    return texts;
}

void DrawForecastLabels(ProgramState& /*state*/, Surface& panel, double top, double bottom)
{
    static constexpr double Heights[] = {0, 0.235, 0.485, 0.74, 0.97};
    const double height = panel.height();
    const std::vector<std::string> texts = forecastLabelTexts(top, bottom);
    panel.setColor(Colors::Black);
    panel.setFont("Arial", 8, true);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        panel.setCurrentPoint(0, Heights[i] * height);
        panel.print(texts[i]);
    }
}

void DrawForecastChart(ProgramState& state, Surface& panel)
{
    requireForecastRange(state);
    const int count = state.NumQuotes;
    const double dailyRange = largestDailyRange(state);
    const PriceRange range = chartRange(state);
    // A range without height fails here, before the panel is touched.
    const FittedScale y(range.bottom, range.top, panel.height());

    DoEvents();
    ClearChartPanel(state, panel);
    // A range too wide to draw leaves the panel cleared with its grid.
    y.requireFinite();
    requireFinite({dailyRange, (3 * range.top + range.bottom) / 4, (range.top + range.bottom) / 2,
                   (range.top + 3 * range.bottom) / 4});
    DrawForecastLabels(state, panel, range.top, range.bottom);

    const double half = panel.width() / 2;
    panel.setColor(PastQuotesColor);
    for (int j = 1; j <= ForecastDays; ++j) {
        const QuoteRecord& quote = state.Quotes[slot(count - ForecastDays + j)];
        const double x = j * half / ForecastDays;
        panel.rectangle(x, y(quote.High), x + QuoteBarWidth, y(quote.Low), true);
        panel.rectangle(x - OpenTickLength, y(quote.Open) + TickHalfThickness, x + TickOverlap,
                        y(quote.Open) - TickHalfThickness, true);
        panel.rectangle(x, y(quote.Close) + TickHalfThickness, x + CloseTickLength,
                        y(quote.Close) - TickHalfThickness, true);
    }

    ComputeForecast(state);
    // An estimate beyond what a double holds leaves the panel cleared with its grid, not half
    // drawn.
    for (int k = 1; k <= ForecastDays; ++k) {
        const double value = state.ForecastValues[slot(k)];
        if (!std::isfinite(y(value + dailyRange / 2)) ||
            !std::isfinite(y(value - dailyRange / 2))) {
            ClearChartPanel(state, panel);
            throw RuntimeError("Overflow");
        }
    }

    panel.setColor(ForecastColor);
    for (int k = 1; k <= ForecastDays; ++k) {
        const double value = state.ForecastValues[slot(k)];
        const double x = k * half / ForecastDays + half;
        // A bar as tall as the largest daily range, centred on the estimate.
        panel.rectangle(x, y(value + dailyRange / 2), x + ForecastBarWidth,
                        y(value - dailyRange / 2), true);
        panel.rectangle(x, y(value) + TickHalfThickness, x + CloseTickLength,
                        y(value) - TickHalfThickness, true);
    }
}

std::vector<std::string> previousClosesLines(const ProgramState& state)
{
    requireForecastRange(state);
    std::vector<std::string> lines;
    lines.reserve(ForecastDays);
    for (int j = 1; j <= ForecastDays; ++j) {
        const QuoteRecord& quote = state.Quotes[slot(state.NumQuotes - ForecastDays + j)];
        lines.push_back(numberColumn(j) + "  " + quoteDateText(quote) + " " +
                        formatNumber(quote.Close, "###.####"));
    }
    return lines;
}

std::vector<std::string> estimatedValuesLines(const ProgramState& state)
{
    requireForecastRange(state);
    const std::optional<Date> last = parseDate(state.Quotes[slot(state.NumQuotes)].Date);
    if (!last)
        throw RuntimeError("Type mismatch");
    const std::vector<Date> dates = forecastDates(*last);
    std::vector<std::string> lines;
    lines.reserve(ForecastDays);
    for (int k = 1; k <= ForecastDays; ++k)
        lines.push_back(forecastListLine(k, dates[slot(k - 1)], state.ForecastValues[slot(k)]));
    return lines;
}
