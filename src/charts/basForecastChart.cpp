#include "charts/basForecastChart.h"

#include "charts/FittedScale.h"
#include "charts/basPlot.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace {

// Chart constants, in twips.
constexpr double QuoteBarWidth = 10;
constexpr double OpenTickLength = 80;
constexpr double TickHalfThickness = 15;
constexpr double TickOverlap = 1.5;
constexpr double CloseTickLength = 81.5;
constexpr double ForecastBarWidth = 15;

constexpr Rgb PastQuotesColor = Colors::Blue;
constexpr Rgb ForecastColor = Colors::Red;

} // namespace

std::vector<std::string> forecastLabelTexts(double top, double bottom)
{
    const double values[] = {top, (3 * top + bottom) / 4, (top + bottom) / 2,
                             (top + 3 * bottom) / 4, bottom};
    std::vector<std::string> texts;
    for (const double value : values)
        texts.push_back(formatNumber(value, " ##.###"));
    return texts;
}

void DrawForecastLabels(const ProgramState& /*state*/, Surface& panel, double top, double bottom)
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

void DrawForecastChart(const ProgramState& state, const ChartSeries& series, Surface& panel)
{
    if (!series.ForecastFailure.empty())
        throw RuntimeError(series.ForecastFailure);
    const int count = state.NumQuotes;
    const FittedScale y(series.ForecastBottom, series.ForecastTop, panel.height());

    DoEvents();
    ClearChartPanel(state, panel);
    // A range too wide to draw, or an estimate beyond what a double holds, leaves the panel
    // cleared with its grid.
    const double top = series.ForecastTop;
    const double bottom = series.ForecastBottom;
    const double dailyRange = series.ForecastDailyRange;
    y.requireFinite();
    requireFinite({dailyRange, (3 * top + bottom) / 4, (top + bottom) / 2, (top + 3 * bottom) / 4});
    for (int k = 1; k <= ForecastDays; ++k) {
        const double value = series.ForecastValues[slot(k)];
        requireFinite({y(value + dailyRange / 2), y(value - dailyRange / 2)});
    }
    DrawForecastLabels(state, panel, top, bottom);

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

    panel.setColor(ForecastColor);
    for (int k = 1; k <= ForecastDays; ++k) {
        const double value = series.ForecastValues[slot(k)];
        const double x = k * half / ForecastDays + half;
        // A bar as tall as the largest daily range, centred on the estimate.
        panel.rectangle(x, y(value + dailyRange / 2), x + ForecastBarWidth,
                        y(value - dailyRange / 2), true);
        panel.rectangle(x, y(value) + TickHalfThickness, x + CloseTickLength,
                        y(value) - TickHalfThickness, true);
    }
}
