// The three converter windows: what they show when they open, the field rows of the custom
// window, Browse and the preview, Convert through the window's boxes, Help and File Print.
// With ONDARA_SCREENSHOTS set to a folder, each window is also saved there as conv-*.png.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ModalDriver.h"
#include "convert/frmConvertBarChart.h"
#include "convert/frmConvertCSI.h"
#include "convert/frmConvertCustom.h"
#include "platform/qt/Printer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// Looks a widget up by object name at any depth below the window. A missing name and a widget of
// another type both give null, which is recorded as a non-fatal failure carrying the name. The
// test then goes on, so callers that use the result at once rely on the control being there.
template <class T> T* child(const QWidget& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

std::string text(const QWidget& window, const char* lineEdit)
{
    return child<QLineEdit>(window, lineEdit)->text().toStdString();
}

std::string frameCaption(const QWidget& window, const char* frame)
{
    return child<QGroupBox>(window, frame)->title().toStdString();
}

// Compares object names one by one and returns the first match, or records a failure and returns
// null. The name, not the caption, is the key, so the tests can check the captions separately.
QAction* action(const QWidget& window, const char* name)
{
    for (QAction* candidate : window.findChildren<QAction*>())
        if (candidate->objectName() == QLatin1String(name))
            return candidate;
    ADD_FAILURE() << "no action " << name;
    return nullptr;
}

// Google Test builds a new fixture for each test, so folders, recorded messages and program state
// never carry over from one test to the next. Within one test they are shared, which is why loops
// over several windows clear what an earlier turn left behind.
class ConverterTest : public ::testing::Test {
protected:
    ConverterTest()
    {
        // The path ends in a separator because the tests append names such as "*.txt" to it
        // directly.
        state->DataPath = dataFolder.withSlash();
        state->AppPath = appFolder.path().string();
    }

    TempDir dataFolder;
    TempDir appFolder;
    // Stands in for the message boxes and the file dialog. Answers must be queued before the click
    // that needs them, and shown boxes pile up until clear() is called.
    ScriptedDialogs dialogs;
    // The windows take this by reference, so it must outlive them. The tests hold their windows in
    // local variables, which are destroyed before the fixture's members.
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
};

using Factory = std::function<std::unique_ptr<frmConverterBase>(ProgramState&)>;
// One row for each converter: a label for failure traces, a factory, and the two captions expected
// to differ between the windows.
struct Converter {
    const char* name;
    Factory make;
    const char* caption;
    const char* sourceFrame;
};
// The order is part of the contract: other tests pick rows by index and keep parallel arrays of
// source lines and picture names in the order Barchart, CSI, custom.
const Converter Converters[] = {
    {"Barchart", [](ProgramState& s) { return std::make_unique<frmConvertBarChart>(s); },
     "Data Conversion Utility - Barchart.com Files", "Barchart.com Source File Name"},
    {"CSI", [](ProgramState& s) { return std::make_unique<frmConvertCSI>(s); },
     "Data Conversion Utility - Commodity Systems, Inc.", "CSI Source File Name"},
    {"custom", [](ProgramState& s) { return std::make_unique<frmConvertCustom>(s); },
     "Data Conversion Utility - Custom Files", "Custom Source File Name"},
};
} // namespace

// Follows a path from the program state into a text box and back out again, for all three windows.
TEST_F(ConverterTest, ADataFolderWhoseNameIsNotUtf8ReachesTheConversionAsItsBytes)
{
    // The destination box proposes the data folder; what Convert reads back from it is the
    // folder the file system holds, not one with its bad byte replaced.
    const std::filesystem::path folder = dataFolder.path() / "Dat\xE9n";
    // The byte E9 announces a three-byte UTF-8 sequence, but the "n" after it cannot continue one,
    // so the name is invalid as UTF-8. A plain decoding would put a replacement character there
    // and lose the byte.
    std::filesystem::create_directory(folder);
    state->DataPath = folder.string() + "/";
    for (const Converter& converter : Converters) {
        SCOPED_TRACE(converter.name);
        const std::unique_ptr<frmConverterBase> window = converter.make(*state);
        // Reads the path through the window's own accessor instead of the box's text, since that
        // accessor has to undo whatever the box needed to display the byte.
        EXPECT_EQ(window->destFileText(), state->DataPath + "*.txt");
        auto* source = child<QLineEdit>(*window, "txtSrceFileName");
        // Copies the text as the destination box holds it, so the source box receives the same
        // in-box form of the bad byte. Only the copy is changed: "*.txt" becomes "corn.txt".
        source->setText(child<QLineEdit>(*window, "txtDestFileName")->text().replace("*", "corn"));
        EXPECT_EQ(window->sourceFileText(), state->DataPath + "corn.txt");
    }
}

// Runs the same checks on each window, then presses Convert twice to show the order in which the
// file names are refused.
TEST_F(ConverterTest, EveryConverterHasTheCommonControlsAndMenus)
{
    for (const Converter& converter : Converters) {
        SCOPED_TRACE(converter.name);
        const std::unique_ptr<frmConverterBase> window = converter.make(*state);
        EXPECT_EQ(window->windowTitle().toStdString(), converter.caption);
        EXPECT_EQ(frameCaption(*window, "Frame2"), converter.sourceFrame);
        EXPECT_EQ(frameCaption(*window, "Frame3"), "Brightfen Destination File Name");
        EXPECT_EQ(text(*window, "txtSrceFileName"), "");
        // The data folder with the wildcard name, which Convert refuses as it stands.
        EXPECT_EQ(text(*window, "txtDestFileName"), state->DataPath + "*.txt");
        EXPECT_EQ(child<QPushButton>(*window, "cmdBrowse")->text(), "Browse");
        EXPECT_EQ(child<QPushButton>(*window, "cmdConvert")->text(), "Convert");
        EXPECT_EQ(child<QPlainTextEdit>(*window, "txtContents")->font().family(), "Courier New");
        EXPECT_EQ(action(*window, "mnuFilePrint")->text(), "&Print");
        EXPECT_EQ(action(*window, "mnuFileExit")->text(), "E&xit");
        EXPECT_EQ(action(*window, "mnuHelp")->text(), "&Help");
        EXPECT_EQ(action(*window, "mnuHelp")->menu(), nullptr) << "Help is a command";
        EXPECT_TRUE(action(*window, "mnuFilePrint")->shortcut().isEmpty());

        // The recorder is shared by all turns of the loop, so messages from the previous converter
        // must go before the exact comparison below.
        dialogs.clear();
        // Both names are unusable here, an empty source and a wildcard destination, yet one
        // message is expected: the source is checked first and its refusal ends the attempt.
        child<QPushButton>(*window, "cmdConvert")->click();
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Invalid source file name"});
        // With a source name filled in, the check moves on to the destination, which still holds
        // the proposed "*.txt".
        child<QLineEdit>(*window, "txtSrceFileName")->setText("/data/corn.csv");
        dialogs.clear();
        child<QPushButton>(*window, "cmdConvert")->click();
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Invalid destination file name"});
    }
}

TEST_F(ConverterTest, TheBarchartWindowOpensWithLayoutSSelected)
{
    frmConvertBarChart window(*state);
    const char* names[] = {"optFormat_C", "optFormat_D", "optFormat_E", "optFormat_F",
                           "optFormat_G", "optFormat_N", "optFormat_S", "optFormat_Y"};
    // Checks every button, not just S, so a second checked button or a missing one fails under its
    // own name.
    for (const char* name : names)
        EXPECT_EQ(child<QRadioButton>(window, name)->isChecked(),
                  std::string(name) == "optFormat_S")
            << name;
    EXPECT_EQ(window.selectedFormat(), BarchartS);
    EXPECT_EQ(child<QRadioButton>(window, "optFormat_Y")->text().toStdString(),
              "  Y Format:        SMY,      yymmdd,   open,   high,   low,   close   (decimal)");
    EXPECT_EQ(frameCaption(window, "Frame1"), "Select Barchart.com Source File Format");
    const std::string top = child<QLabel>(window, "lblTop")->text().toStdString();
    // A search backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this sentence. The leading line break belongs to the label.
    EXPECT_EQ(top.rfind("\nBarchart.com provides quote data in over 10 different formats. ", 0),
              0u);
    EXPECT_NE(top.find("before running the Brightfen Analytical Suite data conversion utility."),
              std::string::npos);

    // Checking one button releases the others in its group, so selectedFormat() has to follow at
    // once, without a Convert in between.
    child<QRadioButton>(window, "optFormat_C")->setChecked(true);
    EXPECT_EQ(window.selectedFormat(), BarchartC);
    child<QRadioButton>(window, "optFormat_Y")->setChecked(true);
    EXPECT_EQ(window.selectedFormat(), BarchartY);
}

// Uses one window for a failed and then a successful conversion, showing that a failure leaves it
// usable and that the layout is taken afresh on each Convert.
TEST_F(ConverterTest, TheBarchartWindowConvertsWithTheSelectedLayout)
{
    const std::string source =
        dataFolder.write("corn.txt", "CH2,020115,215.25,216.50,214.75,216.00\r\n");
    const std::string dest = dataFolder.withSlash() + "CornH02.Txt";
    frmConvertBarChart window(*state);
    child<QLineEdit>(window, "txtSrceFileName")->setText(QString::fromStdString(source));
    child<QLineEdit>(window, "txtDestFileName")->setText(QString::fromStdString(dest));

    // With S still selected the six fields of a Y line are the wrong number.
    child<QPushButton>(window, "cmdConvert")->click();
    // An assertion that ends the test, because the next line indexes the list. Two messages are
    // expected, of which the first is compared.
    ASSERT_EQ(dialogs.texts().size(), 2u);
    EXPECT_EQ(dialogs.texts()[0], "Wrong number of fields!");
    // A refused line must leave no destination file behind.
    EXPECT_FALSE(fs::exists(dest));

    dialogs.clear();
    child<QRadioButton>(window, "optFormat_Y")->setChecked(true);
    child<QPushButton>(window, "cmdConvert")->click();
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Data file " + dest + " created successfully"});
    // The symbol CH2 is dropped, 020115 becomes 01/15/02, and the volume and open interest that a
    // Y line lacks are written as 0.
    EXPECT_EQ(dataFolder.read("CornH02.Txt"), "01/15/02, 215.25, 216.50, 214.75, 216.00, 0, 0\r\n");
    // After Convert the window's settings and file names hold what was chosen in its controls.
    EXPECT_EQ(window.settings().BarchartFormat, BarchartY);
    EXPECT_EQ(window.fileNames().DestFileName, dest);
}

TEST_F(ConverterTest, TheCsiWindowDescribesTheExportLayoutAndConverts)
{
    frmConvertCSI window(*state);
    const std::string top = child<QLabel>(window, "lblTop")->text().toStdString();
    EXPECT_EQ(top.rfind("\nTraders who subscribe to Commodity Systems, Inc., data services", 0),
              0u);
    EXPECT_NE(top.find("\n\n               yyyymmdd,   open,   high,   low,   close,   volume,   "
                       "open interest   <CR>\n"),
              std::string::npos);

    // The input ends in a bare line feed and has a space after each comma; the expected output has
    // a carriage return as well, and 20020115 turned into 01/15/02.
    const std::string source =
        dataFolder.write("ua.txt", "20020115, 215.25, 216.50, 214.75, 216.00, 350, 905\n");
    child<QLineEdit>(window, "txtSrceFileName")->setText(QString::fromStdString(source));
    child<QLineEdit>(window, "txtDestFileName")
        ->setText(QString::fromStdString(dataFolder.withSlash() + "Gold.Txt"));
    child<QPushButton>(window, "cmdConvert")->click();
    EXPECT_EQ(dataFolder.read("Gold.Txt"),
              "01/15/02, 215.25, 216.50, 214.75, 216.00, 350, 905\r\n");
    // The preview belongs to Browse. Typing a name and converting must not fill it.
    EXPECT_TRUE(child<QPlainTextEdit>(window, "txtContents")->toPlainText().isEmpty())
        << "a typed source is converted without a preview";
}

TEST_F(ConverterTest, TheCsiHelpIsAMessageOfItsOwn)
{
    frmConvertCSI window(*state);
    action(window, "mnuHelp")->trigger();
    // Ends the test if the number of boxes is wrong, since the checks below read the first one.
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text,
              "\r\nLocate the existing CSI text file using the Browse button.\r\n\r\n"
              "Confirm that the field layout in the lower text area matches the required "
              "format.\r\n\r\nType in a valid destination file name.\r\n\r\n"
              "Click on the Convert button.\r\n\r\n");
    EXPECT_EQ(dialogs.boxes()[0].title, "Data Conversion Utility");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
}

// Help opens a modal window here, so the test must arrange for it to be closed before triggering
// the command.
TEST_F(ConverterTest, BarchartAndCustomHelpOpenTheCustomConversionDocument)
{
    appFolder.write("ConvertCustom.rtf", "{\\rtf1\\ansi Custom conversion help.}");
    // Rows 0 and 2 are Barchart and custom. Row 1, CSI, shows a message box instead and has its
    // own test.
    for (const int which : {0, 2}) {
        SCOPED_TRACE(Converters[which].name);
        // Both turns share the state. Without this, the second window would pass on the file name
        // set by the first.
        state->HelpFileName.clear();
        const std::unique_ptr<frmConverterBase> window = Converters[which].make(*state);
        std::string title;
        ModalDriver driver;
        // Queued before the trigger, because that call does not return while the modal window is
        // open. The step notes the title, then closes the window so that the test can continue.
        driver.then([&title](QWidget* modal) {
            title = modal->windowTitle().toStdString();
            modal->close();
        });
        action(*window, "mnuHelp")->trigger();
        EXPECT_EQ(title, "ONX Help");
        EXPECT_EQ(state->HelpFileName, "ConvertCustom.rtf");
    }
}

TEST_F(ConverterTest, TheCustomWindowOpensWithItsDefaultsAndSevenFieldRows)
{
    frmConvertCustom window(*state);
    // A child counts as visible only when its window is shown, so without this every row would
    // look hidden.
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(child<QComboBox>(window, "cboNumFields")->currentText(), "7");
    EXPECT_EQ(child<QComboBox>(window, "cboFieldDelimiter")->currentText(), "comma");
    EXPECT_EQ(child<QComboBox>(window, "cboDateFormat")->currentText(), "mm/dd/yy");
    const char* roles[] = {"date",   "open",          "high",     "low",      "close",
                           "volume", "open interest", "not used", "not used", "not used"};
    QStringList items;
    const QComboBox* first = child<QComboBox>(window, "cboField(1)");
    for (int i = 0; i < first->count(); ++i)
        items << first->itemText(i);
    EXPECT_EQ(items, (QStringList{"not used", "date", "open", "high", "low", "close", "volume",
                                  "open interest"}));
    // Covers all ten rows, including 8 to 10, which exist with their defaults although seven
    // fields are selected.
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(child<QComboBox>(window, QStringLiteral("cboField(%1)").arg(i))->currentText(),
                  roles[i - 1]);
        EXPECT_EQ(child<QLineEdit>(window, QStringLiteral("txtField(%1)").arg(i))->text(),
                  QStringLiteral("Field %1").arg(i));
    }
    EXPECT_EQ(child<QLabel>(window, "Label1")->text().toStdString(),
              "Required Format:  Date (mm/dd/yy), Open, High, Low, Close, Volume (opt.), Open "
              "Interest (opt.)  <CR>");
    EXPECT_EQ(frameCaption(window, "Frame1"), "Source File Format");
    EXPECT_EQ(frameCaption(window, "Frame4"), "Source Field Names and Order");

    // Returns the highest visible row. On the way it checks that the role box and the name box of
    // each row show or hide together, and that any hidden row lies above 4.
    const auto shownRows = [&window] {
        int last = 0;
        for (int i = 1; i <= 10; ++i) {
            const bool shown =
                child<QComboBox>(window, QStringLiteral("cboField(%1)").arg(i))->isVisible();
            EXPECT_EQ(shown,
                      child<QLineEdit>(window, QStringLiteral("txtField(%1)").arg(i))->isVisible());
            if (shown)
                last = i;
            else
                EXPECT_GT(i, 4) << "rows 1 to 4 always show";
        }
        return last;
    };
    EXPECT_EQ(shownRows(), 7);

    auto* numFields = child<QComboBox>(window, "cboNumFields");
    // Changing the index from code does not make Qt emit activated, which is reserved for a user's
    // choice, so the signal is sent by hand to imitate a pick from the list.
    const auto pick = [numFields](const char* count) {
        const int index = numFields->findText(count);
        numFields->setCurrentIndex(index);
        emit numFields->activated(index);
    };
    // Goes down from 7 to 5, up to 10 and down again to 6, so rows must be able to come back as
    // well as disappear.
    pick("5");
    EXPECT_EQ(shownRows(), 5);
    pick("10");
    EXPECT_EQ(shownRows(), 10);
    pick("6");
    EXPECT_EQ(shownRows(), 6);
}

TEST_F(ConverterTest, TheCustomWindowConvertsWithTheFormatInItsBoxes)
{
    // The columns are deliberately out of the output's order: close, date, open, high, low and one
    // extra value, separated by tabs.
    const std::string source =
        dataFolder.write("wheat.csv", "216.00\t20020115\t215.25\t216.50\t214.75\t17\r\n");
    frmConvertCustom window(*state);
    // These boxes are set without the activated signal, so the conversion has to read their
    // current values itself.
    child<QComboBox>(window, "cboNumFields")->setCurrentText("6");
    child<QComboBox>(window, "cboFieldDelimiter")->setCurrentText("tab");
    child<QComboBox>(window, "cboDateFormat")->setCurrentText("yyyymmdd");
    const char* roles[] = {"close", "date", "open", "high", "low", "not used"};
    for (int i = 1; i <= 6; ++i)
        child<QComboBox>(window, QStringLiteral("cboField(%1)").arg(i))
            ->setCurrentText(roles[i - 1]);
    // Row 7 still shows "open interest" but lies beyond the count.
    child<QLineEdit>(window, "txtSrceFileName")->setText(QString::fromStdString(source));
    child<QLineEdit>(window, "txtDestFileName")
        ->setText(QString::fromStdString(dataFolder.withSlash() + "Wheat.Txt"));
    child<QPushButton>(window, "cmdConvert")->click();
    // The first column, 216.00, moves to the close position. The unused 17 disappears and does not
    // become the volume, which is 0 like the open interest.
    EXPECT_EQ(dataFolder.read("Wheat.Txt"), "01/15/02, 215.25, 216.50, 214.75, 216.00, 0, 0\r\n");

    // A map fault stops before anything is converted.
    fs::remove(dataFolder.path() / "Wheat.Txt");
    // Drops the success message of the first conversion so that only the map fault is compared.
    dialogs.clear();
    // Row 3 is already "open", so this makes two of them. The old output was deleted above, so a
    // file found afterwards could come only from this attempt.
    child<QComboBox>(window, "cboField(6)")->setCurrentText("open");
    child<QPushButton>(window, "cmdConvert")->click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Missing or duplicate open field"});
    EXPECT_FALSE(fs::exists(dataFolder.path() / "Wheat.Txt"));
}

TEST_F(ConverterTest, BrowseFillsTheSourceBoxAndThePreviewOrEmptiesThem)
{
    // The two lines are parted by a bare carriage return and the last has no ending. The preview
    // is expected to show both as ordinary lines, each with a line feed.
    const std::string source = dataFolder.write("corn.csv", "01/15/02,1,2,3,4\r01/16/02,1,2,3,4");
    const std::string tooLong = dataFolder.write("big.csv", std::string(65001, 'x'));
    frmConvertCustom window(*state);
    auto* box = child<QLineEdit>(window, "txtSrceFileName");
    auto* preview = child<QPlainTextEdit>(window, "txtContents");

    dialogs.queueOpenFile(source);
    child<QPushButton>(window, "cmdBrowse")->click();
    EXPECT_EQ(box->text().toStdString(), source);
    EXPECT_EQ(preview->toPlainText(), "01/15/02,1,2,3,4\n01/16/02,1,2,3,4\n");
    EXPECT_EQ(window.fileNames().SourceFileName, source);
    // Guards the call to back() below, which needs at least one recorded box.
    ASSERT_FALSE(dialogs.boxes().empty());
    EXPECT_EQ(dialogs.boxes().back().proposed, "*.csv");

    // Each row gives the file dialog's answer and the messages that Browse should then show.
    struct Row {
        const char* name;
        std::string answer;
        std::vector<std::string> messages;
    } rows[] = {{"a cancelled Browse", "", {}},
                {"a file of 65001 bytes", tooLong, {PreviewTooLargeMessage}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both boxes are filled first, so finding them empty afterwards proves that this Browse
        // cleared them, not that they had never been filled.
        box->setText(QString::fromStdString(source));
        preview->setPlainText("old preview");
        dialogs.clear();
        dialogs.queueOpenFile(row.answer);
        child<QPushButton>(window, "cmdBrowse")->click();
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_TRUE(preview->toPlainText().isEmpty());
        EXPECT_EQ(dialogs.texts(), row.messages);
    }
}

TEST_F(ConverterTest, EveryConverterHasTheLatestQuotesBoxAndTheCustomOneTheHeaderBox)
{
    for (const Converter& converter : Converters) {
        SCOPED_TRACE(converter.name);
        const std::unique_ptr<frmConverterBase> window = converter.make(*state);
        auto* latest = child<QCheckBox>(*window, "chkKeepLatest");
        // Ends the test on a missing box, because the lines below read through the pointer.
        ASSERT_NE(latest, nullptr);
        EXPECT_EQ(latest->text(), "Keep only the latest 500 quotes");
        EXPECT_FALSE(latest->isChecked());
        EXPECT_EQ(latest->parentWidget()->objectName(), "Frame3");
        const bool custom = std::string(converter.name) == "custom";
        // Searches directly instead of through child(), which would record a failure for the two
        // windows where the box is rightly absent.
        auto* header = window->findChild<QCheckBox*>("chkHeaderLine");
        EXPECT_EQ(header != nullptr, custom);
        if (header != nullptr) {
            EXPECT_EQ(header->text(), "First line holds column names");
            EXPECT_FALSE(header->isChecked());
            EXPECT_EQ(header->parentWidget()->objectName(), "Frame1");
        }
    }
}

TEST_F(ConverterTest, TheCheckedBoxesSkipTheHeaderAndKeepTheLatest500Quotes)
{
    // Seven column names match the custom window's default of seven fields, and the dates below
    // use its default mm/dd/yy, so no format box needs changing.
    std::string content = "Date,Open,High,Low,Close,Volume,OI\r\n";
    // 672 records, 28 days a month of 2002 and 2003.
    for (const char* year : {"02", "03"})
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 28; ++day)
                content += (month < 10 ? "0" : "") + std::to_string(month) + "/" +
                           (day < 10 ? "0" : "") + std::to_string(day) + "/" + year +
                           ",1,2,0.5,1.5,10,20\r\n";
    const std::string source = dataFolder.write("vendor.csv", content);
    frmConvertCustom window(*state);
    child<QLineEdit>(window, "txtSrceFileName")->setText(QString::fromStdString(source));
    const std::string dest = dataFolder.withSlash() + "Latest.Txt";
    child<QLineEdit>(window, "txtDestFileName")->setText(QString::fromStdString(dest));
    // Without this the header would be read as a record, and "Date" is no date.
    child<QCheckBox>(window, "chkHeaderLine")->setChecked(true);
    child<QCheckBox>(window, "chkKeepLatest")->setChecked(true);
    child<QPushButton>(window, "cmdConvert")->click();
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Data file " + dest + " created successfully"});
    // Of 672 records the first 172 are dropped. Six months of 28 days make 168, and four more days
    // lead to record 173, the fifth day of the seventh month.
    const std::string written = dataFolder.read("Latest.Txt");
    // Each written record ends in one line feed, so the count is the number of quotes; a header
    // carried into the output would make it 501.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 500);
    // Records 173 to 672 remain: the first is the fifth day of July 2002.
    EXPECT_EQ(written.substr(0, 10), "07/05/02, ");
    // The end is compared too, so that keeping the first 500 records, or losing the last one,
    // would fail.
    const std::string last = "12/28/03, 1, 2, 0.5, 1.5, 10, 20\r\n";
    EXPECT_EQ(written.substr(written.size() - last.size()), last);
}

TEST_F(ConverterTest, EveryConverterRefusesPricesThatTheNumberFormatRoundsToZero)
{
    // Under "####0" the reader would round these prices to 0 and pass the day over.
    state->CurrencyFormat = "####0";
    // The same day and prices in the default layout of each window, in the order of the Converters
    // table, so no format has to be selected.
    const char* sources[] = {"CH2,020115,0.4,0.6,0.3,0.5,350,905\r\n",
                             "20020115,0.4,0.6,0.3,0.5,350,905\r\n",
                             "01/15/02,0.4,0.6,0.3,0.5,350,905\r\n"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(Converters[i].name);
        const std::unique_ptr<frmConverterBase> window = Converters[i].make(*state);
        const std::string source = dataFolder.write("cents.txt", sources[i]);
        const std::string dest = dataFolder.withSlash() + "Cents.Txt";
        child<QLineEdit>(*window, "txtSrceFileName")->setText(QString::fromStdString(source));
        child<QLineEdit>(*window, "txtDestFileName")->setText(QString::fromStdString(dest));
        // Each turn reuses the same file names and recorder, so the old message has to go first.
        dialogs.clear();
        child<QPushButton>(*window, "cmdConvert")->click();
        EXPECT_EQ(dialogs.texts(),
                  std::vector<std::string>{"Invalid field value at line 1 in file\r\n" + source});
        // The refusal must come without leaving a destination file, for this turn or for the next
        // one to find.
        EXPECT_FALSE(fs::exists(dest));
    }
}

TEST_F(ConverterTest, FilePrintPrintsThePreviewOnTheProgramsPrinter)
{
    const std::string pdf = (dataFolder.path() / "preview.pdf").string();
    // The printer is shared by the whole program. Sending its output to a PDF file lets the test
    // print without a device and inspect the result.
    programPrinter().setOutputFormat(QPrinter::PdfFormat);
    programPrinter().setOutputFileName(QString::fromStdString(pdf));
    {
        frmConvertCSI window(*state);
        const std::string source = dataFolder.write("ua.txt", "20020115,1,2,3,4,5,6\r\n");
        // The preview is what gets printed, so it is filled through Browse first.
        dialogs.queueOpenFile(source);
        child<QPushButton>(window, "cmdBrowse")->click();
        action(window, "mnuFilePrint")->trigger();
    }
    // The printer outlives this test while the temporary folder does not, so the file name and
    // format are put back before any later printing.
    programPrinter().setOutputFileName(QString());
    programPrinter().setOutputFormat(QPrinter::NativeFormat);
    EXPECT_TRUE(dialogs.texts().empty());
    // Must hold before the next line, since asking for the size of a missing file throws.
    ASSERT_TRUE(fs::exists(pdf));
    // A lower bound on the size shows that a document was written; the contents of the pages are
    // not examined.
    EXPECT_GT(fs::file_size(pdf), 500u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is gone";
}

// Runs only on request and makes pictures for a person to look at; it compares nothing.
TEST_F(ConverterTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set ONDARA_SCREENSHOTS to a folder to save the windows";
    const std::string source =
        dataFolder.write("sample.csv", "01/15/02,215.25,216.50,214.75,216.00,350,905\r\n"
                                       "01/16/02,216.00,217.25,215.50,217.00,410,910\r\n");
    // Parallel to the Converters table, so the order has to stay the same.
    const char* files[] = {"conv-barchart.png", "conv-csi.png", "conv-custom.png"};
    for (int i = 0; i < 3; ++i) {
        const std::unique_ptr<frmConverterBase> window = Converters[i].make(*state);
        // One sample serves all three windows, as it is only previewed and never converted.
        dialogs.queueOpenFile(source);
        child<QPushButton>(*window, "cmdBrowse")->click();
        window->show();
        // Lets pending layout and paint events run, so the picture shows the finished window.
        QApplication::processEvents();
        window->grab().save(QDir(folder).filePath(files[i]));
    }
}
