#pragma once
// Fixes the year that two-digit years are placed from while the object lives, so that a test
// reads "yy" as it would in that year.
#include "platform/Dates.h"

class FixedToday {
public:
    explicit FixedToday(int year) : m_previous(fixTodaysYear(year)) {}
    ~FixedToday() { fixTodaysYear(m_previous); }
    FixedToday(const FixedToday&) = delete;
    FixedToday& operator=(const FixedToday&) = delete;

private:
    int m_previous;
};
