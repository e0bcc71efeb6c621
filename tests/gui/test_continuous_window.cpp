// The continuous contract window: the source list in expiry order with dates and counts, the
// roll days before converting, a conversion that File Open reads back, the refusals that write
// nothing, and the printed preview. With ONDARA_SCREENSHOTS set to a folder the window is also
// saved there as conv-continuous.png.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ModalDriver.h"
#include "QtTestSupport.h"
#include "convert/frmConvertContinuous.h"
#include "main/frmQuotes.h"
#include "platform/qt/Printer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {
// Day t of the fixtures: t calendar days after Tuesday 2 January 2024, as "mm/dd/yy".
std::string dayText(int t)
{
    const year_month_day day{sys_days{2024y / January / 2} + days{t}};
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%02d", static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()), static_cast<int>(day.year()) % 100);
    return text;
}

// One contract quoted from day `first` to day `last` (every `step` days), its close given by
// `close` and its volume by `volume`; open and high a little above, low a little below.
struct Contract {
    int first;
    int last;
    std::function<double(int)> close;
    std::function<double(int)> volume = [](int) { return 0.0; };
    int step = 1;
};

std::string contractText(const Contract& contract)
{
    std::string text;
    char line[160];
    for (int t = contract.first; t <= contract.last; t += contract.step) {
        const double c = contract.close(t);
        std::snprintf(line, sizeof line, "%s, %.2f, %.2f, %.2f, %.2f, %.0f, 0\r\n",
                      dayText(t).c_str(), c, c + 0.5, c - 0.5, c, contract.volume(t));
        text += line;
    }
    return text;
}

// A contract's volume: it grows for 40 days from its first quote, then falls away.
std::function<double(int)> volumeFrom(int first)
{
    return [first](int t) {
        const int age = t - first;
        return age < 40 ? 100.0 + 20 * age : std::max(10.0, 900.0 - 30 * (age - 40));
    };
}

// Three contracts of one market a constant carry of 2 apart: each later one 2 above the one
// before, over a market rising 0.5 a day. A runs days 0 to 59, B 30 to 99, C 70 to 139.
std::function<double(int)> carried(double carry)
{
    return [carry](int t) { return 100 + 0.5 * t + carry; };
}
const Contract A{0, 59, carried(0), volumeFrom(0)};
const Contract B{30, 99, carried(2), volumeFrom(30)};
const Contract C{70, 139, carried(4), volumeFrom(70)};

template <class T> T* child(const QWidget& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

QAction* action(const QWidget& window, const char* name)
{
    for (QAction* candidate : window.findChildren<QAction*>())
        if (candidate->objectName() == QLatin1String(name))
            return candidate;
    ADD_FAILURE() << "no action " << name;
    return nullptr;
}

// The texts of a table, row by row.
std::vector<std::vector<std::string>> cells(const QTableWidget& grid)
{
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < grid.rowCount(); ++row) {
        rows.emplace_back();
        for (int column = 0; column < grid.columnCount(); ++column)
            rows.back().push_back(grid.item(row, column)->text().toStdString());
    }
    return rows;
}

class ContinuousWindowTest : public ::testing::Test {
protected:
    ContinuousWindowTest()
    {
        state->DataPath = dataFolder.withSlash();
        state->AppPath = appFolder.path().string();
        state->CurrencyFormat = "####0.00";
    }

    std::string write(const std::string& name, const Contract& contract)
    {
        return dataFolder.write(name, contractText(contract));
    }
    // Adds the file through Add... and the Open-file dialog.
    void add(frmConvertContinuous& window, const std::string& path)
    {
        dialogs.queueOpenFile(path);
        child<QPushButton>(window, "cmdAdd")->click();
    }
    void addThree(frmConvertContinuous& window)
    {
        add(window, write("CornA.Txt", A));
        add(window, write("CornB.Txt", B));
        add(window, write("CornC.Txt", C));
    }
    void setDestination(frmConvertContinuous& window, const std::string& name)
    {
        child<QLineEdit>(window, "txtDestFileName")
            ->setText(QString::fromStdString(dataFolder.withSlash() + name));
    }

    TempDir dataFolder;
    TempDir appFolder;
    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
};
} // namespace

TEST_F(ContinuousWindowTest, TheWindowHasTheConvertersFramesMenusAndItsOwnChoices)
{
    frmConvertContinuous window(*state);
    EXPECT_EQ(window.windowTitle().toStdString(), "Data Conversion Utility - Continuous Contracts");
    EXPECT_EQ(child<QGroupBox>(window, "Frame2")->title(), "Contract Source Files");
    EXPECT_EQ(child<QGroupBox>(window, "Frame3")->title(), "Brightfen Destination File Name");
    EXPECT_EQ(window.destFileText(), state->DataPath + "*.txt");
    EXPECT_EQ(window.findChild<QLineEdit*>("txtSrceFileName"), nullptr) << "a list, not a box";
    auto* latest = child<QCheckBox>(window, "chkKeepLatest");
    EXPECT_EQ(latest->text(), "Keep only the latest 500 quotes");
    EXPECT_FALSE(latest->isChecked());
    EXPECT_EQ(child<QPushButton>(window, "cmdAdd")->text(), "Add...");
    EXPECT_EQ(child<QPushButton>(window, "cmdRemove")->text(), "Remove");
    EXPECT_EQ(child<QPushButton>(window, "cmdConvert")->text(), "Convert");
    EXPECT_EQ(action(window, "mnuFilePrint")->text(), "&Print");
    EXPECT_EQ(action(window, "mnuFileExit")->text(), "E&xit");
    EXPECT_EQ(action(window, "mnuHelp")->text(), "&Help");
    EXPECT_TRUE(child<QRadioButton>(window, "optRollDays")->isChecked());
    EXPECT_EQ(child<QSpinBox>(window, "spnRollDays")->value(), 10);
    EXPECT_TRUE(child<QRadioButton>(window, "optAdjustDifference")->isChecked());
    const ContinuousOptions options = window.continuousOptions();
    EXPECT_EQ(options.Roll.Rule, RollRule::FixedDays);
    EXPECT_EQ(options.Roll.Days, 10);
    EXPECT_EQ(options.Adjust, Adjustment::Difference);

    // With no source the converters' first check answers, and nothing is written.
    child<QPushButton>(window, "cmdConvert")->click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Invalid source file name"});
}

TEST_F(ContinuousWindowTest, AddedSourcesStandInExpiryOrderWithTheirDatesAndCounts)
{
    const std::string a = write("CornA.Txt", A);
    const std::string b = write("CornB.Txt", B);
    const std::string c = write("CornC.Txt", C);
    frmConvertContinuous window(*state);
    for (const std::string& path : {c, a, b})
        add(window, path);
    ASSERT_FALSE(dialogs.boxes().empty());
    EXPECT_TRUE(dialogs.boxes().front().isOpenFile);
    EXPECT_EQ(dialogs.boxes().front().initialFolder, state->DataPath);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{}) << "three good files, nothing told";
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(cells(*child<QTableWidget>(window, "lstSources")),
              (Rows{{"CornA.Txt", dayText(0), dayText(59), "60"},
                    {"CornB.Txt", dayText(30), dayText(99), "70"},
                    {"CornC.Txt", dayText(70), dayText(139), "70"}}));
    EXPECT_EQ(window.sourceFiles(), (std::vector<std::string>{a, b, c}));

    // Remove takes the selected row out; the others keep their order.
    child<QTableWidget>(window, "lstSources")->selectRow(1);
    child<QPushButton>(window, "cmdRemove")->click();
    EXPECT_EQ(window.sourceFiles(), (std::vector<std::string>{a, c}));
    // A cancelled dialog adds nothing; a file that is no quote file is told and left out.
    add(window, "");
    const std::string text = dataFolder.write("notes.txt", "not a quote file\r\n");
    dialogs.clear();
    add(window, text);
    EXPECT_EQ(window.sourceFiles(), (std::vector<std::string>{a, c}));
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_NE(dialogs.texts()[0].find(text), std::string::npos) << dialogs.texts()[0];
}

TEST_F(ContinuousWindowTest, TheRollDaysFollowTheRuleBeforeAnythingIsConverted)
{
    frmConvertContinuous window(*state);
    addThree(window);
    auto* rolls = child<QTableWidget>(window, "grdRolls");
    EXPECT_EQ(rolls->horizontalHeaderItem(0)->text(), "Date");
    EXPECT_EQ(rolls->horizontalHeaderItem(1)->text(), "From");
    EXPECT_EQ(rolls->horizontalHeaderItem(2)->text(), "To");
    EXPECT_EQ(rolls->horizontalHeaderItem(3)->text(), "Gap");
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::function<void()> choose;
        Rows rolls;
    };
    // Fixed: 10 shared days before A's last day 59, and before B's last day 99. Volume: the
    // first day the later contract trades more (day 53: B 560 against A 510; day 87: C 440
    // against B 390).
    // The files carry no open interest, so that rule falls back to the days.
    const Case cases[] = {
        {"10 days before the last quote",
         [] {},
         {{dayText(49), "CornA.Txt", "CornB.Txt", "2.00", "10 days"},
          {dayText(89), "CornB.Txt", "CornC.Txt", "2.00", "10 days"}}},
        {"3 days",
         [&] { child<QSpinBox>(window, "spnRollDays")->setValue(3); },
         {{dayText(56), "CornA.Txt", "CornB.Txt", "2.00", "3 days"},
          {dayText(96), "CornB.Txt", "CornC.Txt", "2.00", "3 days"}}},
        {"volume",
         [&] { child<QRadioButton>(window, "optRollVolume")->setChecked(true); },
         {{dayText(53), "CornA.Txt", "CornB.Txt", "2.00", "volume"},
          {dayText(87), "CornB.Txt", "CornC.Txt", "2.00", "volume"}}},
        {"open interest, which the files do not carry",
         [&] { child<QRadioButton>(window, "optRollInterest")->setChecked(true); },
         {{dayText(56), "CornA.Txt", "CornB.Txt", "2.00", "3 days (no open interest)"},
          {dayText(96), "CornB.Txt", "CornC.Txt", "2.00", "3 days (no open interest)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.choose();
        const Rows shown = cells(*rolls);
        ASSERT_EQ(shown.size(), c.rolls.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(Rows::value_type(shown[i].begin(), shown[i].begin() + 5), c.rolls[i]);
    }
    EXPECT_EQ(child<QLabel>(window, "lblSeries")->text().toStdString(),
              "140 quotes from " + dayText(0) + " to " + dayText(139) + ", 2 rolls");
    EXPECT_TRUE(dialogs.texts().empty()) << "the preview tells nothing in boxes";
    EXPECT_EQ(std::distance(fs::directory_iterator(dataFolder.path()), fs::directory_iterator()),
              3) << "nothing written before Convert";
}

TEST_F(ContinuousWindowTest, ConvertWritesOneUnbrokenSeriesThatFileOpenLoads)
{
    frmConvertContinuous window(*state);
    addThree(window);
    setDestination(window, "CornCont.Txt");
    child<QPushButton>(window, "cmdConvert")->click();
    const std::string dest = dataFolder.withSlash() + "CornCont.Txt";
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Data file " + dest + " created successfully"});
    EXPECT_EQ(window.fileNames().DestFileName, dest);

    // File Open's routine loads it; back-adjusted by the carry, the series is C's own line
    // 104 + 0.5 t from day 0 to day 139 without a step at either roll.
    dialogs.clear();
    OpenQuoteFile(*state, "CornCont.Txt");
    EXPECT_TRUE(dialogs.texts().empty());
    ASSERT_EQ(state->QuoteFileName, "CornCont.Txt");
    ASSERT_EQ(state->NumQuotes, 140);
    for (int t = 0; t < 140; ++t) {
        SCOPED_TRACE(t);
        const QuoteRecord& quote = state->Quotes[static_cast<std::size_t>(t + 1)];
        EXPECT_EQ(quote.Date, dayText(t));
        EXPECT_DOUBLE_EQ(quote.Close, 104 + 0.5 * t);
    }

    // Ratio and none over the same sources: ratio keeps the last contract as it is and scales
    // A by (the two rolls' close ratios); none splices the raw closes, a step of 2 at each roll.
    struct Case {
        const char* option;
        double firstClose;
    } cases[] = {{"optAdjustNone", 100.0},
                 {"optAdjustRatio", 100.0 * (126.50 / 124.50) * (148.50 / 146.50)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        child<QRadioButton>(window, c.option)->setChecked(true);
        dialogs.clear();
        child<QPushButton>(window, "cmdConvert")->click();
        ASSERT_EQ(dialogs.texts().size(), 1u);
        OpenQuoteFile(*state, "CornCont.Txt");
        ASSERT_EQ(state->NumQuotes, 140);
        EXPECT_NEAR(state->Quotes[1].Close, c.firstClose, 0.005);
        EXPECT_DOUBLE_EQ(state->Quotes[140].Close, 104 + 0.5 * 139);
    }
}

TEST_F(ContinuousWindowTest, KeepOnlyTheLatest500QuotesWritesTheEndOfTheSeries)
{
    // 700 days spliced; the box keeps days 200 to 699, the newest contract unadjusted.
    frmConvertContinuous window(*state);
    add(window, write("Long1.Txt", {0, 399, carried(0)}));
    add(window, write("Long2.Txt", {300, 699, carried(2)}));
    child<QCheckBox>(window, "chkKeepLatest")->setChecked(true);
    EXPECT_TRUE(window.continuousOptions().KeepLatestQuotes);
    setDestination(window, "Long.Txt");
    child<QPushButton>(window, "cmdConvert")->click();
    ASSERT_EQ(dialogs.texts().size(), 1u);
    OpenQuoteFile(*state, "Long.Txt");
    ASSERT_EQ(state->NumQuotes, 500);
    EXPECT_EQ(state->Quotes[1].Date, dayText(200));
    EXPECT_DOUBLE_EQ(state->Quotes[1].Close, 102 + 0.5 * 200);
    EXPECT_EQ(state->Quotes[500].Date, dayText(699));
    EXPECT_TRUE(dialogs.texts().size() == 1u) << "500 quotes load without a notice";
}

TEST_F(ContinuousWindowTest, TabGoesThroughTheWindowFromTopToBottom)
{
    frmConvertContinuous window(*state);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    child<QTableWidget>(window, "lstSources")->setFocus();
    std::vector<std::string> visited;
    for (int i = 0; i < 10; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        while (focus->objectName().isEmpty() && focus->parentWidget() != nullptr)
            focus = focus->parentWidget();
        visited.push_back(focus->objectName().toStdString());
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        QApplication::processEvents();
    }
    // The unchecked option buttons of a frame are reached with the arrow keys.
    EXPECT_EQ(visited, (std::vector<std::string>{"lstSources", "cmdAdd", "cmdRemove",
                                                 "optRollDays", "spnRollDays",
                                                 "optAdjustDifference", "grdRolls",
                                                 "txtDestFileName", "cmdConvert",
                                                 "chkKeepLatest"}));
}

TEST_F(ContinuousWindowTest, RefusalsShowTheirReasonInThePreviewAndWriteNothing)
{
    // Contracts in steep backwardation: B trades 65 below A, whose early prices are below 65.
    const Contract steepA{0, 59, [](int t) { return 40 + t; }};
    const Contract steepB{30, 99, [](int t) { return t - 25.0; }};
    const Contract lateB{70, 129, carried(2)};
    // Another market's calendar: every other day, and none on A's last day.
    const Contract otherMarket{30, 98, carried(2), volumeFrom(30), 2};
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, Contract>> files;
        bool sameTwice;
        std::vector<std::string> told; // pieces of the one message
    };
    const Case cases[] = {
        {"difference adjustment below zero",
         {{"SteepA.Txt", steepA}, {"SteepB.Txt", steepB}},
         false,
         {"roll from SteepA.Txt to SteepB.Txt on " + dayText(49), "ratio adjustment"}},
        {"no overlap",
         {{"CornA.Txt", A}, {"LateB.Txt", lateB}},
         false,
         {"do not overlap", dayText(59), dayText(70)}},
        {"two markets mixed",
         {{"CornA.Txt", A}, {"Other.Txt", otherMarket}},
         false,
         {"has no quote on " + dayText(59)}},
        {"the same file twice", {{"CornA.Txt", A}}, true, {"The same file is given twice"}},
        {"one file", {{"CornA.Txt", A}}, false, {"at least two source files"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmConvertContinuous window(*state);
        for (const auto& [name, contract] : c.files)
            add(window, write(name, contract));
        if (c.sameTwice)
            add(window, dataFolder.withSlash() + c.files.front().first);
        ASSERT_EQ(window.sources().size(), c.files.size() + (c.sameTwice ? 1 : 0));
        const std::string shown =
            child<QLabel>(window, "lblSeries")->text().replace("\n", "\r\n").toStdString();
        EXPECT_TRUE(child<QTableWidget>(window, "grdRolls")->rowCount() == 0);
        EXPECT_FALSE(window.preview().has_value());
        setDestination(window, "Refused.Txt");
        dialogs.clear();
        child<QPushButton>(window, "cmdConvert")->click();
        ASSERT_EQ(dialogs.texts().size(), 1u);
        const std::string told = dialogs.texts()[0];
        for (const std::string& piece : c.told)
            EXPECT_NE(told.find(piece), std::string::npos) << told;
        EXPECT_EQ(shown, told) << "the preview already said why";
        EXPECT_FALSE(fs::exists(dataFolder.path() / "Refused.Txt"));
    }

    // Over the steep contracts ratio adjustment is the way out that the message proposes.
    frmConvertContinuous window(*state);
    add(window, dataFolder.withSlash() + "SteepA.Txt");
    add(window, dataFolder.withSlash() + "SteepB.Txt");
    child<QRadioButton>(window, "optAdjustRatio")->setChecked(true);
    EXPECT_TRUE(window.preview().has_value());
    setDestination(window, "Steep.Txt");
    dialogs.clear();
    child<QPushButton>(window, "cmdConvert")->click();
    EXPECT_TRUE(fs::exists(dataFolder.path() / "Steep.Txt"));
}

TEST_F(ContinuousWindowTest, AnExistingDestinationIsReplacedOnlyByAConversionThatSucceeds)
{
    dataFolder.write("Cont.Txt", "old contents\r\n");
    frmConvertContinuous window(*state);
    add(window, write("CornA.Txt", A));
    add(window, write("LateB.Txt", {70, 129, carried(2)}));
    setDestination(window, "Cont.Txt");
    child<QPushButton>(window, "cmdConvert")->click();
    EXPECT_EQ(dataFolder.read("Cont.Txt"), "old contents\r\n");
    // A destination that is one of the sources is the converters' "Invalid destination".
    child<QLineEdit>(window, "txtDestFileName")
        ->setText(QString::fromStdString(window.sourceFiles().front()));
    dialogs.clear();
    child<QPushButton>(window, "cmdConvert")->click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Invalid destination file name"});
}

TEST_F(ContinuousWindowTest, PrintAsksForThePdfFileAndPrintsTheRollDays)
{
    frmConvertContinuous window(*state);
    add(window, write("CornA.Txt", A));
    add(window, write("CornB.Txt", B));
    setDestination(window, "CornCont.Txt");
    {
        ModalDriver driver;
        driver.then([](QWidget* modal) { acceptWithPdfPrinter(modal); });
        ASSERT_TRUE(choosePrinter(nullptr));
    }
    const std::string pdf = dataFolder.withSlash() + "rolls.pdf";
    dialogs.clear();
    dialogs.queueSaveFile(pdf);
    action(window, "mnuFilePrint")->trigger();
    forgetPrinterChoice();
    ASSERT_EQ(dialogs.boxes().size(), 1U) << "one Save-file dialog and no message";
    EXPECT_TRUE(dialogs.boxes()[0].isSaveFile);
    EXPECT_EQ(dialogs.boxes()[0].proposed, state->DataPath + "CornCont roll days.pdf");
    EXPECT_EQ(dataFolder.read("rolls.pdf").rfind("%PDF", 0), 0u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is gone";

    // Cancelled: nothing printed, nothing said.
    dialogs.clear();
    fs::remove(pdf);
    {
        ModalDriver driver;
        driver.then([](QWidget* modal) { acceptWithPdfPrinter(modal); });
        ASSERT_TRUE(choosePrinter(nullptr));
    }
    dialogs.queueSaveFile("");
    action(window, "mnuFilePrint")->trigger();
    forgetPrinterChoice();
    EXPECT_EQ(dialogs.texts().size(), 0u);
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(ContinuousWindowTest, HelpOpensTheConvertersGuide)
{
    appFolder.write("ConvertCustom.rtf", "{\\rtf1\\ansi Converting quote files.}");
    frmConvertContinuous window(*state);
    std::string title;
    ModalDriver driver;
    driver.then([&title](QWidget* modal) {
        title = modal->windowTitle().toStdString();
        modal->close();
    });
    action(window, "mnuHelp")->trigger();
    EXPECT_EQ(title, "ONX Help");
    EXPECT_EQ(state->HelpFileName, "ConvertCustom.rtf");
}

TEST_F(ContinuousWindowTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set ONDARA_SCREENSHOTS to a folder to save the window";
    // The generated contracts of the fixtures, when a folder of them is given.
    std::vector<std::string> files;
    const QString contracts = qEnvironmentVariable("ONDARA_CONTRACTS");
    if (!contracts.isEmpty()) {
        for (const auto& entry : fs::directory_iterator(contracts.toStdString()))
            if (entry.path().extension() == ".Txt" || entry.path().extension() == ".txt")
                files.push_back(entry.path().string());
    } else {
        files = {write("CornH24.Txt", A), write("CornK24.Txt", B), write("CornN24.Txt", C)};
    }
    const struct {
        const char* file;
        bool refused;
    } shots[] = {{"conv-continuous.png", false}, {"conv-continuous-refused.png", true}};
    for (const auto& shot : shots) {
        frmConvertContinuous window(*state);
        for (const std::string& file : files)
            add(window, file);
        if (shot.refused)
            add(window, files.front());
        setDestination(window, "CornCont.Txt");
        window.show();
        QApplication::processEvents();
        window.grab().save(QDir(folder).filePath(shot.file));
    }
}
