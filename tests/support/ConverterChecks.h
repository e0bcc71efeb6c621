#pragma once
// The three converters' checks of a source and destination name, each as its window runs it
// with default settings, for tests that hold every converter to one rule.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "convert/basConvertBarChart.h"
#include "convert/basConvertCSI.h"
#include "convert/basConvertCustom.h"
#include "platform/Dialogs.h"

using NameCheck = std::function<bool(const std::string& source, const std::string& dest)>;

// (converter, check) pairs; a check shows what it tells and says whether the names passed.
inline std::vector<std::pair<const char*, NameCheck>> converterNameChecks()
{
    return {
        {"Barchart",
         [](const std::string& source, const std::string& dest) {
             BarchartSettings settings;
             return Shown(CheckBarchartInput(source, dest, settings));
         }},
        {"CSI", [](const std::string& source,
                   const std::string& dest) { return Shown(CheckCSIInput(source, dest)); }},
        {"custom",
         [](const std::string& source, const std::string& dest) {
             CustomSettings settings;
             return Shown(CheckCustomInput(source, dest, CustomFormatInput{}, settings));
         }},
    };
}
