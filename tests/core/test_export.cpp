// The spreadsheet tables: the forecast's 25 estimates and the day-by-day series of the working
// range, read back field by field to the values of the analysis pass, to the last bit.
#include "analysis/basExport.h"

#include "analysis/basForecast.h"
#include "main/basData.h"
#include "model/basDisk.h"
#include "model/basQuotes.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "support/States.h"
#include "support/TablePanel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// The lines of a table (each ending in CR LF) split at commas.
std::vector<Row> readTable(const std::string& text)
{
    std::vector<Row> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF at the end of the table";
        if (end == std::string::npos)
            break;
        const std::string line = text.substr(start, end - start);
        Row row;
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = line.find(',', from);
            // On the last field comma is npos, so the count npos - from is huge and substr clips
            // it to the rest of the line. Empty fields survive: "5,," gives "5", "" and "", which
            // the tests of blank columns rely on.
            row.push_back(line.substr(from, comma - from));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        rows.push_back(row);
        // Skips the two characters of the CR LF. A table that ends in CR LF leaves start at
        // text.size(), so no empty row is added at the end.
        start = end + 2;
    }
    return rows;
}

// Converts a whole field. strtod stops at the first character it can't use, so "1.5x" leaves end
// at the x and fails. An empty field has to be ruled out separately, because strtod returns 0 for
// it with end already at the terminator.
double number(const std::string& field)
{
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    EXPECT_TRUE(!field.empty() && *end == '\0') << "not a number: '" << field << "'";
    return value;
}

// Builds the state shared by the tests that need real data: settings first, then the Gold quotes,
// then the parameters of Gold3.dat, which are passed through a TablePanel and applied to the
// state. The caller owns the result and can change it without touching another test.
std::unique_ptr<ProgramState> goldWithThreeCycles()
{
    auto state = std::make_unique<ProgramState>();
    state->DataPath = std::string(ONDARA_SHIPPED_DATA) + "/";
    state->ChartType = "Candlestick Chart";
    state->MovingAverageIndex = "3";
    state->CurrencyFormat = "####0.00";
    state->QuoteFileName = "Gold.Txt";
    EXPECT_GT(Shown(ReadQuoteFile(*state)), 0);
    EXPECT_GT(Shown(ReadParameterFile(*state, std::string(ONDARA_SHIPPED_DATA) + "/Gold3.dat")), 0);
    TablePanel panel;
    ShowCyclesInPanel(*state, panel);
    ApplyParameterPanel(*state, panel);
    return state;
}

TEST(ForecastCsv, ReadsBackToTheEstimatesWithTheirWeekdayDates)
{
    auto state = goldWithThreeCycles();
    const ChartSeries series = analysed(*state);
    // Stops here if the forecast failed, with the reason in the output, since the estimates
    // compared below would mean nothing.
    ASSERT_TRUE(series.ForecastFailure.empty()) << series.ForecastFailure;

    const std::vector<Row> rows = readTable(forecastCsvText(*state, series.ForecastValues));
    // One header row and 25 estimates.
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[0], (Row{"Day", "Date", "Estimate"}));
    // The dates continue from the last quote of the working range. Quotes are counted from 1, so
    // that quote is at NumQuotes.
    const std::vector<Date> dates =
        forecastDates(*parseDate(state->Quotes[slot(state->NumQuotes)].Date));
    for (int k = 1; k <= ForecastDays; ++k) {
        SCOPED_TRACE(k);
        const Row& row = rows[slot(k)];
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(row[0], std::to_string(k));
        // The dates count from 0, while the rows and the estimates count from 1: k = 1 reads
        // dates[0], rows[1] and ForecastValues[1]. Row 0 is the header.
        EXPECT_EQ(row[1], isoDate(dates[slot(k - 1)]));
        // An exact comparison on purpose: the text must carry enough digits for strtod to return
        // the same double, so rounding to the display format would fail here.
        EXPECT_EQ(number(row[2]), series.ForecastValues[slot(k)]);
    }
}

TEST(ForecastCsv, WritesDatesAsIsoAndRefusesAShortWorkingRange)
{
    // The input has the month first and a two-digit year: 02 becomes 2002, while 99 stays in the
    // last century as 1999.
    EXPECT_EQ(isoDate(*parseDate("01/07/02")), "2002-01-07");
    EXPECT_EQ(isoDate(*parseDate("12/31/99")), "1999-12-31");

    ProgramState state;
    state.NumQuotes = 24;
    try {
        (void)forecastCsvText(state, ForecastSeries{});
        // FAIL records the failure and returns from the test; with the default settings it throws
        // nothing, so the handler below doesn't see it.
        FAIL() << "a table of 24 quotes was made";
    } catch (const std::exception& failure) {
        // Comparing the message keeps an unrelated exception from passing as the expected refusal.
        EXPECT_STREQ(failure.what(), ForecastTooFewQuotesMessage);
    }
}

TEST(AnalysisCsv, ReadsBackToTheSeriesOfTheAnalysisPass)
{
    auto state = goldWithThreeCycles();
    const ChartSeries series = analysed(*state);
    const std::vector<Row> rows = readTable(analysisCsvText(*state, series));

    const Row header = {"Date",    "Open",          "High",           "Low",       "Close",
                        "Volume",  "Open Interest", "Moving Average", "Composite", "Residual",
                        "Cycle 1", "Cycle 2",       "Cycle 3"};
    // The header, one row for each quote and the forecast days. With 100 quotes that is 126 rows:
    // row 100 is the last quote and row 101 the first forecast day.
    ASSERT_EQ(rows.size(), 1u + static_cast<std::size_t>(state->NumQuotes) + ForecastDays);
    EXPECT_EQ(rows[0], header);

    const int n = state->NumQuotes;
    for (int day = 1; day <= n; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        const Row& row = rows[slot(day)];
        const QuoteRecord& quote = state->Quotes[slot(day)];
        // The size must be right before the columns are indexed, so this is an ASSERT.
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[0], isoDate(*parseDate(quote.Date)));
        EXPECT_EQ(number(row[1]), quote.Open);
        EXPECT_EQ(number(row[2]), quote.High);
        EXPECT_EQ(number(row[3]), quote.Low);
        EXPECT_EQ(number(row[4]), quote.Close);
        EXPECT_EQ(number(row[5]), quote.Volume);
        EXPECT_EQ(number(row[6]), quote.OpenInterest);
        EXPECT_EQ(number(row[7]), series.MovingAverage[slot(day)]);
        EXPECT_EQ(number(row[8]), series.Composite[slot(day)]);
        EXPECT_EQ(number(row[9]), series.Residual[slot(day)]);
        // The cycles follow the ten fixed columns, so cycle 1 is in column 10 and cycle 3 in
        // column 12.
        for (int cycle = 1; cycle <= 3; ++cycle)
            EXPECT_EQ(number(row[slot(9 + cycle)]), series.DayValues[slot(cycle)][slot(day)]);
    }

    const std::vector<Date> dates = forecastDates(*parseDate(state->Quotes[slot(n)].Date));
    for (int k = 1; k <= ForecastDays; ++k) {
        SCOPED_TRACE("forecast day " + std::to_string(k));
        const Row& row = rows[slot(n + k)];
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[0], isoDate(dates[slot(k - 1)]));
        // There are no quotes for the forecast days, so the columns from Open to Moving Average
        // stay blank. They are compared as text, because number() reports an empty field as a
        // failure.
        for (std::size_t column = 1; column <= 7; ++column)
            EXPECT_EQ(row[column], "") << header[column];
        // Composite and the cycle values run on past the last quote, in the same arrays at n + k.
        EXPECT_EQ(number(row[8]), series.Composite[slot(n + k)]);
        EXPECT_EQ(row[9], "");
        for (int cycle = 1; cycle <= 3; ++cycle)
            EXPECT_EQ(number(row[slot(9 + cycle)]), series.DayValues[slot(cycle)][slot(n + k)]);
    }
}

TEST(AnalysisCsv, LeavesTheCycleColumnsEmptyWithoutAnActiveCycle)
{
    auto state = goldWithThreeCycles();
    (void)analysed(*state);
    // The cycles are switched off; the composite of the last pass must not come back as data.
    ClearCycleTable(*state);
    // The second pass must come after the cycles are cleared; the first one only served to leave a
    // composite in the state.
    const ChartSeries series = analysed(*state);
    const std::vector<Row> rows = readTable(analysisCsvText(*state, series));
    // The thirteen columns of the full table less the three cycle columns.
    ASSERT_EQ(rows[0].size(), 10u);
    // Looks at the first quote day and the last forecast day, so both kinds of row are covered.
    // Composite and Residual keep their columns but hold nothing.
    for (const std::size_t line : {std::size_t{1}, rows.size() - 1}) {
        SCOPED_TRACE(line);
        ASSERT_EQ(rows[line].size(), 10u);
        EXPECT_EQ(rows[line][8], "");
        EXPECT_EQ(rows[line][9], "");
    }
    // The moving average doesn't depend on the cycles, so it must still be written.
    EXPECT_EQ(number(rows[1][7]), series.MovingAverage[1]);
}

TEST(CsvFile, IsWrittenWholeOrNotAtAll)
{
    TempDir folder;
    const std::string path = (folder.path() / "forecast.csv").string();
    writeCsvFile(path, "Day,Date,Estimate\r\n");
    EXPECT_EQ(folder.read("forecast.csv"), "Day,Date,Estimate\r\n");

    // The parent folder doesn't exist, and the writer must report that instead of creating it.
    const std::string missing = (folder.path() / "no such folder" / "forecast.csv").string();
    EXPECT_THROW(writeCsvFile(missing, "x"), std::exception);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace
