// The main window over a shipped sample file with three cycles typed in, in each chart style.
// With ONDARA_SCREENSHOTS set to a folder, the window is also saved there as PNG pictures.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "ModalDriver.h"
#include "main/frmMain.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/qt/PictureBox.h"
#include "support/ScriptedDialogs.h"

namespace {
// Runs the main window over a shipped quote file and judges the charts by counting pixels of exact
// colours, so blended shades at line edges do not count. The order matters: the state gets its
// folder, the window is built, loaded and shown, and only then is the quote file read. One test
// types the cycles in and redraws in three styles, the other lets the program fit them and goes on
// to the forecast and the correlation. Both drive the real menu actions and fields by object name
// and share no state.
int countColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == colour;
    return count;
}
} // namespace

TEST(SampleViews, EachChartStyleDrawsTheSampleFile)
{
    ScriptedDialogs dialogs;
    auto state = std::make_unique<ProgramState>();
    state->AppPath = ONDARA_SHIPPED_DATA;
    frmMain window(*state);
    ASSERT_TRUE(window.Form_Load());
    // A fixed size keeps the pixel counts below independent of the default window size.
    window.resize(1200, 800);
    window.show();
    // The reader takes the file name from the state, so it is set first.
    state->QuoteFileName = "CornDec02.Txt";
    state->NumQuotes = Shown(ReadQuoteFile(*state));
    ASSERT_GT(state->NumQuotes, 25);

    // The outer index is the column and the inner one the row, both one lower than in the field
    // names: cycles[0][1], "20", goes to Text2(1). The first row holds the weights, 50 + 30 + 20 =
    // 100.
    const char* cycles[3][3] = {{"50", "20", "5"}, {"30", "40", "0"}, {"20", "64", "4"}};
    for (int i = 0; i < 3; ++i)
        for (int row = 0; row < 3; ++row)
            window.findChild<QLineEdit*>(QStringLiteral("Text%1(%2)").arg(row + 1).arg(i + 1))
                ->setText(cycles[i][row]);

    // Empty when the variable is not set, and then no pictures are saved.
    const QString folder = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    // No count can be -1, so the first style passes the comparison below.
    int blackBefore = -1;
    for (const char* style : {"Daily Bar Chart", "Candlestick Chart", "Line Chart"}) {
        SCOPED_TRACE(style);
        state->ChartType = style;
        // The style was changed in the state directly, so the handler is called by hand to make
        // the window draw it.
        window.Form_Activate();
        QApplication::processEvents();
        const QImage price = window.picture(1)->image();
        const int black = countColour(price, Qt::black);
        EXPECT_GT(black, 500);
        // Each count is compared with the one before it, so the first and the third style are not
        // compared with each other.
        EXPECT_NE(black, blackBefore); // each style draws differently
        blackBefore = black;
        EXPECT_GT(countColour(price, QColor(255, 0, 255)), 200);
        EXPECT_GT(countColour(window.picture(3)->image(), QColor(0, 0, 255)), 200);
        // Spaces become underscores, as in "Daily_Bar_Chart.png".
        if (!folder.isEmpty())
            window.grab().save(QDir(folder).filePath(QString(style).replace(' ', '_') + ".png"));
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST(SampleViews, AutomateThreeCyclesFitsTheSampleAndCorrelationReportsOnIt)
{
    ScriptedDialogs dialogs;
    auto state = std::make_unique<ProgramState>();
    state->AppPath = ONDARA_SHIPPED_DATA;
    frmMain window(*state);
    ASSERT_TRUE(window.Form_Load());
    window.resize(1200, 800);
    window.show();
    state->QuoteFileName = "CornDec02.Txt";
    state->NumQuotes = Shown(ReadQuoteFile(*state));

    window.findChild<QAction*>("mnuParametersAutomate3")->trigger();
    EXPECT_TRUE(dialogs.boxes().empty());
    // Reads a parameter field by row and column, both counted from 1 as in the field names.
    auto cell = [&](int row, int column) {
        return window.findChild<QLineEdit*>(QStringLiteral("Text%1(%2)").arg(row).arg(column))
            ->text()
            .toStdString();
    };
    // The three fitted weights add up to 100: 50 + 34 + 16.
    EXPECT_EQ(cell(1, 1), "50");
    EXPECT_EQ(cell(1, 2), "34");
    EXPECT_EQ(cell(1, 3), "16");
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(cell(2, i), "0") << i;
    // Three cycles were asked for, so the fourth column must stay unused.
    EXPECT_EQ(cell(1, 4), "0");
    // The fit has to reach the state as well as the field, since both must show the same weight.
    EXPECT_EQ(state->Cycles[1].Weight, 50);
    const QString folder = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath("Automate_Three_Cycles.png"));

    {
        ModalDriver driver;
        // The forecast opens as a modal window and trigger() returns only after it closes, so the
        // step that closes it is queued beforehand.
        driver.then([&](QWidget* forecast) {
            // Lets pending paint events run, so that the saved picture shows the finished drawing.
            QApplication::processEvents();
            if (!folder.isEmpty())
                forecast->grab().save(QDir(folder).filePath("Forecast.png"));
            forecast->close();
        });
        window.findChild<QAction*>("mnuForecast")->trigger();
    }
    EXPECT_TRUE(dialogs.boxes().empty());

    window.findChild<QAction*>("mnuCorrelation")->trigger();
    // An ASSERT, because the next line reads the first box and there must be one.
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX - Coefficient of Correlation");
}
