/*
 * Runs the program's command-line side: it parses the arguments, carries out the chosen command
 * and turns the outcome into an exit status, or tells the caller to open the window. Each of the
 * commands implemented here starts from a CommandRun, which holds the program state and the
 * message printer. It refuses outputs that would overwrite inputs, reads the settings, loads the
 * quotes into the state and computes. Pictures and CSV texts are collected in memory and written
 * together near the end, so an earlier failure leaves no file. Charts are drawn through the
 * toolkit's offscreen platform, and an application object is made only when a chart is asked for.
 */
#include "app/CommandLine.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "analysis/basAnalysis.h"
#include "analysis/basCorrel.h"
#include "analysis/basExport.h"
#include "analysis/basRegime.h"
#include "app/basArguments.h"
#include "app/basCommand.h"
#include "charts/basPlot.h"
#include "main/basData.h"
#include "main/basRefresh.h"
#include "main/basScale.h"
#include "main/frmMain.h"
#include "model/basDisk.h"
#include "model/basProfiles.h"
#include "model/basQuotes.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/Displays.h"
#include "platform/RuntimeError.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/ChartPicture.h"
#include "platform/qt/Twips.h"
#include "settings/QuoteRange.h"
#include "stability/basStability.h"
#include "stability/basStabilityChart.h"
#include "walkforward/basWalkForward.h"
#include "walkforward/basWalkForwardChart.h"

#ifndef ONDARA_VERSION
// Used when the build does not define the version, so that --version still prints a line, "ondara
// unknown".
#define ONDARA_VERSION "unknown"
#endif

namespace {
namespace fs = std::filesystem;


// The designed client area of the main window, in twips, which the chart picture has.
constexpr double DesignedClientWidth = 9510;
// At 96 dots per inch a pixel is 1440 / 96 = 15 twips, so the designed area of 9510 by 6540 twips
// comes to 634 by 436 logical pixels.
constexpr double DesignedClientHeight = 6540;

// Printed whole by --help. The defaults and limits quoted in it are plain text, not taken from the
// constants that decide them, so a change to one of those has to be repeated here.
constexpr const char* Usage =
    "Usage: ondara [TOOLKIT OPTION]...       start the program's window\n"
    "       ondara analyse FILE [OPTION]...  analyse a quote file without a window\n"
    "       ondara test FILE --method METHOD [OPTION]...\n"
    "                                        walk-forward test of the cycles of a quote file\n"
    "       ondara stability FILE [OPTION]...\n"
    "                                        map how steady the cycles of a quote file are\n"
    "       ondara markets FOLDER|FILE... [OPTION]...\n"
    "                                        scan every quote file of folders at once\n"
    "       ondara continuous FILE... --to OUT.Txt [OPTION]...\n"
    "                                        splice contracts into one continuous series\n"
    "       ondara -h | --help | --version\n"
    "\n"
    "analyse reads the settings as the program does, loads the quote file FILE, analyses it as\n"
    "the main window does and writes what is asked:\n"
    "  --params FILE.dat       analyse with the cycles of this parameter file\n"
    "  --automate 1|2|3        fit one, two or three cycles (Parameters > Automate) and print\n"
    "                          the fitted rows as the parameter panel shows them\n"
    "  --from DATE             first day of the working range (mm/dd/yy or yyyy-mm-dd)\n"
    "  --to DATE               last day of the working range, later than --from\n"
    "  --chart OUT.png|OUT.svg the four chart panels as the window shows them at its first size\n"
    "  --forecast OUT.csv      the 25 estimates of the forecast\n"
    "  --data OUT.csv          every day's quote and series, then the 25 forecast days\n"
    "  --correlation           print the coefficient of correlation\n"
    "  --regime                print the regime check of the working range's closes: variance\n"
    "                          ratios, Hurst exponent and whether it is a random walk\n"
    "\n"
    "test reads the settings and the quote file as analyse does and tests, origin by origin,\n"
    "how the cycles fitted to the quotes up to each day projected the days after it\n"
    "(Parameters > Automate > Walk-Forward Test); it prints the report and the regime check:\n"
    "  --method automate1|automate2|automate3|scan\n"
    "                          fit one, two or three cycles as Automate does, or the strongest\n"
    "                          significant peaks of the cycle scan\n"
    "  --horizon 5|10|25       the days projected (25 when not given)\n"
    "  --whole-file            test every record of the file, not the working range\n"
    "  --csv OUT.csv           every origin's projections and what followed, then the scores\n"
    "  --chart OUT.png|OUT.svg the walk-forward chart as the window shows it\n"
    "\n"
    "stability loads FILE as analyse does and runs the cycle scan on a window sliding over it,\n"
    "ending at every day; it prints the periods that stayed significant and the market regime:\n"
    "  --window N              quotes per window (at least 100; default half the quotes)\n"
    "  --whole-file            every record of FILE (up to 50,000), not the working range\n"
    "  --csv OUT.csv           one row per window's last day, one column per period\n"
    "  --chart OUT.png|OUT.svg the stability map as the Cycle Stability window draws it\n"
    "\n"
    "markets reads the settings as analyse does and scans each quote file named, and each\n"
    "*.Txt file of each folder named (as File Open lists them), on all cores: the three\n"
    "strongest significant cycles, the next peak and trough of their composite within 25\n"
    "trading days, the regime and the walk-forward hit rate of the cycle scan (25 days ahead,\n"
    "on the last 2,500 quotes at most, from origins 25 days apart, with their binomial p;\n"
    "shown from 10 origins with a projection). It prints the\n"
    "table, strongest leading cycle first, with a row saying why for each file that could not\n"
    "be scanned, and the periods shared by at least three markets. Exit status 0 when at\n"
    "least one file was read, 1 when none was:\n"
    "  --whole-file            every record of each file (up to 50,000), not the first 500\n"
    "  --csv OUT.csv           the table as CSV\n"
    "  --jobs N                use at most N cores\n"
    "\n"
    "continuous reads the settings as analyse does and the quote files of consecutive contracts\n"
    "of one market (every record of each, in any order: they are ordered by their last date),\n"
    "rolls from each contract to the next and writes one quote file of the spliced series as\n"
    "File > Convert > Continuous Contract does; it prints the roll table (date, from, to, the gap\n"
    "between the closes on the roll day, the rule that decided). Nothing is written when the\n"
    "contracts do not overlap or continue one another, or an adjusted price falls to zero:\n"
    "  --to OUT.Txt            the quote file written (needed)\n"
    "  --roll days:N|volume|interest\n"
    "                          roll N shared trading days before the earlier contract's last\n"
    "                          quote (days:10 when not given), or on the first day the later\n"
    "                          contract's volume or open interest exceeds the earlier one's\n"
    "                          (days:10 where the files carry none)\n"
    "  --adjust difference|ratio|none\n"
    "                          back-adjust the older prices by the gap (difference, when not\n"
    "                          given) or by the ratio of the closes, or splice them raw\n"
    "  --keep-latest           keep only the latest 500 quotes\n"
    "\n"
    "The program's messages go to standard error. Exit status: 0 done (a warning, such as a\n"
    "cycle that could not be fitted, does not stop the run), 1 bad input, 2 bad usage. A run\n"
    "that fails leaves none of its outputs behind.\n"
    "\n"
    "The window takes the toolkit's own options: -style, -stylesheet, -platform,\n"
    "-platformtheme, -platformpluginpath, -plugin, -display, -geometry, -qwindowgeometry,\n"
    "-qwindowtitle, -qwindowicon, -session, -reverse and -widgetcount. Where no display can\n"
    "be reached it says so and exits with status 1.\n";

// Told in place of starting the window. Putting the text after "ondara: " or the like is left to
// printError, so it begins in lower case.
constexpr const char* NoDisplayMessage =
    "no display could be reached; set DISPLAY, or use 'ondara analyse' for the command line";



// A surface that draws nothing, for a run without a chart picture: the analysis and its messages
// are the same whatever the panels are drawn on.
class NoSurface final : public Surface {
public:
    double width() const override { return DesignedClientWidth; }
    // A quarter of the designed client height, 6540 / 4 = 1635 twips, because four panels share
    // that area. Code that scales by the surface's size therefore gets nonzero dimensions even
    // though nothing is drawn.
    double height() const override { return DesignedClientHeight / 4; }
    void clear() override
    {
        // Colour and current point are the only state this surface has, so resetting both makes a
        // cleared surface equal to a new one.
        m_color = Colors::Black;
        setCurrentPoint(0, 0);
    }
    void setColor(Rgb color) override { m_color = color; }
    Rgb color() const override { return m_color; }
    void point(double x, double y) override { setCurrentPoint(x, y); }
    void lineTo(double x, double y) override { setCurrentPoint(x, y); }
    // Only the end point matters: drawing that continues from the current point goes on from (x2,
    // y2), so the start of the line is dropped.
    void line(double, double, double x2, double y2) override { setCurrentPoint(x2, y2); }
    void rectangle(double, double, double x2, double y2, bool) override { setCurrentPoint(x2, y2); }
    void setFont(const std::string&, double, bool) override {}
    void print(const std::string&, bool newLine) override
    {
        // Without a new line the current point stays where it is. With one it returns to the left
        // edge and goes down by one text height, 195 twips: from (300, 400) to (0, 595).
        if (newLine)
            setCurrentPoint(0, currentY() + textHeight({}));
    }
    double textWidth(const std::string& text) const override
    {
        // A fixed 90 twips for each byte, so "Corn" measures 4 * 90 = 360. A character that takes
        // several bytes counts once for each of them.
        return 90.0 * static_cast<double>(text.size());
    }
    // The same for every text and font, which is why print can ask for the height of an empty
    // string.
    double textHeight(const std::string&) const override { return 195; }

private:
    Rgb m_color = Colors::Black;
};

// The main window's four chart panels without the window: canvases at the primary screen's ratio
// and logical DPI (the offscreen platform's), laid out as in the window at its designed size.
class HeadlessPanels final : public LayoutTarget {
public:
    // An application object must exist before this runs, since the screen, the palette and the
    // canvases come from the toolkit. The canvases start at 1 by 1 pixel and get their real size
    // from the layout at the end.
    HeadlessPanels()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen the ratio falls back to 1 and both resolutions to 96 dots per
        // inch, so the layout still has usable figures.
        const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
        // Whole numbers, as a widget on that screen has them.
        m_dpiX = screen != nullptr ? std::round(screen->logicalDotsPerInchX()) : 96.0;
        m_dpiY = screen != nullptr ? std::round(screen->logicalDotsPerInchY()) : 96.0;
        const QPalette palette = QApplication::palette();
        m_background = palette.color(QPalette::Window);
        // Panels are numbered from 1 to 4 but stored from 0, so panel i lands in m_panels[i - 1].
        // place() and panel() both rely on this order.
        for (int i = 1; i <= 4; ++i)
            m_panels.push_back({std::make_unique<Canvas>(frmMain::panelBackground(i, palette),
                                                         QSize(1, 1), ratio, m_dpiX, m_dpiY),
                                QRect()});
        // This has to come last: the layout calls back into place(), which finds only panels
        // already in m_panels and converts with the resolutions set above. Calling a virtual
        // method on an object still being built works here because place() belongs to this very
        // class, which is final.
        ScaleMainWindow(*this, DesignedClientWidth, DesignedClientHeight + NonClientHeight);
    }

    void place(const std::string& control, double left, double top, double width,
               double height) override
    {
        // The layout names its controls, and the four panels answer to "Pic1" to "Pic4". A control
        // of another name matches nothing and is ignored, so the same layout routine can also
        // place things that have no counterpart here.
        for (std::size_t i = 0; i < m_panels.size(); ++i)
            if (control == "Pic" + std::to_string(i + 1)) {
                Panel& panel = m_panels[i];
                // The rectangle is kept as well as applied: the canvas needs only its size, while
                // placed() hands on its position so that the picture can be put together.
                panel.geometry = twipsToPixelRect(m_dpiX, m_dpiY, left, top, width, height);
                panel.canvas->resize(panel.geometry.size());
            }
    }

    // Takes the 1-based panel number. Anything outside 1 to 4 throws from at(); 0 becomes the
    // largest index there is and is caught in the same way.
    Surface& panel(int index) { return *m_panels.at(static_cast<std::size_t>(index - 1)).canvas; }
    // The canvases are lent, not given: the list holds plain pointers, which stay valid only while
    // this object lives.
    std::vector<PlacedCanvas> placed() const
    {
        std::vector<PlacedCanvas> placed;
        for (const Panel& panel : m_panels)
            placed.push_back({panel.canvas.get(), panel.geometry});
        return placed;
    }
    QColor background() const { return m_background; }

private:
    struct Panel {
        // Held by pointer so that a canvas keeps its address when m_panels grows or moves its
        // elements.
        std::unique_ptr<Canvas> canvas;
        QRect geometry;
    };
    double m_dpiX = 96.0;
    double m_dpiY = 96.0;
    QColor m_background;
    std::vector<Panel> m_panels;
};

// Only the toolkit's critical and fatal messages reach standard error.
void quietToolkit(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Installed as the toolkit's message handler, this replaces its default output, so whatever is
    // not printed here is lost. For a fatal message the toolkit still ends the program once the
    // handler has returned.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "ondara: %s\n", message.toLocal8Bit().constData());
}


// The files analyse reads (the quote file, the parameter file, the settings file) against its
// outputs.
void refuseOutputsOverInputs(const AnalyseRequest& request, const std::string& settingsFile)
{
    // The quote file is always an input, whereas the parameter file and the settings file join the
    // list only when they have a name. The labels are what a refusal can use to say which input is
    // meant.
    std::vector<NamedFile> files = {{"the file of FILE", request.quoteFile}};
    if (!request.paramsFile.empty())
        files.push_back({"the file of --params", request.paramsFile});
    if (!settingsFile.empty())
        files.push_back({"the settings file", settingsFile});
    refuseOverwrites(
        files,
        {{"--chart", request.chart}, {"--forecast", request.forecast}, {"--data", request.data}});
}



// Cuts the working range from --from to --to out of the loaded quotes, as the preferences window
// does with its start and end dates; a date not given leaves that side open. A range that holds
// no quote is reported and gives false: the window would keep the whole file then.
bool cutWorkingRange(ProgramState& state, const AnalyseRequest& request)
{
    // At least one of the two dates has to be given, as analyse checks before calling. The
    // open-side arithmetic further down reads the date of the other side, so it would have nothing
    // to work from if both were absent.
    const std::optional<Date> from = request.from.empty() ? std::nullopt : parseDate(request.from);
    const std::optional<Date> to = request.to.empty() ? std::nullopt : parseDate(request.to);
    std::optional<Date> first;
    std::optional<Date> last;
    // AllQuotes is walked by 1-based day numbers, up to MaxQuotes at most. Both limits are
    // inclusive, and a record whose date cannot be parsed is passed over rather than ending the
    // search.
    for (int i = 1; i <= std::min(state.TotalQuotes, MaxQuotes); ++i) {
        const std::optional<Date> date = parseDate(state.AllQuotes[slot(i)].Date);
        if (!date || (from && *date < *from) || (to && *date > *to))
            continue;
        // These are the first and last matching records in file order, not the smallest and
        // largest dates, so the open sides depend on the quotes being stored oldest first.
        if (!first)
            first = date;
        last = date;
    }
    if (!first) {
        printError("The working range from " +
                   (from ? formatDate(*from) : std::string("the first quote")) + " to " +
                   (to ? formatDate(*to) : std::string("the last quote")) + " holds no quotes.");
        return false;
    }
    // An open side ends at the first or last loaded quote, or a day beyond the given date when
    // the range holds that quote alone: the window takes an end that is not later than the
    // start for the whole file.
    const Date start = from ? *from : std::min(*first, addDays(*to, -1));
    // For example, with only --from 2020-03-10 and a last quote of 2020-06-30 the end is
    // 2020-06-30. If the last quote is itself of 2020-03-10, the end becomes 2020-03-11, one day
    // past the start. A given --to is taken as it stands, whether or not a quote falls on it.
    const Date end = to ? *to : std::max(*last, addDays(*from, 1));
    // Four-digit years, so that no century is guessed on the way.
    const auto typed = [](const Date& date) {
        // The text has the form 03/10/2020, ten characters and a terminator, which fits the
        // sixteen.
        char text[16];
        std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
        return std::string(text);
    };
    // The fields are first filled from the current state and then only the two dates are replaced,
    // so the other range settings reach AdjustQuoteDateRange unchanged.
    QuoteRangeFields fields = workingRangeFields(state);
    fields.StartText = typed(start);
    fields.EndText = typed(end);
    AdjustQuoteDateRange(state, fields);
    return true;
}

// In the panel a column is a cycle and the rows 1 to 4 are its weight, period, shift and decay.
// Columns of weight 0 are left out but the others keep their numbers, so the output may go from
// Cycle 1 to Cycle 3.
std::string panelRowsText(const ParameterPanel& panel)
{
    std::string text;
    for (int column = 1; column <= MaxCycles; ++column) {
        if (cellValue(panel, 1, column) == 0)
            continue;
        text += "Cycle " + std::to_string(column) + ": Weight " + panel.cell(1, column) +
                ", Period " + panel.cell(2, column) + ", Shift " + panel.cell(3, column) +
                ", Decay " + panel.cell(4, column) + "\n";
    }
    return text;
}


// The quote file is opened where it lies, as if the data folder held it: DataPath is its folder
// (ending in "/"), QuoteFileName its name. Returns its absolute path.
fs::path placeQuoteFile(ProgramState& state, const std::string& file)
{
    std::error_code error;
    const fs::path quoteFile = fs::absolute(file, error);
    // For "/data/corn.Txt" the folder becomes "/data/" and the name "corn.Txt". A file in the root
    // folder already has "/" as its parent, and the check below keeps that from being doubled.
    state.DataPath = quoteFile.parent_path().string();
    if (state.DataPath.empty() || state.DataPath.back() != '/')
        state.DataPath += '/';
    state.QuoteFileName = quoteFile.filename().string();
    return quoteFile;
}

// The quotes of a run from the quote file `file`, placed as placeQuoteFile places it: the working
// range as the window loads it, or every record of the file read through the same reader without
// the window's cap (whose notice about it would then be wrong). Nothing, after what the read
// told, when the read failed.
std::optional<std::vector<QuoteRecord>> commandQuotes(HeadlessDialogs& dialogs, ProgramState& state,
                                                      const std::string& file, bool wholeFile)
{
    // The state must point at the file before either branch runs, because ReadQuoteFile takes no
    // path and finds the file through the state alone.
    const fs::path quoteFile = placeQuoteFile(state, file);
    std::vector<QuoteRecord> quotes;
    if (wholeFile) {
        quotes = dialogs.printed(ReadQuoteHistory(quoteFile.string(), state.CurrencyFormat)).Quotes;
        // The whole-file reader gives the records themselves, so an empty list is the sign of
        // failure here, where the other branch tests a result of 0.
        if (quotes.empty())
            return std::nullopt;
    } else {
        if (dialogs.printed(ReadQuoteFile(state)) == 0)
            return std::nullopt;
        // Quotes in the state start at slot 1, while the returned list starts at 0:
        // state.Quotes[1] becomes quotes[0]. With 500 working quotes, slots 1 to 500 are copied.
        quotes.assign(state.Quotes.begin() + 1,
                      state.Quotes.begin() + 1 + WorkingQuoteCount(state));
    }
    // A failure told while reading ends the run even if some quotes came through, so callers need
    // only test whether there is a result.
    if (dialogs.failed())
        return std::nullopt;
    return quotes;
}

// The order of steps matters. The quotes are loaded before the range is cut from them, and the
// range and parameters are settled before the refresh. With --automate one refresh comes before
// the fit and another after it. Files are built from the final analysis and written together, and
// the correlation and regime lines are printed after that. Bad input met on the way returns early
// with nothing written.
int analyse(const AnalyseRequest& request, const char* argv0)
{
    CommandRun command(argv0);
    HeadlessDialogs& dialogs = command.dialogs;
    const std::unique_ptr<ProgramState>& state = command.state;
    // Done before the settings or the quotes are read, so a clash between an output and an input
    // ends the run before any work.
    refuseOutputsOverInputs(request, settingsFilePath(*state));
    if (!command.readSettings())
        return BadInput;

    const fs::path quoteFile = placeQuoteFile(*state, request.quoteFile);
    if (dialogs.printed(ReadQuoteFile(*state)) == 0)
        return BadInput;

    // With neither date given the range stays as the settings and the file reader left it.
    if ((!request.from.empty() || !request.to.empty()) && !cutWorkingRange(*state, request))
        return BadInput;

    PanelTexts panel;
    if (!request.paramsFile.empty()) {
        // A result of 0 means that no cycles were read. If the reader has already told a failure,
        // that message stands alone; otherwise the general one below gives the reason.
        if (dialogs.printed(ReadParameterFile(*state, request.paramsFile)) == 0) {
            if (!dialogs.failed())
                printError(request.paramsFile + ": Invalid cycle parameters file (*.dat)");
            return BadInput;
        }
        std::error_code error;
        // Stored as an absolute path, so the name in the state does not depend on the folder the
        // program was started from.
        state->ParamFileName = fs::absolute(request.paramsFile, error).string();
        ShowCyclesInPanel(*state, panel);
    }

    // As the window: the refresh after the file (and the parameters) were opened, then the
    // Automate command and its refresh. Drawing computes nothing, so only the last refresh,
    // whose panels the chart picture shows, needs real panels.
    std::array<NoSurface, 4> none;
    // The last analysis, as the window holds its own.
    auto last = std::make_unique<ChartSeries>();
    // Each refresh works on the same state, *last and panel texts, so the later one carries on
    // from what the fit left in them. Only the surfaces differ from call to call, and its messages
    // go straight to the printer.
    const auto refresh = [&](std::array<Surface*, 4> panels) {
        dialogs.print(RefreshMainPanels(*state, *last, panel, *panels[0], *panels[1], *panels[2],
                                        *panels[3]));
    };
    const std::array<Surface*, 4> nowhere = {&none[0], &none[1], &none[2], &none[3]};
    if (request.automate != 0) {
        refresh(nowhere);
        dialogs.print(AutomateMainPanels(*state, *last, panel, request.automate, none[0]));
    }

    // The panels: canvases when a PNG is asked for, otherwise nothing at all.
    std::unique_ptr<QApplication> application;
    // Declared after the application so that it is destroyed before it: the canvases must not
    // outlive the toolkit that supports them.
    std::unique_ptr<HeadlessPanels> boxes;
    std::array<Surface*, 4> panels = nowhere;
    // The application object keeps a reference to the count and the pointer to the arguments for
    // its whole life, so both are static. They hold only the program's name, which keeps the
    // user's own arguments away from the toolkit.
    static int qtArgc = 1;
    static char* qtArgv[] = {const_cast<char*>("ondara"), nullptr};
    if (!request.chart.empty()) {
        // No display is needed or used: the offscreen platform whatever the environment says,
        // and none of the toolkit's own chatter on standard error.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform variable and this handler are both set before the application is built,
        // because its constructor chooses the platform and may already write messages.
        qInstallMessageHandler(quietToolkit);
        application = std::make_unique<QApplication>(qtArgc, qtArgv);
        boxes = std::make_unique<HeadlessPanels>();
        // A PNG is the canvases' images; an SVG only takes their places and draws anew.
        if (chartPictureKind(request.chart) == ChartPictureKind::Png)
            for (int i = 1; i <= 4; ++i)
                panels[static_cast<std::size_t>(i - 1)] = &boxes->panel(i);
    }
    refresh(panels);
    if (request.automate != 0)
        std::fputs(panelRowsText(panel).c_str(), stdout);
    if (dialogs.failed())
        return BadInput;

    // What the printer and the exports of the window use: the analysis of the state as it now
    // stands.
    const ChartSeries series = AnalyseWorkingRange(*state, *last);
    // Every output is added to this list as a name and its finished bytes. Nothing touches the
    // disk until writeOutputs, after the last check for failures.
    std::vector<Output> outputs;
    if (!request.chart.empty()) {
        // The canvases exist here because they were made under the same condition, a chart name
        // that is not empty. For a PNG they already hold the drawing of the last refresh.
        const std::vector<PlacedCanvas> pictures = boxes->placed();
        QByteArray bytes;
        if (chartPictureKind(request.chart) == ChartPictureKind::Svg) {
            // The callback gets one surface for each placed canvas in the same order, so
            // surfaces[0] to surfaces[3] are panels 1 to 4. They are cleared first and then drawn
            // from the series already computed, with no new refresh.
            bytes = panelsSvg(
                pictures, boxes->background(), [&](const std::vector<Surface*>& surfaces) {
                    for (Surface* surface : surfaces)
                        ClearChartPanel(*state, *surface);
                    dialogs.print(DrawMainPanels(*state, series, *surfaces[0], *surfaces[1],
                                                 *surfaces[2], *surfaces[3]));
                });
        } else {
            bytes = pngBytes(panelsImage(pictures, boxes->background()));
        }
        outputs.push_back({request.chart, bytes.toStdString()});
    }
    if (!request.forecast.empty()) {
        // The exception passes to runCommandLine, which turns it into a message and an exit
        // status. It is thrown before writeOutputs, so a chart already built in memory is not
        // written either.
        if (!series.ForecastFailure.empty())
            throw RuntimeError(series.ForecastFailure);
        outputs.push_back({request.forecast, forecastCsvText(*state, series.ForecastValues)});
    }
    if (!request.data.empty())
        outputs.push_back({request.data, analysisCsvText(*state, series)});
    // Checked again because drawing the SVG can itself tell a failure after the check that
    // followed the refresh.
    if (dialogs.failed())
        return BadInput;
    writeOutputs(outputs);

    if (request.correlation) {
        // No value means that there were too few data for a coefficient, which is told as an
        // ordinary line and leaves the exit status at 0.
        const std::optional<double> r = correlationCoefficient(*last);
        const std::string line =
            r ? correlationMessage(*r) : std::string(InsufficientCorrelationDataMessage);
        std::printf("%s\n", oneLine(line).c_str());
    }
    if (request.regime) {
        // The count is held to 0 to MaxQuotes before it becomes an unsigned length, since a
        // negative one would turn into a huge number. The span then skips slot 0: a count of 300
        // takes slots 1 to 300.
        const int n = std::clamp(state->NumQuotes, 0, MaxQuotes);
        const RegimeCheck check = checkRegime(closesOf(
            std::span<const QuoteRecord>(state->Quotes).subspan(1, static_cast<std::size_t>(n))));
        for (const std::string& line : regimeLines(check))
            std::printf("%s\n", line.c_str());
    }
    return 0;
}
// Any name not listed gives Automate3, "automate3" itself included. A new method therefore needs
// its own test here, or it would silently run as the three-cycle fit.
WalkMethod walkMethodOf(const std::string& name)
{
    if (name == "automate1")
        return WalkMethod::Automate1;
    if (name == "automate2")
        return WalkMethod::Automate2;
    if (name == "scan")
        return WalkMethod::Scan;
    return WalkMethod::Automate3;
}

// The walk-forward chart as a PNG or SVG picture of the window's chart size.
QByteArray walkForwardPicture(const std::string& path, const WalkForwardResult& result,
                              std::span<const QuoteRecord> quotes)
{
    // No display is needed or used, as for analyse's chart.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietToolkit);
    static int qtArgc = 1;
    static char* qtArgv[] = {const_cast<char*>("ondara"), nullptr};
    // Lives until the function returns and is declared before the canvas, so the canvas goes
    // first. The picture is returned as plain bytes, which no longer need the toolkit.
    const QApplication application(qtArgc, qtArgv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    const double dpiX = screen != nullptr ? std::round(screen->logicalDotsPerInchX()) : 96.0;
    const double dpiY = screen != nullptr ? std::round(screen->logicalDotsPerInchY()) : 96.0;
    const QRect geometry = twipsToPixelRect(dpiX, dpiY, 0, 0, WalkChartWidth, WalkChartHeight);
    const QColor background = QApplication::palette().color(QPalette::Window);
    Canvas canvas(QColor(Qt::white), geometry.size(), ratio, dpiX, dpiY);
    const std::vector<PlacedCanvas> placed = {{&canvas, geometry}};
    // For an SVG the canvas is never drawn on: it only lends its place and size, and the chart is
    // drawn once on the surface the SVG writer supplies.
    if (chartPictureKind(path) == ChartPictureKind::Svg)
        return panelsSvg(placed, background, [&](const std::vector<Surface*>& surfaces) {
            drawWalkForwardPanel(*surfaces[0], result, quotes);
        });
    drawWalkForwardPanel(canvas, result, quotes);
    return pngBytes(panelsImage(placed, background));
}

// Loads the quotes, runs the test and builds the CSV and the chart from the one result. The files
// are written before anything is printed, so a report on standard output means that the requested
// files were written without an exception.
int walkForwardTest(const TestRequest& request, const char* argv0)
{
    CommandRun command(argv0);
    HeadlessDialogs& dialogs = command.dialogs;
    const std::unique_ptr<ProgramState>& state = command.state;
    std::vector<NamedFile> inputs = {{"the file of FILE", request.quoteFile}};
    command.refuseOverwrites(std::move(inputs),
                             {{"--csv", request.csv}, {"--chart", request.chart}});
    if (!command.readSettings())
        return BadInput;

    const std::optional<std::vector<QuoteRecord>> read =
        commandQuotes(dialogs, *state, request.quoteFile, request.wholeFile);
    if (!read)
        return BadInput;
    const std::vector<QuoteRecord>& quotes = *read;

    WalkSettings settings;
    settings.Method = walkMethodOf(request.method);
    settings.Horizon = request.horizon;
    // Read from the state only now, because the settings have to be loaded first.
    settings.MovingAverageLength = movingAverageLength(*state);
    const WalkForwardResult result = dialogs.printed(RunWalkForward(quotes, settings));
    // The reason has already gone through the message printer, so only the exit status is left to
    // give.
    if (!result.Complete)
        return BadInput;

    std::vector<Output> outputs;
    if (!request.csv.empty())
        outputs.push_back({request.csv, walkForwardCsv(result, quotes)});
    if (!request.chart.empty())
        outputs.push_back(
            {request.chart, walkForwardPicture(request.chart, result, quotes).toStdString()});
    writeOutputs(outputs);

    for (const std::string& line : walkForwardLines(result))
        std::printf("%s\n", line.c_str());
    // Uses the same list of quotes as the test, so with --whole-file the regime covers every
    // record and not just the working range.
    for (const std::string& line : regimeLines(checkRegime(closesOf(quotes))))
        std::printf("%s\n", line.c_str());
    return 0;
}

// The stability map's picture: its size in logical pixels.
constexpr int StabilityChartWidth = 1000;
constexpr int StabilityChartHeight = 480;

int stability(const StabilityRequest& request, const char* argv0)
{
    CommandRun command(argv0);
    HeadlessDialogs& dialogs = command.dialogs;
    const std::unique_ptr<ProgramState>& state = command.state;
    std::vector<NamedFile> inputs = {{"the file of FILE", request.quoteFile}};
    command.refuseOverwrites(std::move(inputs),
                             {{"--csv", request.csv}, {"--chart", request.chart}});
    if (!command.readSettings())
        return BadInput;

    const std::optional<std::vector<QuoteRecord>> read =
        commandQuotes(dialogs, *state, request.quoteFile, request.wholeFile);
    if (!read)
        return BadInput;
    const std::vector<QuoteRecord>& quotes = *read;
    const int days = static_cast<int>(quotes.size());

    StabilitySettings settings;
    // A window of 0 stands for none given, and the default is then worked out from the number of
    // quotes actually loaded, which with --whole-file may be far more than the working range.
    settings.Window = request.window > 0 ? request.window : defaultStabilityWindow(days);
    settings.MovingAverageLength = movingAverageLength(*state);
    Reported<StabilityMap> run = RunStability(quotes, settings);
    // The messages are printed before the result is tested, so a run that stops short still says
    // why.
    dialogs.print(run.Told);
    if (!run.Value.Complete)
        return BadInput;
    const StabilityMap& map = run.Value;

    std::vector<Output> outputs;
    if (!request.csv.empty())
        outputs.push_back({request.csv, stabilityCsv(map, quotes)});
    if (!request.chart.empty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietToolkit);
        static int qtArgc = 1;
        static char* qtArgv[] = {const_cast<char*>("ondara"), nullptr};
        // Lives only inside this block. The canvas declared after it is destroyed first, and the
        // finished bytes are copied into the output list before both go.
        QApplication application(qtArgc, qtArgv);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
        const double dpiX = screen != nullptr ? std::round(screen->logicalDotsPerInchX()) : 96.0;
        const double dpiY = screen != nullptr ? std::round(screen->logicalDotsPerInchY()) : 96.0;
        const QColor background(Qt::white);
        Canvas canvas(background, QSize(StabilityChartWidth, StabilityChartHeight), ratio, dpiX,
                      dpiY);
        const std::vector<PlacedCanvas> placed = {
            {&canvas, QRect(0, 0, StabilityChartWidth, StabilityChartHeight)}};
        QByteArray bytes;
        if (chartPictureKind(request.chart) == ChartPictureKind::Svg) {
            bytes = panelsSvg(placed, background, [&](const std::vector<Surface*>& surfaces) {
                DrawStabilityPanel(*surfaces.front(), map, quotes);
            });
        } else {
            DrawStabilityPanel(canvas, map, quotes);
            // One canvas fills the whole picture, so its image is encoded directly, with no need
            // to assemble several panels on a background.
            bytes = pngBytes(canvas.image());
        }
        outputs.push_back({request.chart, bytes.toStdString()});
    }
    // The files come first here too: if writing throws, none of the lines below are printed.
    writeOutputs(outputs);

    for (const std::string& line : stabilityLines(map, quotes))
        std::printf("%s\n", line.c_str());
    const std::vector<double> closes = closesOf(quotes);
    for (const std::string& line : regimeLines(checkRegime(closes)))
        std::printf("%s\n", oneLine(line).c_str());
    return 0;
}

} // namespace

// An empty result tells the caller to go on and start the window; a number is the exit status of a
// run that is already finished. Failures thrown by the commands as standard exceptions end here as
// a message and a status.
std::optional<int> runCommandLine(int argc, char** argv)
{
    try {
        // The program's own name is dropped, so "ondara test corn.Txt" reaches the parser as
        // "test" and "corn.Txt". This needs argc to be at least 1.
        const Command command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        switch (command.kind) {
        case CommandKind::Window:
            // The toolkit aborts where it finds no display; say so instead, before it starts.
            if (!displayReachable(command.platform, command.display, processEnvironment)) {
                printError(NoDisplayMessage);
                return BadInput;
            }
            return std::nullopt;
        case CommandKind::Help:
            std::fputs(Usage, stdout);
            return 0;
        case CommandKind::Version:
            std::printf("ondara %s\n", ONDARA_VERSION);
            return 0;
        case CommandKind::Analyse:
            // The chart's file type is checked before the command starts, so a wrong ending counts
            // as bad usage and is told before any file is read. An empty name means that no chart
            // was asked for and passes.
            if (!command.analyse.chart.empty() &&
                chartPictureKind(command.analyse.chart) == ChartPictureKind::None)
                throw UsageError{"--chart takes a file name ending in .png or .svg"};
            return analyse(command.analyse, argv[0]);
        case CommandKind::Test:
            if (!command.test.chart.empty() &&
                chartPictureKind(command.test.chart) == ChartPictureKind::None)
                throw UsageError{"--chart takes a file name ending in .png or .svg"};
            return walkForwardTest(command.test, argv[0]);
        case CommandKind::Stability:
            if (!command.stability.chart.empty() &&
                chartPictureKind(command.stability.chart) == ChartPictureKind::None)
                throw UsageError{"--chart takes a file name ending in .png or .svg"};
            return stability(command.stability, argv[0]);
        case CommandKind::Markets:
            return marketsCommand(command.markets, argv[0]);
        case CommandKind::Continuous:
            return continuousCommand(command.continuous, argv[0]);
        }
        // Reached only by a kind that has no case above, since each case returns or throws.
        return BadUsage;
    } catch (const UsageError& failure) {
        // Usage errors have a handler of their own, placed before the general one, so that they
        // are told as bad usage and not as a failed run.
        return toldBadUsage(failure);
    } catch (const std::exception& failure) {
        return toldFailure(failure);
    }
}
