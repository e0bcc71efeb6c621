#pragma once
// The price bars of the price chart, on screen and on paper: a candlestick or a daily bar a quote
// of the working range, quote i at x = left + i * step, its prices through a price-to-height
// mapping. The two differ only in their measures.
#include "model/basConst.h"
#include "platform/Surface.h"

// The measures of the bars, in twips.
struct PriceBarShape {
    // Where day 0 would stand.
    double left = 0;
    // A candle's shadow, right of the day's x.
    double shadowWidth = 0;
    // Half the width of a candle's body.
    double bodyHalfWidth = 0;
    // Half the width of a daily bar's high-low line; the close tick starts this far left.
    double barHalfWidth = 0;
    // How far the open tick reaches left and the close tick right.
    double tickReach = 0;
    // How far the open tick reaches right, and the close tick beyond its reach.
    double openTickInner = 0;
    double closeTickBeyond = 0;
    // Half the thickness of the open and close ticks.
    double tickHalfThickness = 0;
};

// Candlesticks (a down day's body hollow) or daily bars of quotes 1 to count, in the surface's
// current colour.
template <class Scale>
void DrawPriceBars(const ProgramState& state, Surface& surface, int count, double step,
                   const PriceBarShape& shape, const Scale& y, bool candlesticks)
{
    for (int i = 1; i <= count; ++i) {
        const QuoteRecord& quote = state.Quotes[slot(i)];
        const double x = shape.left + i * step;
        if (candlesticks) {
            const bool down = quote.Open > quote.Close;
            const double bodyTop = down ? quote.Open : quote.Close;
            const double bodyBottom = down ? quote.Close : quote.Open;
            surface.rectangle(x, y(quote.High), x + shape.shadowWidth, y(bodyTop), true);
            surface.rectangle(x, y(quote.Low), x + shape.shadowWidth, y(bodyBottom), true);
            // A down day has a hollow body; an up day and a day that closes where it opened a
            // filled one (of no height then).
            surface.rectangle(x - shape.bodyHalfWidth, y(quote.Open), x + shape.bodyHalfWidth,
                              y(quote.Close), !down);
        } else {
            // The high-low bar; of no width, a filled rectangle shows as a vertical line.
            surface.rectangle(x - shape.barHalfWidth, y(quote.High), x + shape.barHalfWidth,
                              y(quote.Low), true);
            surface.rectangle(x - shape.tickReach, y(quote.Open) + shape.tickHalfThickness,
                              x + shape.openTickInner, y(quote.Open) - shape.tickHalfThickness,
                              true);
            surface.rectangle(x - shape.barHalfWidth, y(quote.Close) + shape.tickHalfThickness,
                              x + shape.tickReach + shape.closeTickBeyond,
                              y(quote.Close) - shape.tickHalfThickness, true);
        }
    }
}
