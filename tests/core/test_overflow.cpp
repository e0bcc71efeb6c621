// Prices too large for a chart's scale: nothing that is not a number reaches a surface, no
// "Infinity" or "NaN" label is printed, the routine's trap reports "Overflow" once, and the
// panel is left cleared with its grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/basAnalysis.h"
#include "analysis/basForecast.h"
#include "charts/basForecastChart.h"
#include "charts/basPlot.h"
#include "charts/basPrint.h"
#include "main/basRefresh.h"
#include "model/basQuotes.h"
#include "platform/RuntimeError.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedDialogs.h"
#include "support/TablePanel.h"

namespace {

// 40 ordinary days, `huge` records replacing some of them as the quote file reads them.
std::unique_ptr<ProgramState> stateWith(const std::string& huge, int at)
{
    // The format has to be set before the parse below, which takes it as an argument.
    auto state = std::make_unique<ProgramState>();
    state->CurrencyFormat = "####0.00";
    state->MovingAverageIndex = "3";
    state->ChartType = "Daily Bar Chart";
    state->QuoteFileName = "Huge.Txt";
    std::string text;
    // Days count from 1, and the huge record takes the place of day `at`, so the total stays 40.
    // An `at` outside 1 to 40 would leave ordinary days only.
    for (int i = 1; i <= 40; ++i)
        text += i == at ? huge + "\r\n" : "01/02/02, 10, 12, 9, 11, 10, 10\r\n";
    const int read = parseQuoteText(text, state->CurrencyFormat, state->Quotes);
    // Proves that the huge record was accepted; otherwise a test could pass or fail for want of
    // data and not because of an overflow.
    EXPECT_EQ(read, 40);
    state->NumQuotes = read;
    state->TotalQuotes = read;
    return state;
}

// Fills rows 1 to 3 and leaves row 0 alone. The periods come out as 12, 19 and 26, each with a
// weight of 30.
void activateCycles(ProgramState& state)
{
    for (int row = 1; row <= 3; ++row) {
        state.Cycles[static_cast<std::size_t>(row)].Weight = 30;
        state.Cycles[static_cast<std::size_t>(row)].Period = 5.0 + 7 * row;
    }
}

std::string lower(std::string text)
{
    // std::tolower is defined only for values of an unsigned char and EOF, so a negative char must
    // be converted first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every coordinate is a number and no text spells an infinity or NaN.
void expectOnlyNumbers(const RecordingSurface& surface)
{
    for (const RecordedOp& op : surface.ops) {
        EXPECT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) &&
                    std::isfinite(op.y2))
            << "an operation at " << op.x1 << "," << op.y1 << " - " << op.x2 << "," << op.y2;
        // After lower-casing, "inf" matches "inf" and "Infinity" alike. It would also match an
        // ordinary word that contains these letters, so the helper suits surfaces whose labels
        // have none.
        EXPECT_EQ(lower(op.text).find("inf"), std::string::npos) << op.text;
        EXPECT_EQ(lower(op.text).find("nan"), std::string::npos) << op.text;
    }
}

// What follows the panel's last clear: its grid only (points and lines), no bars and no text.
void expectClearedWithGrid(const RecordingSurface& surface)
{
    // Starts at the size as the mark for "no clear found". The loop does not stop at the first
    // match, so the last clear wins and anything drawn before it is ignored.
    std::size_t last = surface.ops.size();
    for (std::size_t i = 0; i < surface.ops.size(); ++i)
        if (surface.ops[i].kind == OpKind::Clear)
            last = i;
    // ASSERT leaves only this helper, not the calling test, which goes on with its later checks.
    ASSERT_LT(last, surface.ops.size()) << "the panel was not cleared";
    int lines = 0;
    for (std::size_t i = last + 1; i < surface.ops.size(); ++i) {
        const OpKind kind = surface.ops[i].kind;
        EXPECT_TRUE(kind == OpKind::Point || kind == OpKind::LineTo || kind == OpKind::Line ||
                    kind == OpKind::SetColor || kind == OpKind::FilledRectangle)
            << "operation " << static_cast<int>(kind) << " after the grid";
        // The day ticks are the only filled rectangles: thin, at the panel's foot.
        if (kind == OpKind::FilledRectangle) {
            // The corners may come in either order, so the smaller y is taken as the top. On a
            // surface 3000 high it must be 2550 or more.
            EXPECT_GE(std::min(surface.ops[i].y1, surface.ops[i].y2), 0.85 * surface.height());
        }
        lines += kind == OpKind::Line ? 1 : 0;
    }
    EXPECT_GE(lines, 1) << "the middle line of the grid";
}

TEST(Overflow, TheMainPanelsReportItOnceAndStayClearedWithTheirGrid)
{
    struct Case {
        const char* name;
        std::string record;
        bool cycles;
    };
    // 1.7e308 is still a finite double, below the limit of about 1.8e308, so the record is read
    // without trouble and the overflow arises in later arithmetic on it.
    const Case cases[] = {
        {"a high of 1.7e308 without cycles", "01/02/02, 1, 1.7e308, 1, 1, 10, 10", false},
        {"a high of 1.7e308 with active cycles", "01/02/02, 1, 1.7e308, 1, 1, 10, 10", true},
        {"a day whose open, high and close are all 1.7e308",
         "01/02/02, 1.7e308, 1.7e308, 1, 1.7e308, 10, 10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ProgramState> state = stateWith(c.record, 7);
        if (c.cycles)
            activateCycles(*state);
        ScriptedDialogs dialogs;
        RecordingSurface pic1(15000, 3000);
        RecordingSurface pic2(15000, 1500);
        RecordingSurface pic3(15000, 1500);
        RecordingSurface pic4(15000, 1500);
        TablePanel parameters; // a panel of zeros leaves the cycles as they are
        ChartSeries last;
        ShowMessages(RefreshMainPanels(*state, last, parameters, pic1, pic2, pic3, pic4));
        // Compares the whole list of boxes, so a second report fails the test just as a missing
        // one does.
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Overflow"});
        for (const RecordingSurface* panel : {&pic1, &pic2, &pic3, &pic4})
            expectOnlyNumbers(*panel);
        expectClearedWithGrid(pic1);
        // The fourth panel is held to the cleared state only when cycles are active; without them
        // it is checked for non-numbers alone.
        if (c.cycles)
            expectClearedWithGrid(pic4);
    }
}

// Of 40 quotes the last 25 are days 16 to 40. Days 30 and 40 put the huge price inside that range
// and day 3 puts it before, where it must still make the chart fail.
TEST(Overflow, TheForecastChartFailsWithItAndStaysClearedWithItsGrid)
{
    struct Case {
        const char* name;
        std::string record;
        int at;
    };
    const Case cases[] = {
        {"a high of 1e308 among the last 25 quotes", "01/02/02, 1, 1e308, 1, 1, 10, 10", 30},
        {"a high of 1.7e308 among the last 25 quotes", "01/02/02, 1, 1.7e308, 1, 1, 10, 10", 40},
        {"a daily range of 1e308 before the last 25 quotes", "01/02/02, 1, 1e308, 1, 1, 10, 10", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ProgramState> state = stateWith(c.record, c.at);
        activateCycles(*state);
        ScriptedDialogs dialogs;
        RecordingSurface chart(6680, 6480);
        try {
            // The analysis is an argument and so runs before any drawing. A throw from it would
            // leave the surface without a clear and fail the grid check below, so the failure has
            // to come from the drawing.
            DrawForecastChart(*state, AnalyseWorkingRange(*state), chart);
            ADD_FAILURE() << "no failure";
        } catch (const RuntimeError& failure) {
            EXPECT_STREQ(failure.what(), "Overflow");
        }
        expectOnlyNumbers(chart);
        expectClearedWithGrid(chart);
    }
}

TEST(Overflow, ThePrintedChartPrintsNoInfinityLabels)
{
    std::unique_ptr<ProgramState> state = stateWith("01/02/02, 1, 1.7e308, 1, 1, 10, 10", 7);
    RecordingSurface paper(11520, 15120);
    try {
        PrintChart(*state, AnalyseWorkingRange(*state, AnalysisExtent::MainPanels), paper);
        ADD_FAILURE() << "no failure";
    } catch (const RuntimeError& failure) {
        EXPECT_STREQ(failure.what(), "Overflow");
    }
    expectOnlyNumbers(paper);
    // Stricter than the name: no text at all may have been printed by the time the failure comes,
    // not even a sound label.
    EXPECT_TRUE(paper.ofKind(OpKind::Print).empty());
}

} // namespace
