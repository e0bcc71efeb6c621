#pragma once
// The correlation: the Pearson coefficient between the composite cycle and the moving average of
// the closes over the working range, shown as a percentage in a message box.
#include <optional>
#include <string>

#include "analysis/basAnalysis.h"

// The message and title shown when the coefficient has no value.
inline constexpr const char* InsufficientCorrelationDataMessage =
    "Insufficient data to perform correlation";
inline constexpr const char* InsufficientCorrelationDataTitle = "ONX - Correlation";
inline constexpr const char* CorrelationTitle = "ONX - Coefficient of Correlation";

// r = (N Sxy - Sx Sy) / sqrt((N Sxx - Sx^2)(N Syy - Sy^2)) of x = Composite and y = MovingAverage
// of the series over days 1 to N = NumQuotes, the five sums formed in one pass. No value when Sx or
// Sy is 0, when either series is the same on every day (or N is below 2), when the product under
// the root is not above 0 through rounding, or when N lies outside 1..MaxQuotes.
std::optional<double> correlationCoefficient(const ChartSeries& series);

// The message that reports r: two line breaks, "The coefficient of correlation between the",
// two line breaks, "composite cycle and the moving average", two line breaks, "of the daily
// closes is " and r under "###.##%", two line breaks (line breaks CR LF; the two long pieces
// padded with blanks to 47 characters).
std::string correlationMessage(double r);

// The box of the Correlation command: correlationMessage (information icon, OK, title "ONX -
// Coefficient of Correlation"), or "Insufficient data to perform correlation" (information icon,
// OK, title "ONX - Correlation") when the coefficient has no value. The series are those of the
// last redraw.
Message CorrelationReport(const ChartSeries& series);
