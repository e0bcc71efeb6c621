// The data set properties window: the ten boxes it fills when it becomes active, for the
// working range as it stands, and its Exit button.
#include <QLabel>
#include <QPushButton>
#include <cstddef>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ModalDriver.h"
#include "platform/qt/Twips.h"
#include "properties/frmProperties.h"
#include "settings/QuoteRange.h"
#include "support/ScriptedDialogs.h"
#include "support/States.h"

namespace {

using Day = DatedDay;

// Columns are date, open, high, low and close. The highest high (123.25) falls on the second day
// and the lowest low (98.5) on the fourth, so a window that took its extremes from the first or
// last day would show wrong figures.
const Day FiveDays[] = {
    {"04/01/02", 99, 101.5, 98.75, 100.25}, {"04/02/02", 100.25, 123.25, 100, 121},
    {"04/03/02", 121, 122, 110.5, 111},     {"04/04/02", 111, 112, 98.5, 101},
    {"04/05/02", 101, 103, 100.5, 102.5},
};

// Gives a state whose working range is all five days, with two decimals as the currency format.
// Tests that need another format or range change it afterwards.
std::unique_ptr<ProgramState> smallDataSet()
{
    auto state = std::make_unique<ProgramState>();
    state->QuoteFileName = "SPM02.Txt";
    state->CurrencyFormat = "####0.00";
    loadDatedDays(*state, std::vector<Day>(std::begin(FiveDays), std::end(FiveDays)), 500, 800);
    return state;
}

struct Box {
    const char* name;
    std::string text;
};

// A missing label is recorded as a failure and read as empty text, so the comparison that follows
// fails too instead of using a null pointer.
std::string boxText(QWidget& window, const char* name)
{
    auto* box = window.findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(box, nullptr) << name;
    return box == nullptr ? std::string() : box->text().toStdString();
}

// Uses EXPECT, so one wrong box does not hide the others; the name is added because the texts
// alone do not say which box they came from.
void expectBoxes(QWidget& window, const std::vector<Box>& expected)
{
    for (const Box& box : expected)
        EXPECT_EQ(boxText(window, box.name), box.text) << box.name;
}

TEST(PropertiesWindow, OpeningItFillsTheTenBoxesAndExitClosesIt)
{
    ScriptedDialogs dialogs;
    auto state = smallDataSet();
    frmProperties window(*state);
    EXPECT_EQ(window.windowTitle().toStdString(), "ONX - Quote Data Set Properties");

    ModalDriver driver;
    // The step runs inside exec(), when the window is open and has been activated. Queued later it
    // would come too late, since exec() blocks until the window closes.
    driver.then([](QWidget* modal) {
        // The boxes pad their text with two spaces at the end. Open, Close, Range and Mean follow
        // the currency format, while High and Low show the plain number: 98.5 stays "98.5" next to
        // an Open of "99.00". Range is 123.25 - 98.5 = 24.75.
        expectBoxes(*modal, {
                                {"lblQuoteFileName", "SPM02.Txt  "},
                                {"lblStartDate", "04/01/02  "},
                                {"lblEndDate", "04/05/02  "},
                                {"lblNumQuotes", "5  "},
                                {"lblOpen", "99.00  "},
                                {"lblHigh", "123.25  "},
                                {"lblLow", "98.5  "},
                                {"lblClose", "102.50  "},
                                {"lblRange", "24.75  "},
                                // (100.25 + 121 + 111 + 101 + 102.5) / 5 = 107.15
                                {"lblMean", "107.15  "},
                            });
        // The click is what lets exec() return.
        modal->findChild<QPushButton*>("cmdExit")->click();
    });
    window.exec();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST(PropertiesWindow, ANarrowedRangeIsWhatTheBoxesDescribe)
{
    ScriptedDialogs dialogs;
    auto state = smallDataSet();
    // A third decimal makes it visible which boxes use the format: Open becomes "121.000" while
    // High stays "122".
    state->CurrencyFormat = "####0.000";
    QuoteRangeFields fields{"04/03/02", "04/04/02", ""};
    AdjustQuoteDateRange(*state, fields);
    ASSERT_EQ(state->NumQuotes, 2);

    frmProperties window(*state);
    // The window is not shown in this test, so no activation arrives by itself and the handler
    // that fills the boxes is called directly.
    window.Form_Activate();
    // Only the third and fourth day count now: Open comes from the first of them and Close from
    // the second, Range is 122 - 98.5 = 23.5 and Mean is (111 + 101) / 2 = 106.
    expectBoxes(window, {
                            {"lblStartDate", "04/03/02  "},
                            {"lblEndDate", "04/04/02  "},
                            {"lblNumQuotes", "2  "},
                            {"lblOpen", "121.000  "},
                            {"lblHigh", "122  "},
                            {"lblLow", "98.5  "},
                            {"lblClose", "101.000  "},
                            {"lblRange", "23.500  "},
                            {"lblMean", "106.000  "},
                        });
}

TEST(PropertiesWindow, TheCaptionsAndBoxesStandWhereTheDesignPutsThem)
{
    auto state = smallDataSet();
    frmProperties window(*state);
    const std::vector<std::string> captions = {
        "Start Date", "End Date", "No. of Quotes", "Open", "High", "Low", "Close", "Range", "Mean"};
    // The captions are named Label1 to Label9, one more than the index into the list.
    for (std::size_t i = 0; i < captions.size(); ++i)
        EXPECT_EQ(boxText(window, QStringLiteral("Label%1").arg(i + 1).toLatin1().constData()),
                  captions[i]);

    auto* mean = window.findChild<QLabel*>("lblMean");
    ASSERT_NE(mean, nullptr);
    // A tolerance of 15 twips is one pixel at 96 dpi, where 1680 twips are 112 pixels.
    EXPECT_NEAR(pixelsToTwipsX(mean, mean->x()), 1680, 15);
    EXPECT_NEAR(pixelsToTwipsY(mean, mean->y()), 3360, 15);
    auto* exit = window.findChild<QPushButton*>("cmdExit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text().toStdString(), "Exit");
    // The button's top lies 3840 - 3360 = 480 twips below the top of the Mean box.
    EXPECT_NEAR(pixelsToTwipsY(exit, exit->y()), 3840, 15);
}

} // namespace
