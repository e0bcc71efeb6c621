#pragma once
// The custom converter: delimited files whose layout the user describes in the window (number of
// fields, delimiter, date layout and the role of each field) turned into daily quote lines.
#include <array>
#include <cstdint>
#include <string>

#include "convert/basConvertSubs.h"

// The texts of the window's settings boxes and of its ten field boxes (positions 1 to 10).
struct CustomFormatInput {
    std::string NumFields = "7";
    std::string FieldDelimiter = "comma";
    std::string DateFormat = "mm/dd/yy";
    std::array<std::string, 11> FieldRoles = {"",         "date",     "open",    "high",
                                              "low",      "close",    "volume",  "open interest",
                                              "not used", "not used", "not used"};
};

// The converter's work variables, set by every check and read by the splitter and the builder.
// A position is a source field number, 0 when the map has no such field.
struct CustomSettings {
    std::int16_t CustomFieldCount = 0;
    std::string CustomDelimiter = ",";
    std::string CustomDateFormat;
    std::array<std::string, 11> CustomFieldName{};
    std::int16_t DateFieldPos = 0;
    std::int16_t OpenFieldPos = 0;
    std::int16_t HighFieldPos = 0;
    std::int16_t LowFieldPos = 0;
    std::int16_t CloseFieldPos = 0;
    std::int16_t VolumeFieldPos = 0;
    std::int16_t OpenInterestFieldPos = 0;
};

// The number of field rows the window shows for the text of its field-count box: the number
// read from the text, at least 4 (rows 1 to 4 always show) and at most 10.
int visibleFieldRows(const std::string& numFieldsText);

// The file-name checks, then the settings and the field map. A field count that is not a whole
// number from 5 to 10 tells "Invalid number of fields"; then the first broken map rule tells its
// message ("Missing or duplicate date field", ... "Duplicate open interest field"; exclamation
// icon, title "Data Conversion Utility"). True when all pass; `settings` then holds the format.
Reported<bool> CheckCustomInput(const std::string& sourceFileText, const std::string& destFileText,
                                const CustomFormatInput& input, CustomSettings& settings);

// The conversion loop with the two routines below.
Reported<bool> ConvertCustomFile(ConvertFileNames& names, const std::string& sourceFileText,
                                 const std::string& destFileText, const CustomSettings& settings,
                                 const ConvertOptions& options = {});

// Splits a line at CustomDelimiter and stores the fields when there are CustomFieldCount of
// them; fails without a message of its own otherwise. The line is consumed.
Reported<bool> SplitCustomRecord(std::string& line, SourceFieldTable& fields,
                                 const CustomSettings& settings);

// The rebuilt date, open, high, low and close of the map, then volume and open interest: "0"
// when the map has no such field or the field's number is 0, else the field's text. False when
// the month or day is out of range; a volume or open interest that is not a number, and a date
// layout the builder does not know, fail with their description told.
Reported<bool> BuildCustomQuote(const SourceFieldTable& fields, std::string& quote,
                                const CustomSettings& settings);
