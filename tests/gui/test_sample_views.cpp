// The main window over a shipped sample file with three cycles typed in, in each chart style.
// With ONDARA_SCREENSHOTS set to a folder, the window is also saved there as PNG pictures.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "main/frmMain.h"
#include "model/basQuotes.h"
#include "platform/qt/PictureBox.h"
#include "support/ScriptedDialogs.h"

namespace {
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
    window.resize(1200, 800);
    window.show();
    state->QuoteFileName = "CornDec02.Txt";
    state->NumQuotes = ReadQuoteFile(*state);
    ASSERT_GT(state->NumQuotes, 25);

    const char* cycles[3][3] = {{"50", "20", "5"}, {"30", "40", "0"}, {"20", "64", "4"}};
    for (int i = 0; i < 3; ++i)
        for (int row = 0; row < 3; ++row)
            window.findChild<QLineEdit*>(QStringLiteral("Text%1(%2)").arg(row + 1).arg(i + 1))
                ->setText(cycles[i][row]);

    const QString folder = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    int blackBefore = -1;
    for (const char* style : {"Daily Bar Chart", "Candlestick Chart", "Line Chart"}) {
        SCOPED_TRACE(style);
        state->ChartType = style;
        window.Form_Activate();
        QApplication::processEvents();
        const QImage price = window.picture(1)->image();
        const int black = countColour(price, Qt::black);
        EXPECT_GT(black, 500);
        EXPECT_NE(black, blackBefore); // each style draws differently
        blackBefore = black;
        EXPECT_GT(countColour(price, QColor(255, 0, 255)), 200);
        EXPECT_GT(countColour(window.picture(3)->image(), QColor(0, 0, 255)), 200);
        if (!folder.isEmpty())
            window.grab().save(QDir(folder).filePath(QString(style).replace(' ', '_') + ".png"));
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}
