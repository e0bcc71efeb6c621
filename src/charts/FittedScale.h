#pragma once
// The value-to-height mapping of a chart panel: `hi` lands 5 twips below the panel's top edge and
// `lo` 5 twips above its bottom edge (heights grow downwards). A range without span cannot be
// fitted and reports "Division by zero".
#include "platform/RuntimeError.h"

class FittedScale {
public:
    FittedScale(double lo, double hi, double height)
    {
        const double span = hi - lo;
        if (span == 0)
            throw RuntimeError("Division by zero");
        m_k = (10 - height) / span;
        m_c = (height - (hi + lo) * m_k) / 2;
    }
    double operator()(double value) const { return m_k * value + m_c; }

private:
    double m_k = 0;
    double m_c = 0;
};
