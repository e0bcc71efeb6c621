// The correlation between the composite cycle and the moving average, and its message.
#include "analysis/basCorrel.h"

#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// Fills both tables from index 1, the numbering used for quotes, and leaves slot 0 alone. There is
// no bounds check, so n must not exceed MaxQuotes.
std::unique_ptr<ChartSeries> seriesWith(int n, const std::function<double(int)>& composite,
                                        const std::function<double(int)>& average)
{
    auto series = std::make_unique<ChartSeries>();
    series->NumQuotes = n;
    for (int i = 1; i <= n; ++i) {
        series->Composite[static_cast<std::size_t>(i)] = composite(i);
        series->MovingAverage[static_cast<std::size_t>(i)] = average(i);
    }
    return series;
}

// A rising line with two waves of different length on it. It is the same on every run and never
// flat, so any series built from it has spread.
double market(int i)
{
    return 250 + 0.1 * i + 8 * std::sin(i / 6.0) + 3 * std::cos(i / 2.3);
}

// Pearson's coefficient from the mean-removed series, a second way of working it out.
double centredCoefficient(const ChartSeries& state)
{
    // It needs at least one quote and some spread in both series, since it divides by n and by the
    // root of the two sums of squares. Only the partial-correlation case calls it.
    const int n = state.NumQuotes;
    double mx = 0, my = 0;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
        mx += state.Composite[i];
        my += state.MovingAverage[i];
    }
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    // A second pass is needed because the deviations can be taken only once both means are final.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
        const double dx = state.Composite[i] - mx;
        const double dy = state.MovingAverage[i] - my;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }
    return sxy / std::sqrt(sxx * syy);
}

} // namespace

TEST(CorrelationCoefficient, FollowsTheLinearRelationOfTheTwoSeries)
{
    struct Case {
        const char* name;
        std::function<double(int)> composite;
        double expected;
    };
    // A shift or a positive factor does not change the coefficient, so 3 * market - 700 must give
    // 1. The factor -0.5 only turns the sign, which gives -1.
    const Case cases[] = {
        {"a scaled and shifted copy correlates fully", [](int i) { return 3 * market(i) - 700; },
         1},
        {"a negated copy correlates fully the other way",
         [](int i) { return -0.5 * market(i) + 40; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto series = seriesWith(300, c.composite, market);
        const std::optional<double> r = correlationCoefficient(*series);
        ASSERT_TRUE(r.has_value());
        EXPECT_NEAR(*r, c.expected, 1e-9);
    }

    // A composite only partly like the market agrees with the centred computation.
    auto series = seriesWith(
        300, [](int i) { return 60 * std::sin(i / 6.0) + 20 * std::sin(i / 11.0); }, market);
    const std::optional<double> r = correlationCoefficient(*series);
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(*r, centredCoefficient(*series), 1e-9);
    // The bounds keep the sample a partial correlation. Near 1 or 0 the comparison with the second
    // computation would prove much less.
    EXPECT_GT(*r, 0.3);
    EXPECT_LT(*r, 0.99);
}

TEST(CorrelationCoefficient, HasNoValueWithoutDataOrWithoutSpread)
{
    struct Case {
        const char* name;
        int n;
        std::function<double(int)> composite;
        std::function<double(int)> average;
    };
    // The flat values 101.37 and 12.1 have no exact binary form, so sums over 300 of them can
    // carry rounding errors. The coefficient must still be absent and not a quotient of such
    // remainders.
    const Case cases[] = {
        {"a composite never computed is all zeros", 300, [](int) { return 0.0; }, market},
        {"a moving average of zeros", 300, market, [](int) { return 0.0; }},
        {"no quotes at all", 0, market, market},
        {"a single day has no spread", 1, market, market},
        {"a flat moving average has no spread", 300, market, [](int) { return 101.37; }},
        {"a flat composite has no spread", 300, [](int) { return 12.1; }, market},
        {"a quote count beyond the tables", MaxQuotes + 1, market, market},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tables are filled up to MaxQuotes at most, and the count is raised afterwards. For
        // MaxQuotes + 1 the function has to refuse the count before it indexes with it.
        auto series = seriesWith(std::min(c.n, MaxQuotes), c.composite, c.average);
        series->NumQuotes = c.n;
        EXPECT_FALSE(correlationCoefficient(*series).has_value());

        ScriptedDialogs dialogs;
        ShowMessages(CorrelationReport(*series));
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, "Insufficient data to perform correlation");
        EXPECT_EQ(dialogs.boxes()[0].title, "ONX - Correlation");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
        EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::OK);
    }
}

TEST(CorrelationMessage, ShowsTheCoefficientAsAPercentage)
{
    struct Case {
        const char* name;
        double r;
        const char* shown;
    };
    // The value is multiplied by 100 and shown without padding zeros: 0.004 becomes .4%, and 1
    // becomes 100.% with the point kept.
    const Case cases[] = {
        {"a strong correlation", 0.8532, "85.32%"},
        {"a negative correlation", -0.1234, "-12.34%"},
        {"a small correlation has no leading zero", 0.004, ".4%"},
        {"a full correlation keeps its point", 1, "100.%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = correlationMessage(c.r);
        const std::string ending = std::string(c.shown) + "\r\n\r\n";
        // The subtraction below is unsigned and would wrap around for a message shorter than the
        // ending, so the length is checked first.
        ASSERT_GE(message.size(), ending.size());
        EXPECT_EQ(message.substr(message.size() - ending.size()), ending);
    }
}

TEST(ShowCorrelation, ShowsTheWholeMessageInAnInformationBox)
{
    // Doubling the market values gives a coefficient of 1, which the message shows as 100.%.
    auto series = seriesWith(
        300, [](int i) { return 2 * market(i); }, market);
    ScriptedDialogs dialogs;
    ShowMessages(CorrelationReport(*series));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "\r\n\r\n"
                                       "The coefficient of correlation between the     "
                                       "\r\n\r\n"
                                       "composite cycle and the moving average         "
                                       "\r\n\r\n"
                                       "of the daily closes is 100.%"
                                       "\r\n\r\n");
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX - Coefficient of Correlation");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
    EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::OK);

    // A partial correlation reads its two decimals.
    dialogs.clear();
    series = seriesWith(
        300, [](int i) { return 60 * std::sin(i / 6.0) + 20 * std::sin(i / 11.0); }, market);
    ShowMessages(CorrelationReport(*series));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    // The expected text is built from the same two functions, so this checks that the report
    // passes the computed coefficient on. The figure itself is checked in the tests above.
    EXPECT_EQ(dialogs.boxes()[0].text, correlationMessage(*correlationCoefficient(*series)));
    EXPECT_NE(dialogs.boxes()[0].text.find("of the daily closes is "), std::string::npos);
}
