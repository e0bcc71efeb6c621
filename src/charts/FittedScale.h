#pragma once
// The value-to-height mapping of a chart panel: `hi` lands 5 twips below the panel's top edge and
// `lo` 5 twips above its bottom edge (heights grow downwards). A range without span cannot be
// fitted and reports "Division by zero".
#include <cmath>
#include <initializer_list>

#include "platform/RuntimeError.h"

// Nothing that is not a number is drawn: throws RuntimeError("Overflow") unless every value (a
// computed scale, label or coordinate) is finite.
inline void requireFinite(std::initializer_list<double> values)
{
    for (const double value : values)
        if (!std::isfinite(value))
            throw RuntimeError("Overflow");
}

class FittedScale {
public:
    FittedScale(double lo, double hi, double height)
    {
        m_span = hi - lo;
        if (m_span == 0)
            throw RuntimeError("Division by zero");
        m_k = (10 - height) / m_span;
        m_c = (height - (hi + lo) * m_k) / 2;
    }
    double operator()(double value) const { return m_k * value + m_c; }
    // Throws RuntimeError("Overflow") when the range is too wide for a double (its span or the
    // mapping is not finite).
    void requireFinite() const { ::requireFinite({m_span, m_k, m_c}); }

private:
    double m_span = 0;
    double m_k = 0;
    double m_c = 0;
};
