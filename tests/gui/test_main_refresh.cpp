// The main window's refresh on the program's own dialogs, whose pending events run from the event
// loop: the refresh stops where they are to run and draws in a queued step, so that nothing runs
// inside a drawing. The new weights are painted before the charts are drawn, a second request
// replaces a drawing still waiting, a window gone meanwhile is not drawn on, a resized window
// is painted once, drawn, and what reaches the window's pixels is each panel's own image.
#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QLineEdit>
#include <QWindow>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "main/frmMain.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/QtDialogs.h"

namespace {
const std::string Shipped = ONDARA_SHIPPED_DATA;

// Records, for each paint of the widgets it is installed on, whether the window's drawing step
// was still waiting and which weight the cycle table held.
class PaintLog final : public QObject {
public:
    PaintLog(const frmMain& window, const ProgramState& state) : m_window(window), m_state(state) {}
    struct Entry {
        bool waiting;
        double firstWeight;
    };
    std::vector<Entry> entries;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            entries.push_back({m_window.refreshWaiting(), m_state.Cycles[1].Weight});
        return QObject::eventFilter(watched, event);
    }

private:
    const frmMain& m_window;
    const ProgramState& m_state;
};

class MainRefreshTest : public ::testing::Test {
protected:
    MainRefreshTest()
    {
        previous = installDialogs(&dialogs);
        state->AppPath = Shipped;
        window = std::make_unique<frmMain>(*state);
        EXPECT_TRUE(window->Form_Load());
        state->DataPath = Shipped + "/";
        state->QuoteFileName = "Gold.Txt";
        state->NumQuotes = Shown(ReadQuoteFile(*state));
        window->resize(900, 700);
        window->show();
        waitUntil(
            [this] { return window->windowHandle()->isExposed() && !window->refreshWaiting(); });
    }
    ~MainRefreshTest() override
    {
        window.reset();
        QApplication::processEvents();
        installDialogs(previous);
    }

    static void waitUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 200 && !done(); ++i)
            QApplication::processEvents();
    }
    // Lets everything pending run, the queued drawing and the paints after it.
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
    }
    QLineEdit* cell(int row, int column) const
    {
        return window->findChild<QLineEdit*>(QStringLiteral("Text%1(%2)").arg(row).arg(column));
    }
    void typeCycles(const char* first, const char* second)
    {
        cell(1, 1)->setText(first);
        cell(2, 1)->setText("20");
        cell(1, 2)->setText(second);
        cell(2, 2)->setText("35");
    }
    int inked(const PictureBox& panel) const
    {
        const QImage image = panel.image();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) != panel.backColor() ? 1 : 0;
        return count;
    }

    // The pixels of the window's backing store over a panel that differ from the panel's image
    // (-1 when the window gives no access to its pixels).
    int differingOnScreen(const PictureBox& panel) const
    {
        QPaintDevice* device = window->backingStore()->paintDevice();
        if (device == nullptr || device->devType() != QInternal::Image)
            return -1;
        const QImage screen = static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
        const QImage image = panel.image().convertToFormat(QImage::Format_RGB32);
        const double ratio = image.devicePixelRatio();
        const QPoint corner = panel.mapTo(window.get(), QPoint(0, 0));
        const QPoint origin(static_cast<int>(std::lround(corner.x() * ratio)),
                            static_cast<int>(std::lround(corner.y() * ratio)));
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += screen.pixel(origin + QPoint(x, y)) != image.pixel(x, y) ? 1 : 0;
        return differing;
    }

    QtDialogs dialogs;
    Dialogs* previous = nullptr;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::unique_ptr<frmMain> window;
};
} // namespace

TEST_F(MainRefreshTest, TheNewWeightsArePaintedBeforeTheChartsAreDrawn)
{
    typeCycles("30", "10");
    PaintLog log(*window, *state);
    cell(1, 1)->installEventFilter(&log);
    window->Form_Activate();
    // The refresh has stopped where pending events run: the weights are normalised, the panel is
    // not yet copied into the cycle table and nothing is drawn.
    EXPECT_EQ(cell(1, 1)->text(), "75");
    EXPECT_EQ(cell(1, 2)->text(), "25");
    EXPECT_TRUE(window->refreshWaiting());
    EXPECT_EQ(state->Cycles[1].Weight, 0);
    const int cleared = inked(*window->picture(3));

    settle();
    EXPECT_FALSE(window->refreshWaiting());
    EXPECT_EQ(state->Cycles[1].Weight, 75);
    EXPECT_EQ(state->Cycles[2].Weight, 25);
    EXPECT_GT(inked(*window->picture(3)), cleared) << "the composite is drawn";
    ASSERT_FALSE(log.entries.empty());
    EXPECT_TRUE(log.entries.front().waiting) << "the cell was painted before the drawing step";
    EXPECT_EQ(log.entries.front().firstWeight, 0);
}

TEST_F(MainRefreshTest, ARequestWhileTheDrawingWaitsReplacesIt)
{
    state->Cycles[1].Weight = 40;
    typeCycles("30", "10");
    window->Form_Activate();
    ASSERT_TRUE(window->refreshWaiting());
    // Without a usable weight the second refresh copies nothing and draws at once; the first
    // one's drawing step, had it run, would have copied the panel.
    typeCycles("0", "0");
    window->Form_Activate();
    EXPECT_FALSE(window->refreshWaiting());
    settle();
    EXPECT_EQ(state->Cycles[1].Weight, 40);
}

TEST_F(MainRefreshTest, AWindowGoneWhileItsDrawingWaitsIsNotDrawnOn)
{
    typeCycles("30", "10");
    window->Form_Activate();
    ASSERT_TRUE(window->refreshWaiting());
    window.reset();
    settle();
    EXPECT_EQ(state->Cycles[1].Weight, 0) << "the queued step did not run";
}

TEST_F(MainRefreshTest, AResizedWindowIsPaintedOnceWithItsPanelsDrawn)
{
    typeCycles("30", "10");
    window->Form_Activate();
    settle();
    PaintLog log(*window, *state);
    window->picture(3)->installEventFilter(&log);
    window->resize(940, 720);
    waitUntil([&] { return !log.entries.empty(); });
    settle();
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_FALSE(log.entries.front().waiting) << "painted after the drawing step";
    EXPECT_GT(inked(*window->picture(3)), 0);
}

// The panels are played straight into the window's pixels: every pixel there, the grid, the
// bars, the cycles' lines and the antialiased labels, is the one of the panel's image, after a
// refresh and after a resize alike (ctest runs this at a ratio of 2 too).
TEST_F(MainRefreshTest, TheWindowShowsEachPanelsImage)
{
    typeCycles("30", "10");
    for (const bool resized : {false, true}) {
        if (resized)
            window->resize(931, 713);
        else
            window->Form_Activate();
        settle();
        ASSERT_FALSE(window->refreshWaiting());
        for (int i = 1; i <= 4; ++i) {
            const PictureBox& panel = *window->picture(i);
            ASSERT_GT(inked(panel), 0) << "panel " << i;
            const int differing = differingOnScreen(panel);
            if (differing < 0)
                GTEST_SKIP() << "the window gives no access to its pixels";
            EXPECT_EQ(differing, 0) << "panel " << i << (resized ? " after the resize" : "");
        }
    }
}
