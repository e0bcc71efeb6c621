// The command line's words: which command they ask for, the toolkit options the window keeps,
// and what is refused before anything starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/basArguments.h"

namespace {

// Gives the text of the UsageError, or the marker "(accepted)" when the words are taken, so that a
// comparison with the expected text fails with a readable value. An exception of another type
// passes through and fails the test.
std::string refusal(const std::vector<std::string>& arguments)
{
    try {
        parseCommandLine(arguments);
    } catch (const UsageError& failure) {
        return failure.text;
    }
    return "(accepted)";
}

// Of the toolkit's options the Command hands on the values of -platform and -display; the others
// need only be accepted with the right number of words. A miscounted value would be read as an
// option or a command and refused.
TEST(CommandArguments, TheWindowKeepsTheToolkitsOwnOptions)
{
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
        const char* platform;
        const char* display;
    };
    // The row with -x as a title shows that the word after an option that takes a value is
    // consumed whatever it looks like. Read as an option, -x would be refused, as
    // WhatTheWindowRefuses checks.
    const Case cases[] = {
        {"no arguments at all", {}, "", ""},
        {"a style and a style sheet", {"-style", "fusion", "-stylesheet", "a.qss"}, "", ""},
        {"the style with an equals sign", {"-style=fusion", "-stylesheet=a.qss"}, "", ""},
        {"the platform with its own options",
         {"-platform", "offscreen:fontengine=freetype"},
         "offscreen:fontengine=freetype",
         ""},
        {"an X display and a geometry",
         {"-display", "host:1", "-geometry", "640x480"},
         "",
         "host:1"},
        {"the window's title, icon and geometry",
         {"-qwindowtitle", "Ondara", "-qwindowicon", "i.png", "-qwindowgeometry", "100x100+0+0"},
         "",
         ""},
        {"the options that take no value", {"-reverse", "-widgetcount"}, "", ""},
        {"a value that starts with a dash", {"-qwindowtitle", "-x"}, "", ""},
        {"plugins, their path, a theme and a session",
         {"-plugin", "evdevtouch", "-platformpluginpath", "/p", "-platformtheme", "gtk3",
          "-session", "s1"},
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const Command command = parseCommandLine(c.arguments);
        EXPECT_EQ(command.kind, CommandKind::Window);
        EXPECT_EQ(command.platform, c.platform);
        EXPECT_EQ(command.display, c.display);
    }
}

// The words are read from left to right, so -h counts once the options before it have taken their
// values: after -style fusion it asks for help, after -qwindowtitle it is the title.
TEST(CommandArguments, HelpAndVersionWhereverTheWindowsOptionsAllowThem)
{
    EXPECT_EQ(parseCommandLine({"-h"}).kind, CommandKind::Help);
    EXPECT_EQ(parseCommandLine({"--help"}).kind, CommandKind::Help);
    EXPECT_EQ(parseCommandLine({"--version"}).kind, CommandKind::Version);
    EXPECT_EQ(parseCommandLine({"-style", "fusion", "-h"}).kind, CommandKind::Help);
    EXPECT_EQ(parseCommandLine({"-reverse", "--version"}).kind, CommandKind::Version);
    // The value of an option is never taken for an option.
    EXPECT_EQ(parseCommandLine({"-qwindowtitle", "-h"}).kind, CommandKind::Window);
}

TEST(CommandArguments, WhatTheWindowRefuses)
{
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
        const char* text;
    };
    // An equals sign is accepted on -style and -stylesheet above but not on -platform, and then
    // the whole word is quoted back. An empty value counts as a missing one. A command is known in
    // the first place alone: after -reverse even analyse is an unknown command.
    const Case cases[] = {
        {"an unknown single-dash option", {"-x"}, "unknown option '-x'"},
        {"an unknown option after a known one",
         {"-style", "fusion", "--bogus"},
         "unknown option '--bogus'"},
        {"a double-dash spelling of a toolkit option",
         {"--style", "fusion"},
         "unknown option '--style'"},
        {"an equals sign on an option that does not take one",
         {"-platform=offscreen"},
         "unknown option '-platform=offscreen'"},
        {"a toolkit option at the end without its value",
         {"-reverse", "-platform"},
         "-platform needs a value"},
        {"an empty value", {"-style", ""}, "-style needs a value"},
        {"a word that is no command", {"analyze"}, "unknown command 'analyze'"},
        {"a file name after the toolkit options",
         {"-reverse", "Gold.Txt"},
         "unknown command 'Gold.Txt'"},
        {"a lone dash", {"-"}, "unknown command '-'"},
        {"analyse after the toolkit options",
         {"-reverse", "analyse", "Gold.Txt"},
         "unknown command 'analyse'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        // The whole text is compared, so a change of wording has to be made here as well.
        EXPECT_EQ(refusal(c.arguments), c.text);
    }
}

TEST(CommandArguments, ContinuousReadsItsOptions)
{
    // Both spellings of a value are mixed, --to=All.Txt and --roll days:0. The lone -- ends the
    // options, which lets -Jun.Txt be a file name in spite of its dash.
    const Command command =
        parseCommandLine({"continuous", "Dec.Txt", "Mar.Txt", "--to=All.Txt", "--roll",
                          "days:0", "--adjust", "ratio", "--keep-latest", "--", "-Jun.Txt"});
    // A wrong kind ends the test here, as the continuous request would then have no meaning.
    ASSERT_EQ(command.kind, CommandKind::Continuous);
    const ContinuousRequest& request = command.continuous;
    // The files keep the order of the command line, and the one after -- joins the two that stand
    // before the options.
    EXPECT_EQ(request.files, (std::vector<std::string>{"Dec.Txt", "Mar.Txt", "-Jun.Txt"}));
    EXPECT_EQ(request.to, "All.Txt");
    EXPECT_EQ(request.roll.Rule, RollRule::FixedDays);
    // Zero days is a valid rule, to be told apart from the empty number in "days:", which is
    // refused below.
    EXPECT_EQ(request.roll.Days, 0);
    EXPECT_EQ(request.adjust, Adjustment::Ratio);
    EXPECT_TRUE(request.keepLatest);
    // The window's defaults: ten days, back-adjusted by difference, every quote.
    const ContinuousRequest plain =
        parseCommandLine({"continuous", "Dec.Txt", "--to", "All.Txt"}).continuous;
    EXPECT_EQ(plain.roll.Rule, RollRule::FixedDays);
    EXPECT_EQ(plain.roll.Days, DefaultRollDays);
    EXPECT_EQ(plain.adjust, Adjustment::Difference);
    EXPECT_FALSE(plain.keepLatest);
    EXPECT_EQ(parseCommandLine({"continuous", "a", "--to", "b", "--roll", "interest"})
                  .continuous.roll.Rule,
              RollRule::OpenInterest);
    struct Case {
        std::vector<std::string> arguments;
        std::string refusal;
    };
    // Each refusal is searched for a fragment, which leaves the text around it open. The last row
    // has no --to either, yet the empty file name is what must be reported.
    const Case cases[] = {
        {{"continuous", "a", "--to", "b", "--roll", "days:"}, "not 'days:'"},
        {{"continuous", "a", "--to", "b", "--roll", "days:12345"}, "not 'days:12345'"},
        {{"continuous", "a", "--to", "b", "--roll", "Volume"}, "not 'Volume'"},
        {{"continuous", "a", "--to", "b", "--adjust"}, "--adjust needs a value"},
        {{"continuous", "a", "--to", "b", "-k"}, "unknown option '-k'"},
        {{"continuous", "a", ""}, "an empty file name"},
    };
    for (const Case& c : cases)
        EXPECT_NE(refusal(c.arguments).find(c.refusal), std::string::npos)
            << refusal(c.arguments);
}

TEST(CommandArguments, TestReadsItsOptions)
{
    // The four options with a value use the two spellings in turn. --whole-file stands between
    // them and must not swallow --csv as a value of its own.
    const Command command =
        parseCommandLine({"test", "Gold.Txt", "--method", "scan", "--horizon=10", "--whole-file",
                          "--csv", "t.csv", "--chart=t.png"});
    ASSERT_EQ(command.kind, CommandKind::Test);
    const TestRequest& request = command.test;
    EXPECT_EQ(request.quoteFile, "Gold.Txt");
    // The method is kept as the word given, while the horizon is turned into a number.
    EXPECT_EQ(request.method, "scan");
    EXPECT_EQ(request.horizon, 10);
    EXPECT_TRUE(request.wholeFile);
    EXPECT_EQ(request.csv, "t.csv");
    EXPECT_EQ(request.chart, "t.png");
    // The horizon the window starts with, and the file of the range alone.
    const TestRequest plain = parseCommandLine({"test", "Gold.Txt", "--method=automate2"}).test;
    EXPECT_EQ(plain.horizon, 25);
    EXPECT_FALSE(plain.wholeFile);
    EXPECT_EQ(refusal({"test", "Gold.Txt", "--method", "scan", "-x"}), "unknown option '-x'");
    // An empty word is refused like a missing one and not passed on as a method without a name.
    EXPECT_EQ(refusal({"test", "Gold.Txt", "--method", ""}), "--method needs a value");
}

TEST(CommandArguments, AnalyseReadsItsOptions)
{
    const Command command =
        parseCommandLine({"analyse", "Gold.Txt", "--params=Gold3.dat", "--automate", "2", "--from",
                          "2002-04-01", "--to=06/28/02", "--chart", "c.svg", "--forecast", "f.csv",
                          "--data", "d.csv", "--correlation", "--regime"});
    ASSERT_EQ(command.kind, CommandKind::Analyse);
    const AnalyseRequest& request = command.analyse;
    EXPECT_EQ(request.quoteFile, "Gold.Txt");
    EXPECT_EQ(request.paramsFile, "Gold3.dat");
    EXPECT_EQ(request.automate, 2);
    // A date in year-month-day order is rewritten, 2002-04-01 to 04/01/2002, while a date already
    // written with slashes is kept as typed, two-digit year included.
    EXPECT_EQ(request.from, "04/01/2002");
    EXPECT_EQ(request.to, "06/28/02");
    EXPECT_EQ(request.chart, "c.svg");
    EXPECT_EQ(request.forecast, "f.csv");
    EXPECT_EQ(request.data, "d.csv");
    EXPECT_TRUE(request.correlation);
    EXPECT_TRUE(request.regime);
    // The regime is off unless it is asked for.
    EXPECT_FALSE(parseCommandLine({"analyse", "Gold.Txt"}).analyse.regime);

    // A quote file whose name starts with a dash is named through its folder.
    EXPECT_EQ(parseCommandLine({"analyse", "./-x.Txt"}).analyse.quoteFile, "./-x.Txt");
    EXPECT_EQ(refusal({"analyse", "-x.Txt"}), "unknown option '-x.Txt'");
    // After a command -h is no request for help but an unknown option like the rest.
    EXPECT_EQ(refusal({"analyse", "Gold.Txt", "-h"}), "unknown option '-h'");
    // A flag takes no value, so the word with the equals sign is unknown as a whole and is quoted
    // back whole.
    EXPECT_EQ(refusal({"analyse", "Gold.Txt", "--correlation=yes"}),
              "unknown option '--correlation=yes'");
    EXPECT_EQ(refusal({"analyse", "Gold.Txt", "--regime=yes"}), "unknown option '--regime=yes'");
}

} // namespace
