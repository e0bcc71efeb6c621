#pragma once
// The words of the program's command line, read before anything else starts: which of the
// window, the help, the version or an analysis is asked for, and the analysis's options. Only
// the words are judged here; whether the files named exist or may be written is decided when
// the run uses them.
#include <string>
#include <vector>

#include "convert/basConvertContinuous.h"

// A failure of the command line's use: reported with a hint at --help, exit status 2.
struct UsageError {
    std::string text;
};

struct AnalyseRequest {
    std::string quoteFile;
    std::string paramsFile;
    int automate = 0;
    std::string from; // as the program's dates are typed ("mm/dd/yyyy"), or ""
    std::string to;
    std::string chart;
    std::string forecast;
    std::string data;
    bool correlation = false;
    bool regime = false;
};

// The walk-forward test of a quote file's working range, or of the whole file.
struct TestRequest {
    std::string quoteFile;
    std::string method; // automate1, automate2, automate3 or scan
    int horizon = 25;
    bool wholeFile = false;
    std::string csv;
    std::string chart;
};

// The stability map of a quote file's working range, or of the whole file.
struct StabilityRequest {
    std::string quoteFile;
    int window = 0; // quotes per window; 0 for half the range
    bool wholeFile = false;
    std::string csv;
    std::string chart;
};

// The market scanner over folders and quote files.
struct MarketsRequest {
    std::vector<std::string> inputs; // folders (their *.Txt files) and quote files, in order
    bool wholeFile = false;
    std::string csv;
    int jobs = 0; // workers at most; 0 for every core
};

// The continuous contract spliced from several quote files.
struct ContinuousRequest {
    std::vector<std::string> files; // the contracts, in any order
    std::string to;                 // the quote file written
    RollChoice roll;
    Adjustment adjust = Adjustment::Difference;
    bool keepLatest = false;
};

enum class CommandKind { Window, Help, Version, Analyse, Test, Stability, Markets, Continuous };

struct Command {
    CommandKind kind = CommandKind::Window;
    // For the window: the platform and the display its toolkit options name ("" for none).
    std::string platform;
    std::string display;
    // For an analysis.
    AnalyseRequest analyse;
    // For a walk-forward test.
    TestRequest test;
    // For the stability map.
    StabilityRequest stability;
    // For the market scanner.
    MarketsRequest markets;
    // For the continuous contract.
    ContinuousRequest continuous;
};

// The command the arguments after the program's name ask for. No arguments, or only the
// toolkit's own options (-style fusion, -platform offscreen ...), start the window; "-h" and
// "--help" ask for the help. Throws UsageError for an unknown command or option, an option
// without its value, a value out of range and dates that are no dates or run backwards.
Command parseCommandLine(const std::vector<std::string>& arguments);
