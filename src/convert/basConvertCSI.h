#pragma once
// The CSI converter: "Unfair Advantage" export files of one contract, seven comma-separated
// fields a line (yyyymmdd, open, high, low, close, volume, open interest), turned into daily
// quote lines with the values copied as they stand.
#include <string>

#include "convert/basConvertSubs.h"

// The file-name checks and nothing more.
Reported<bool> CheckCSIInput(const std::string& sourceFileText, const std::string& destFileText);

// The conversion loop with the two routines below.
Reported<bool> ConvertCSIFile(ConvertFileNames& names, const std::string& sourceFileText,
                              const std::string& destFileText, const ConvertOptions& options = {});

// Splits a line at its commas and stores the fields when there are exactly seven; fails without
// a message of its own otherwise. The line is consumed.
Reported<bool> SplitCSIRecord(std::string& line, SourceFieldTable& fields);

// The rebuilt date of field 1 (yyyymmdd: year at 3, month at 5, day at 7) followed by fields 2 to
// 7. False when the month or day is out of range.
Reported<bool> BuildCSIQuote(const SourceFieldTable& fields, std::string& quote);
