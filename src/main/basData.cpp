#include "main/basData.h"

void ClearParameterPanel(ParameterPanel& panel)
{
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= MaxCycles; ++column)
            panel.setCell(row, column, "0");
}
