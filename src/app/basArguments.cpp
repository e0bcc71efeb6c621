/*
 * Turns the words after the program's name into one Command, or throws a UsageError worded for the
 * user at the first thing it cannot accept. The first word picks the way: help, version, one of
 * five subcommands, or else the toolkit's own options for the window. The subcommand parsers share
 * one loop, which sorts words into names and options and hands them to two callbacks that fill the
 * request. An option's value may sit in the next word, so loop and option value share one index.
 * Required names and options are checked after the loop, since words may come in any order.
 */
#include "app/basArguments.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/Dates.h"

namespace {

// The options of the window's toolkit, each taken with its value or alone, as the toolkit
// itself reads them before the window opens.
struct ToolkitOption {
    std::string_view name;
    // When true, the next word belongs to this option, whatever it looks like: in "-style -h" the
    // "-h" is a style name and not a call for help.
    bool takesValue;
};

// Matched by whole word and exact case. An option missing from this table is refused before the
// window opens, and a wrong takesValue would make its value be read as a command or swallow the
// word that follows.
constexpr ToolkitOption ToolkitOptions[] = {
    {"-style", true},           {"-stylesheet", true},
    {"-platform", true},        {"-platformpluginpath", true},
    {"-platformtheme", true},   {"-plugin", true},
    {"-display", true},         {"-geometry", true},
    {"-qwindowgeometry", true}, {"-qwindowicon", true},
    {"-qwindowtitle", true},    {"-session", true},
    {"-reverse", false},        {"-widgetcount", false},
};

// The toolkit also reads these two with their value after an equals sign.
constexpr std::string_view JoinedToolkitOptions[] = {"-style=", "-stylesheet="};

// Checks the toolkit's options without acting on them: only the values of -platform and -display
// are kept, the other words are merely accepted or refused. Help and version are honoured here
// too, so "-reverse --version" gives the version.
Command parseWindow(const std::vector<std::string>& args)
{
    Command command;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help")
            return Command{CommandKind::Help, {}, {}, {}, {}, {}, {}, {}};
        if (arg == "--version")
            return Command{CommandKind::Version, {}, {}, {}, {}, {}, {}, {}};
        // An empty word, a lone "-" and any word without a dash end here, so a mistyped subcommand
        // such as "analyze" is reported as an unknown command.
        if (arg.size() < 2 || arg[0] != '-')
            throw UsageError{"unknown command '" + arg + "'"};
        bool joined = false;
        // The size test asks for at least one character after the equals sign: "-style=x" passes,
        // while a bare "-style=" matches neither this list nor the table and is refused as
        // unknown.
        for (const std::string_view prefix : JoinedToolkitOptions)
            joined = joined || (arg.size() > prefix.size() && arg.rfind(prefix, 0) == 0);
        if (joined)
            continue;
        const ToolkitOption* option = nullptr;
        for (const ToolkitOption& known : ToolkitOptions)
            if (arg == known.name)
                option = &known;
        if (option == nullptr)
            throw UsageError{"unknown option '" + arg + "'"};
        if (!option->takesValue)
            continue;
        // The bound is tested first, so args[i + 1] is read only when it exists.
        if (i + 1 >= args.size() || args[i + 1].empty())
            throw UsageError{arg + " needs a value"};
        // Stepping the index here keeps the loop from reading the value as an option of its own. A
        // repeated option overwrites the earlier value, so the last one counts.
        const std::string& value = args[++i];
        if (arg == "-platform")
            command.platform = value;
        else if (arg == "-display")
            command.display = value;
    }
    return command;
}

// "yyyy-mm-dd" as the program's dates are typed ("mm/dd/yyyy"); other texts as they stand.
std::string rangeDate(const std::string& option, const std::string& text)
{
    // Text that is not in the dashed form goes unchanged to the date check below, so "03/15/2024"
    // works as well as "2024-03-15".
    std::string typed = text;
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    char extra = 0;
    // A count of 3 means that nothing followed the day, as a further character would fill `extra`
    // and make it 4. The length of 10 asks for the padded form: "2024-3-5" has 8 characters and is
    // not rewritten. "2024-03-15" becomes "03/15/2024".
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &extra) == 3 &&
        text.size() == 10) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d", month, day, year);
        typed = buffer;
    }
    // The message quotes the words as they were given, not the rewritten form, so the user
    // recognises them.
    if (!isDate(typed))
        throw UsageError{option + ": not a date: '" + text + "'"};
    return typed;
}

// An option of a subcommand as its words gave it: "--name=value", or "--name" with its value, if
// it takes one, in the next word.
class OptionValue {
public:
    // Keeps references to the option's name, the words and the caller's index, so it must not
    // outlive the loop pass that made it.
    OptionValue(const std::string& option, std::optional<std::string> joined,
                const std::vector<std::string>& args, std::size_t& at)
        : m_option(option), m_value(std::move(joined)), m_args(args), m_at(at)
    {
    }
    // Whether a value was joined to the option's name (a switch takes none).
    bool joined() const { return m_value.has_value(); }
    // The option's value: the joined one or the next word. Throws UsageError when there is
    // none or it is empty.
    std::string need()
    {
        // A value taken from the next word is stored, so a second call returns it again instead of
        // consuming another word.
        if (!m_value) {
            if (m_at + 1 >= m_args.size())
                throw UsageError{m_option + " needs a value"};
            // Moves the caller's index onto the value, and the loop's own step then goes past it.
            // The word is taken even if it starts with dashes.
            m_value = m_args[++m_at];
        }
        // Catches both "--csv=" and an empty next word. Callers therefore never see an empty value
        // and can use an empty field to mean that the option was not given.
        if (m_value->empty())
            throw UsageError{m_option + " needs a value"};
        return *m_value;
    }

private:
    const std::string& m_option;
    std::optional<std::string> m_value;
    const std::vector<std::string>& m_args;
    // The loop index of readSubcommand itself, not a copy; need() has to advance it for the loop
    // to skip the value.
    std::size_t& m_at;
};

// Reads a subcommand's words in order. A word starting with "--" is an option, handed to
// `option` with its name (what stands before an "=") and its value; `option` returns false for
// an option it does not know, which is refused with the whole word. Another word starting with a
// dash is refused too: no option has one dash, and a file of such a name is "./-name". Every
// other word is a name, handed to `name`. With `dashDashEnds`, the word "--" makes every later
// word a name.
void readSubcommand(const std::vector<std::string>& args, bool dashDashEnds,
                    const std::function<void(const std::string&)>& name,
                    const std::function<bool(const std::string&, OptionValue&)>& option)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string word = args[i];
        std::optional<std::string> value;
        // Only the first "--" is dropped; a later one is a name. Without `dashDashEnds` the word
        // falls through to the option branch, where the callbacks here do not know it.
        if (dashDashEnds && !optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && word.rfind("--", 0) == 0) {
            // The split is at the first equals sign, so "--csv=a=b.csv" gives the name "--csv" and
            // the value "a=b.csv".
            const std::size_t equals = word.find('=');
            if (equals != std::string::npos) {
                // The value has to be cut out first, because the next line shortens the word it
                // comes from.
                value = word.substr(equals + 1);
                word = word.substr(0, equals);
            }
        } else if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            // The size test lets a lone "-" through as a name. An empty word also counts as a
            // name, and the name callbacks refuse it.
            throw UsageError{"unknown option '" + word + "'"};
        } else {
            name(word);
            continue;
        }
        // Copied before the callback runs, because need() may move the index to another word. The
        // message thus shows "--regime=yes" in full and not just "--regime".
        const std::string whole = args[i];
        OptionValue given(word, std::move(value), args, i);
        if (!option(word, given))
            throw UsageError{"unknown option '" + whole + "'"};
    }
}

// A subcommand's names gathered in order; an empty one is refused with `empty`.
std::function<void(const std::string&)> namesInto(std::vector<std::string>& names,
                                                  const char* empty)
{
    // The returned function holds a reference to the list, which must live as long as the function
    // is used. The parsers pass a member of their local request, and the reading is over before
    // they return.
    return [&names, empty](const std::string& word) {
        if (word.empty())
            throw UsageError{empty};
        names.push_back(word);
    };
}

// The one quote file of a subcommand's names.
void takeQuoteFile(std::string& quoteFile, const std::string& word)
{
    // An empty field stands for "no file yet". That holds because the check below never lets an
    // empty name be stored.
    if (!quoteFile.empty())
        throw UsageError{"more than one quote file: '" + word + "'"};
    if (word.empty())
        throw UsageError{"an empty quote file name"};
    quoteFile = word;
}

// Fills the request option by option; a repeated option overwrites the earlier one, but a second
// quote file is refused.
AnalyseRequest parseAnalyse(const std::vector<std::string>& args)
{
    AnalyseRequest request;
    readSubcommand(
        args, false, [&](const std::string& word) { takeQuoteFile(request.quoteFile, word); },
        [&](const std::string& option, OptionValue& value) {
            if (option == "--params") {
                request.paramsFile = value.need();
            } else if (option == "--automate") {
                const std::string count = value.need();
                // Whole words are compared, so "02" or "2x" is refused and the one character left
                // can be turned into its number: '2' - '0' is 2.
                if (count != "1" && count != "2" && count != "3")
                    throw UsageError{"--automate takes 1, 2 or 3, not '" + count + "'"};
                request.automate = count[0] - '0';
            } else if (option == "--from") {
                request.from = rangeDate(option, value.need());
            } else if (option == "--to") {
                request.to = rangeDate(option, value.need());
            } else if (option == "--chart") {
                request.chart = value.need();
            } else if (option == "--forecast") {
                request.forecast = value.need();
            } else if (option == "--data") {
                // A switch with a joined value fails this test and reaches the final branch, so
                // "--correlation=no" is refused as unknown rather than switching the thing on.
                request.data = value.need();
            } else if (option == "--correlation" && !value.joined()) {
                request.correlation = true;
            } else if (option == "--regime" && !value.joined()) {
                request.regime = true;
            } else {
                return false;
            }
            return true;
        });
    if (request.quoteFile.empty())
        throw UsageError{"analyse needs a quote file"};
    // The working range runs from its start to a later day, as in the preferences window, whose
    // dates the other way round would give the whole file.
    if (!request.from.empty() && !request.to.empty()) {
        // Compared as dates, because the texts are in month-first order: as text "12/01/2023"
        // would sort after "01/05/2024". Equal days are refused too, and with only one end given
        // there is nothing to compare.
        const std::optional<Date> from = parseDate(request.from);
        const std::optional<Date> to = parseDate(request.to);
        if (from && to && !(*to > *from))
            throw UsageError{"--to " + formatDate(*to) + " is not later than --from " +
                             formatDate(*from)};
    }
    return request;
}

// Needs both a quote file and a method. The horizon has no such check, so without the option it
// stays as TestRequest sets it.
TestRequest parseTest(const std::vector<std::string>& args)
{
    TestRequest request;
    readSubcommand(
        args, false, [&](const std::string& word) { takeQuoteFile(request.quoteFile, word); },
        [&](const std::string& option, OptionValue& value) {
            if (option == "--method") {
                const std::string method = value.need();
                if (method != "automate1" && method != "automate2" && method != "automate3" &&
                    method != "scan")
                    throw UsageError{
                        "--method takes automate1, automate2, automate3 or scan, not '" + method +
                        "'"};
                request.method = method;
            } else if (option == "--horizon") {
                const std::string horizon = value.need();
                if (horizon != "5" && horizon != "10" && horizon != "25")
                    throw UsageError{"--horizon takes 5, 10 or 25, not '" + horizon + "'"};
                // Only "5", "10" and "25" get this far, so the conversion cannot throw.
                request.horizon = std::stoi(horizon);
            } else if (option == "--whole-file" && !value.joined()) {
                request.wholeFile = true;
            } else if (option == "--csv") {
                request.csv = value.need();
            } else if (option == "--chart") {
                request.chart = value.need();
            } else {
                return false;
            }
            return true;
        });
    if (request.quoteFile.empty())
        throw UsageError{"test needs a quote file"};
    // need() refuses an empty value, so an empty method means that the option was not given.
    if (request.method.empty())
        throw UsageError{"test needs --method automate1, automate2, automate3 or scan"};
    return request;
}

} // namespace

// The words after "stability": the quote file, --window N, --whole-file, --csv F, --chart F.
StabilityRequest parseStability(const std::vector<std::string>& args)
{
    StabilityRequest request;
    readSubcommand(
        args, false, [&](const std::string& word) { takeQuoteFile(request.quoteFile, word); },
        [&](const std::string& option, OptionValue& value) {
            if (option == "--window") {
                const std::string count = value.need();
                int window = 0;
                char extra = 0;
                // The length is tested first and caps the number at 999999, which keeps sscanf
                // from overflowing. "12x" fills `extra` and counts 2, "0" fails the lower bound,
                // and the digit test refuses "+5" and " 5", which sscanf would read as 5. "030" is
                // taken as 30.
                if (count.size() > 6 || std::sscanf(count.c_str(), "%d%c", &window, &extra) != 1 ||
                    window < 1 || count.find_first_not_of("0123456789") != std::string::npos)
                    throw UsageError{"--window takes a number of quotes, not '" + count + "'"};
                request.window = window;
            } else if (option == "--whole-file" && !value.joined()) {
                request.wholeFile = true;
            } else if (option == "--csv") {
                request.csv = value.need();
            } else if (option == "--chart") {
                request.chart = value.need();
            } else {
                return false;
            }
            return true;
        });
    if (request.quoteFile.empty())
        throw UsageError{"stability needs a quote file"};
    return request;
}

// The words after "markets": folders and files, --whole-file, --csv F, --jobs N.
MarketsRequest parseMarkets(const std::vector<std::string>& args)
{
    MarketsRequest request;
    // "--" ends the options here, so a folder whose name starts with a dash can be given after it.
    // Names are kept in the order given, and duplicates stay.
    readSubcommand(args, true, namesInto(request.inputs, "an empty folder or file name"),
                   [&](const std::string& option, OptionValue& value) {
                       if (option == "--whole-file" && !value.joined()) {
                           request.wholeFile = true;
                       } else if (option == "--csv") {
                           request.csv = value.need();
                       } else if (option == "--jobs") {
                           const std::string count = value.need();
                           // The order matters: at most four characters, then digits only, and
                           // only then std::stoi, which so can neither throw nor overflow. "0" is
                           // refused, "08" gives 8 and 9999 is the largest count.
                           if (count.size() > 4 ||
                               count.find_first_not_of("0123456789") != std::string::npos ||
                               std::stoi(count) < 1)
                               throw UsageError{"--jobs takes a number of workers, not '" + count +
                                                "'"};
                           request.jobs = std::stoi(count);
                       } else {
                           return false;
                       }
                       return true;
                   });
    if (request.inputs.empty())
        throw UsageError{"markets needs a folder or a quote file"};
    return request;
}

// The words after "continuous": quote files, --to F, --roll days:N|volume|interest,
// --adjust difference|ratio|none, --keep-latest.
ContinuousRequest parseContinuous(const std::vector<std::string>& args)
{
    ContinuousRequest request;
    readSubcommand(args, true, namesInto(request.files, "an empty file name"),
                   [&](const std::string& option, OptionValue& value) {
                       // Here --to names the output file; in parseAnalyse the same option is a
                       // date.
                       if (option == "--to") {
                           request.to = value.need();
                       } else if (option == "--roll") {
                           const std::string rule = value.need();
                           // Empty unless the rule starts with "days:" and something follows.
                           // "days:5" leaves "5", while a bare "days:" leaves nothing and is
                           // refused below with the other unknown rules.
                           const std::string days =
                               rule.rfind("days:", 0) == 0 ? rule.substr(5) : std::string();
                           if (rule == "volume") {
                               request.roll.Rule = RollRule::Volume;
                           } else if (rule == "interest") {
                               // One to four digits, so 0 to 9999; unlike --jobs, zero is
                               // accepted.
                               request.roll.Rule = RollRule::OpenInterest;
                           } else if (!days.empty() && days.size() <= 4 &&
                                      days.find_first_not_of("0123456789") == std::string::npos) {
                               request.roll.Rule = RollRule::FixedDays;
                               request.roll.Days = std::stoi(days);
                           } else {
                               throw UsageError{"--roll takes days:N, volume or interest, not '" +
                                                rule + "'"};
                           }
                       } else if (option == "--adjust") {
                           const std::string adjust = value.need();
                           if (adjust == "difference")
                               request.adjust = Adjustment::Difference;
                           else if (adjust == "ratio")
                               request.adjust = Adjustment::Ratio;
                           else if (adjust == "none")
                               request.adjust = Adjustment::None;
                           else
                               throw UsageError{"--adjust takes difference, ratio or none, not '" +
                                                adjust + "'"};
                       } else if (option == "--keep-latest" && !value.joined()) {
                           request.keepLatest = true;
                       } else {
                           return false;
                       }
                       return true;
                   });
    // Checked before the output name, so a bare "continuous" is told about the missing quote files
    // first.
    if (request.files.empty())
        throw UsageError{"continuous needs the quote files of the contracts"};
    if (request.to.empty())
        throw UsageError{"continuous needs --to OUT.Txt"};
    return request;
}

// Subcommand names count only as the first word, and each branch sets the kind together with the
// one request that belongs to it.
Command parseCommandLine(const std::vector<std::string>& arguments)
{
    // No words give a default Command, the same one parseWindow starts from. The return also
    // protects front() below, which needs a non-empty list.
    if (arguments.empty())
        return {};
    const std::string& first = arguments.front();
    // Tested on the first word only. After a subcommand the word goes to that subcommand's parser,
    // so "analyse --help" is refused as an unknown option.
    if (first == "-h" || first == "--help")
        return Command{CommandKind::Help, {}, {}, {}, {}, {}, {}, {}};
    if (first == "--version")
        return Command{CommandKind::Version, {}, {}, {}, {}, {}, {}, {}};
    if (first == "analyse") {
        Command command;
        command.kind = CommandKind::Analyse;
        // The braces build a new list without the subcommand's own word. With nothing after it the
        // list is empty, and the parser reports the missing quote file.
        command.analyse = parseAnalyse({arguments.begin() + 1, arguments.end()});
        return command;
    }
    if (first == "stability") {
        Command command;
        command.kind = CommandKind::Stability;
        command.stability = parseStability({arguments.begin() + 1, arguments.end()});
        return command;
    }
    if (first == "markets") {
        Command command;
        command.kind = CommandKind::Markets;
        command.markets = parseMarkets({arguments.begin() + 1, arguments.end()});
        return command;
    }
    if (first == "continuous") {
        Command command;
        command.kind = CommandKind::Continuous;
        command.continuous = parseContinuous({arguments.begin() + 1, arguments.end()});
        return command;
    }
    if (first == "test") {
        Command command;
        command.kind = CommandKind::Test;
        command.test = parseTest({arguments.begin() + 1, arguments.end()});
        return command;
    }
    if (first.rfind("--", 0) == 0)
        throw UsageError{"unknown option '" + first + "'"};
    // Gets the whole list, first word included, because here that word is itself an option to
    // check or an unknown command to report.
    return parseWindow(arguments);
}
