/*
 * Draws the forecast chart and prints the forecast page. PlotForecastChart does the drawing for
 * both: past quotes in the left half of the panel and estimates in the right, all through one
 * FittedScale. DrawForecastChart calls it after handling pending events, and PrintForecast calls
 * it on a part of the page, after the captions and lists. A series with a ForecastFailure is
 * refused with that text before anything is drawn.
 */
#include "charts/basForecastChart.h"

#include "analysis/basForecast.h"
#include "charts/FittedScale.h"
#include "charts/basPlot.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"
#include "platform/SurfaceArea.h"

#include <algorithm>

namespace {

// Chart constants, in twips.
constexpr double QuoteBarWidth = 10;
constexpr double OpenTickLength = 80;
constexpr double TickHalfThickness = 15;
// The open tick runs this far past the bar's x, so that tick and bar join without a gap.
constexpr double TickOverlap = 1.5;
constexpr double CloseTickLength = 81.5;
constexpr double ForecastBarWidth = 15;

constexpr Rgb PastQuotesColor = Colors::Blue;
constexpr Rgb ForecastColor = Colors::Red;

// The window's fonts on paper.
const char* const CaptionFont = "MS Sans Serif";
constexpr double CaptionPoints = 9.75;
const char* const ListFont = "Courier New";
// PrintForecast measures its line height in this font and size, and printList prints in them; the
// two must stay the same or the lines won't fit their frame.
constexpr double ListPoints = 8.25;
// The room between a list's frame and its lines.
constexpr double ListPadding = 45;

// A list's frame at `frame` (lengthened to `height`) with its lines in it, black.
void printList(Surface& client, const TwipsRect& frame, double height, double lineHeight,
               const std::vector<std::string>& lines)
{
    // The caption printed before each list left its own colour set.
    client.setColor(Colors::Black);
    client.rectangle(frame.left, frame.top, frame.right(), frame.top + height, false);
    client.setFont(ListFont, ListPoints, false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line i starts at the padding plus i line heights: with lines of 200 twips the third
        // stands 445 below the frame's top.
        client.setCurrentPoint(frame.left + ListPadding,
                               frame.top + ListPadding + static_cast<double>(i) * lineHeight);
        client.print(lines[i], false);
    }
}

void printCaption(Surface& client, const TwipsRect& at, Rgb color, const char* text)
{
    client.setColor(color);
    client.setFont(CaptionFont, CaptionPoints, true);
    client.setCurrentPoint(at.left, at.top);
    client.print(text, false);
}

} // namespace

// Five values in equal steps from top to bottom: 120 and 100 give 120, 115, 110, 105 and 100.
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
    // Where each label starts, as a share of the panel's height, in the order of
    // forecastLabelTexts. There must be as many entries as texts, since the loop counts the texts.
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
    // Tested before DoEvents, so a failed forecast is reported without handling events first.
    // PlotForecastChart repeats the test because PrintForecast calls it directly.
    if (!series.ForecastFailure.empty())
        throw RuntimeError(series.ForecastFailure);
    DoEvents();
    PlotForecastChart(state, series, panel);
}

void PlotForecastChart(const ProgramState& state, const ChartSeries& series, Surface& panel)
{
    if (!series.ForecastFailure.empty())
        throw RuntimeError(series.ForecastFailure);
    const int count = state.NumQuotes;
    // Built before the panel is cleared: when top equals bottom this throws and the panel keeps
    // its old picture.
    const FittedScale y(series.ForecastBottom, series.ForecastTop, panel.height());

    ClearChartPanel(state, panel);
    // A range too wide to draw, or an estimate beyond what a double holds, leaves the panel
    // cleared with its grid.
    const double top = series.ForecastTop;
    const double bottom = series.ForecastBottom;
    const double dailyRange = series.ForecastDailyRange;
    y.requireFinite();
    // These are the sums the labels use; 3 * top can overflow even where top itself is finite.
    requireFinite({dailyRange, (3 * top + bottom) / 4, (top + bottom) / 2, (top + 3 * bottom) / 4});
    // All bars are checked before the first is drawn, so an overflow can't leave a half-drawn
    // chart.
    for (int k = 1; k <= ForecastDays; ++k) {
        const double value = series.ForecastValues[slot(k)];
        requireFinite({y(value + dailyRange / 2), y(value - dailyRange / 2)});
    }
    DrawForecastLabels(state, panel, top, bottom);

    const double half = panel.width() / 2;
    panel.setColor(PastQuotesColor);
    for (int j = 1; j <= ForecastDays; ++j) {
        // Runs over the last ForecastDays quotes, ending with quote number count, so count must be
        // at least ForecastDays.
        const QuoteRecord& quote = state.Quotes[slot(count - ForecastDays + j)];
        // On a panel 6000 twips wide the last past quote stands at 3000, and the first estimate
        // one step to its right.
        const double x = j * half / ForecastDays;
        panel.rectangle(x, y(quote.High), x + QuoteBarWidth, y(quote.Low), true);
        panel.rectangle(x - OpenTickLength, y(quote.Open) + TickHalfThickness, x + TickOverlap,
                        y(quote.Open) - TickHalfThickness, true);
        panel.rectangle(x, y(quote.Close) + TickHalfThickness, x + CloseTickLength,
                        y(quote.Close) - TickHalfThickness, true);
    }

    panel.setColor(ForecastColor);
    for (int k = 1; k <= ForecastDays; ++k) {
        // An estimate of 110 with a daily range of 4 gives a bar from 112 down to 108 and a tick
        // at 110.
        const double value = series.ForecastValues[slot(k)];
        const double x = k * half / ForecastDays + half;
        // A bar as tall as the largest daily range, centred on the estimate.
        panel.rectangle(x, y(value + dailyRange / 2), x + ForecastBarWidth,
                        y(value - dailyRange / 2), true);
        panel.rectangle(x, y(value) + TickHalfThickness, x + CloseTickLength,
                        y(value) - TickHalfThickness, true);
    }
}

void PrintForecast(Surface& printer, const ProgramState& state, const ChartSeries& series,
                   const std::string& caption, const std::vector<std::string>& previous,
                   const std::vector<std::string>& estimated)
{
    namespace L = ForecastWindowLayout;
    if (!series.ForecastFailure.empty())
        throw RuntimeError(series.ForecastFailure);

    // The window's caption heads the page, above the window's left edge, a line below the top
    // and a line above the window.
    printer.setFont("Arial", 10, true);
    // textHeight measures in the font set just before. With a height of 230 the caption starts at
    // 230 and the window at 690.
    const double headingLine = printer.textHeight(caption);
    const double top = 3 * headingLine;

    // The lists hold all their lines; the second caption and list move down by what the first
    // list grew.
    printer.setFont(ListFont, ListPoints, false);
    const double lineHeight = printer.textHeight("0");
    const auto listHeight = [&](const TwipsRect& list, std::size_t lines) {
        // A list never gets shorter than its frame in the window: 40 lines of 200 twips need 8090,
        // while a few lines keep the window's height.
        return std::max(list.height, static_cast<double>(lines) * lineHeight + 2 * ListPadding);
    };
    const double list1Height = listHeight(L::List1, previous.size());
    const double list2Height = listHeight(L::List2, estimated.size());
    // Zero when the first list fits its frame, never negative.
    const double moved = list1Height - L::List1.height;
    const double height =
        std::max(L::Pic1.bottom(), L::List2.top + moved + list2Height) + ListPadding;

    // Made smaller only when the page is too small for the window.
    const double scale =
        std::min({1.0, printer.width() / L::ClientWidth, (printer.height() - top) / height});
    const double left = std::max(0.0, (printer.width() - L::ClientWidth * scale) / 2);
    // From here on the window's own coordinates serve unchanged; the area places and scales them
    // on the page.
    SurfaceArea client(printer, left, top, L::ClientWidth, height, scale);

    // The heading goes straight to the printer, outside the scaled area, so it keeps its size on a
    // small page. The font is set again because measuring the lists changed it.
    printer.setColor(Colors::Black);
    printer.setFont("Arial", 10, true);
    printer.setCurrentPoint(left, headingLine);
    printer.print(caption, false);

    printCaption(client, L::Label1, Colors::Blue, PreviousClosesCaption);
    printList(client, L::List1, list1Height, lineHeight, previous);
    TwipsRect label2 = L::Label2;
    label2.top += moved;
    TwipsRect list2 = L::List2;
    list2.top += moved;
    printCaption(client, label2, Colors::Red, EstimatedValuesCaption);
    printList(client, list2, list2Height, lineHeight, estimated);

    // The chart last: a failure to draw it leaves the lists printed.
    client.setColor(Colors::Black);
    client.rectangle(L::Pic1.left, L::Pic1.top, L::Pic1.right(), L::Pic1.bottom(), false);
    // An area within the area, with its origin at the picture's corner, lets PlotForecastChart
    // work from the panel's width and height as it does for the window.
    SurfaceArea chart(client, L::Pic1.left, L::Pic1.top, L::Pic1.width, L::Pic1.height);
    PlotForecastChart(state, series, chart);
    printer.endDoc();
}
