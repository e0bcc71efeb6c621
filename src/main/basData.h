#pragma once
// The cycle parameter panel: five rows of eleven cells (row 0 the cycle labels, rows 1-4
// Weight, Period, Shift, Decay; column 0 the header column, columns 1-10 the cycles). The
// main window implements it over its text boxes; tests over a table of texts.
#include <string>

#include "model/basConst.h"

class ParameterPanel {
public:
    virtual ~ParameterPanel() = default;
    // Row k is the text box array Text<k>, column i its element i.
    virtual std::string cell(int row, int column) const = 0;
    virtual void setCell(int row, int column, const std::string& text) = 0;
};

// Every editable cell (rows 1-4, columns 1-10) shows "0"; header and label cells untouched.
void ClearParameterPanel(ParameterPanel& panel);
