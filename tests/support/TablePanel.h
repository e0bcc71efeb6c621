#pragma once
// The parameter panel as a 5 x 11 table of texts, for tests of the routines that work on it.
#include "main/basData.h"

using TablePanel = PanelTexts;
