// The main window's panel redraw: the moving average, ten component cycles, the composite and
// the residual computed and drawn into the four panels, over a full working range of 500
// quotes. The surfaces only keep the current point, so the figure is that of the computation
// and the drawing routines, not of any painting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "analysis/basAnalysis.h"
#include "main/basRefresh.h"
#include "support/TablePanel.h"

namespace {

class NullSurface final : public Surface {
public:
    NullSurface(double width, double height) : m_width(width), m_height(height) {}

    double width() const override { return m_width; }
    double height() const override { return m_height; }
    void clear() override
    {
        m_color = Colors::Black;
        setCurrentPoint(0, 0);
        ++m_operations;
    }
    void setColor(Rgb color) override { m_color = color; }
    Rgb color() const override { return m_color; }
    void point(double x, double y) override { moveTo(x, y); }
    void lineTo(double x, double y) override { moveTo(x, y); }
    void line(double, double, double x2, double y2) override { moveTo(x2, y2); }
    void rectangle(double, double, double x2, double y2, bool) override { moveTo(x2, y2); }
    void setFont(const std::string&, double, bool) override {}
    void print(const std::string&, bool) override { moveTo(0, currentY() + 195); }
    double textWidth(const std::string& text) const override
    {
        return 60.0 * static_cast<double>(text.size());
    }
    double textHeight(const std::string&) const override { return 195; }

    std::size_t operations() const { return m_operations; }

private:
    void moveTo(double x, double y)
    {
        setCurrentPoint(x, y);
        ++m_operations;
    }

    double m_width;
    double m_height;
    Rgb m_color = Colors::Black;
    std::size_t m_operations = 0;
};

// 500 days of a drifting, swinging market and ten active cycles of different periods.
std::unique_ptr<ProgramState> fullState(const std::string& chartType)
{
    auto state = std::make_unique<ProgramState>();
    state->QuoteFileName = "BENCH.Txt";
    state->ChartType = chartType;
    state->MovingAverageIndex = "9";
    state->CurrencyFormat = "####0.00";
    for (int i = 1; i <= MaxQuotes; ++i) {
        QuoteRecord& quote = state->Quotes[static_cast<std::size_t>(i)];
        const double base = 200 + 0.05 * i + 12 * std::sin(i / 17.0) + 5 * std::sin(i / 5.3);
        quote.Date = "01/02/02";
        quote.Open = base;
        quote.Close = base + 1.5 * std::sin(i * 1.7);
        quote.High = std::max(quote.Open, quote.Close) + 1.25;
        quote.Low = std::min(quote.Open, quote.Close) - 1.0;
    }
    state->NumQuotes = MaxQuotes;
    state->TotalQuotes = MaxQuotes;
    for (int row = 1; row <= MaxCycles; ++row) {
        CycleRecord& cycle = state->Cycles[static_cast<std::size_t>(row)];
        cycle.Weight = 10;
        cycle.Period = 8.0 + 7.0 * row;
        cycle.Shift = row % 5;
    }
    return state;
}

void refreshPanels(benchmark::State& bench, const std::string& chartType)
{
    auto state = fullState(chartType);
    NullSurface pic1(15000, 3000);
    NullSurface pic2(15000, 1500);
    NullSurface pic3(15000, 1500);
    NullSurface pic4(15000, 1500);
    // A panel of zeros leaves the state's cycles as they are.
    TablePanel parameters;
    for (auto _ : bench) {
        RefreshMainPanels(*state, parameters, pic1, pic2, pic3, pic4);
        benchmark::DoNotOptimize(state->Residual[MaxQuotes]);
    }
    benchmark::DoNotOptimize(pic1.operations() + pic2.operations() + pic3.operations() +
                             pic4.operations());
}

void BM_RefreshPanels_Candlestick(benchmark::State& bench)
{
    refreshPanels(bench, "Candlestick Chart");
}
BENCHMARK(BM_RefreshPanels_Candlestick)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_RefreshPanels_Line(benchmark::State& bench)
{
    refreshPanels(bench, "Line Chart");
}
BENCHMARK(BM_RefreshPanels_Line)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The three series alone, without any drawing.
void BM_ComputeSeries(benchmark::State& bench)
{
    auto state = fullState("Line Chart");
    state->PriceScaleMax = 260;
    state->PriceScaleMin = 170;
    for (auto _ : bench) {
        computeMovingAverage(*state);
        computeComponentCycles(*state);
        computeResidual(*state);
        benchmark::DoNotOptimize(state->Residual[MaxQuotes]);
    }
}
BENCHMARK(BM_ComputeSeries)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
