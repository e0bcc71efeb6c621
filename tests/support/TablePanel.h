#pragma once
// The parameter panel as a 5 x 11 table of texts, for tests of the routines that work on it.
#include <array>
#include <string>

#include "main/basData.h"

class TablePanel final : public ParameterPanel {
public:
    TablePanel() { ClearParameterPanel(*this); }
    std::string cell(int row, int column) const override
    {
        return m_cells.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }
    void setCell(int row, int column, const std::string& text) override
    {
        m_cells.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
    }

private:
    std::array<std::array<std::string, MaxCycles + 1>, 5> m_cells{};
};
