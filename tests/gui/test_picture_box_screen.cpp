// What reaches the screen: a picture box paints its drawing straight into the window, the same
// pixels as its image, never over a widget on top of it. They run at any device pixel ratio (ctest
// runs them once more at a ratio of 2).
#include <QApplication>
#include <QBackingStore>
#include <QDialog>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "platform/qt/PictureBox.h"

namespace {
const QColor Background(255, 255, 192);
const QColor OnTop(40, 160, 40);

// A window with a picture box at an offset and a small opaque widget over its lower right
// corner.
class PictureBoxOnScreen : public ::testing::Test {
protected:
    PictureBoxOnScreen()
    {
        window.resize(300, 200);
        box.setGeometry(17, 23, 200, 120);
        cover.setGeometry(190, 130, 40, 30);
        cover.setAutoFillBackground(true);
        QPalette palette = cover.palette();
        palette.setColor(QPalette::Window, OnTop);
        cover.setPalette(palette);
        cover.raise();
        window.show();
        waitUntil([this] { return window.windowHandle()->isExposed(); });
        box.installEventFilter(&boxPaints);
    }

    static void waitUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 200 && !done(); ++i)
            QApplication::processEvents();
    }

    double twipsX(int pixels) const { return pixels * 1440.0 / box.logicalDpiX(); }
    double twipsY(int pixels) const { return pixels * 1440.0 / box.logicalDpiY(); }

    // Fills, an outline, slanted lines of two colours and texts, reaching under the cover.
    void drawSome()
    {
        box.clear();
        box.setColor(Colors::Blue);
        box.rectangle(twipsX(5), twipsY(5), twipsX(60), twipsY(40), true);
        box.setColor(Colors::Red);
        box.rectangle(twipsX(70), twipsY(8), twipsX(120), twipsY(50), false);
        box.line(twipsX(0), twipsY(119), twipsX(199), twipsY(60));
        box.setColor(Colors::Magenta);
        box.line(twipsX(10), twipsY(60), twipsX(195), twipsY(118));
        box.lineTo(twipsX(150), twipsY(70));
        box.setColor(Colors::Black);
        box.setCurrentPoint(twipsX(130), twipsY(20));
        box.print("Gold 1234.50");
        box.rectangle(twipsX(160), twipsY(90), twipsX(200), twipsY(120), true);
        // A large antialiased text across several rows of pixels, partly over a fill.
        box.setColor(Colors::Red);
        box.setFont("Arial", 14, true);
        box.setCurrentPoint(twipsX(20), twipsY(70));
        box.print("Crossing 0.5");
    }

    // What the window has painted for the screen: its backing store, in device pixels.
    QImage shown()
    {
        QPaintDevice* device = window.backingStore()->paintDevice();
        if (device == nullptr || device->devType() != QInternal::Image)
            return {};
        return static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
    }

    QWidget window;
    PictureBox box{Background, &window};
    QWidget cover{&window};
    PaintCounter boxPaints;
};
} // namespace

TEST_F(PictureBoxOnScreen, TheWindowShowsTheBoxsImageExceptWhereAWidgetLiesOnTop)
{
    drawSome();
    waitUntil([this] { return boxPaints.count > 0; });
    ASSERT_GT(boxPaints.count, 0);
    const QImage screen = shown();
    const QImage image = box.image().convertToFormat(QImage::Format_RGB32);
    const double ratio = image.devicePixelRatio();
    ASSERT_EQ(screen.width(), std::lround(300 * ratio));
    const QPoint origin(static_cast<int>(std::lround(17 * ratio)),
                        static_cast<int>(std::lround(23 * ratio)));
    const QRect covered(
        static_cast<int>(std::lround(190 * ratio)), static_cast<int>(std::lround(130 * ratio)),
        static_cast<int>(std::lround(40 * ratio)), static_cast<int>(std::lround(30 * ratio)));
    int differing = 0;
    int coverSpoilt = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPoint at = origin + QPoint(x, y);
            const QColor pixel = screen.pixelColor(at);
            if (covered.contains(at))
                coverSpoilt += pixel != OnTop ? 1 : 0;
            else
                differing += pixel != image.pixelColor(x, y) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(coverSpoilt, 0);
    // The drawing did reach the screen, under the cover too (the box's image holds it there).
    EXPECT_EQ(screen.pixelColor(origin +
                                QPoint(static_cast<int>(20 * ratio), static_cast<int>(20 * ratio))),
              QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(static_cast<int>(195 * ratio), static_cast<int>(115 * ratio)),
              QColor(0, 0, 0));
}

TEST_F(PictureBoxOnScreen, APaintAfterAClearShowsTheBackground)
{
    drawSome();
    waitUntil([this] { return boxPaints.count > 0; });
    const int before = boxPaints.count;
    box.clear();
    waitUntil([&] { return boxPaints.count > before; });
    const QImage screen = shown();
    const double ratio = box.image().devicePixelRatio();
    int inked = 0;
    for (int y = 0; y < static_cast<int>(100 * ratio); ++y)
        for (int x = 0; x < static_cast<int>(160 * ratio); ++x)
            inked += screen.pixelColor(static_cast<int>(std::lround(17 * ratio)) + x,
                                       static_cast<int>(std::lround(23 * ratio)) + y) != Background
                         ? 1
                         : 0;
    EXPECT_EQ(inked, 0);
}

// A routine that keeps drawing without ever clearing the box (here far more points than a
// chart has) still has everything shown, the first and the last point alike.
TEST_F(PictureBoxOnScreen, AVeryLongDrawingIsShownWhole)
{
    box.clear();
    box.setColor(Colors::Blue);
    constexpr int Points = 300000;
    for (int i = 0; i < Points; ++i)
        box.point(twipsX(i % 150), twipsY((i / 150) % 100));
    box.setColor(Colors::Red);
    box.point(twipsX(199), twipsY(119));
    const int before = boxPaints.count;
    waitUntil([&] { return boxPaints.count > before; });
    const double ratio = box.image().devicePixelRatio();
    const auto device = [ratio](int logical) {
        return static_cast<int>(std::lround(logical * ratio));
    };
    const QImage& image = box.image();
    EXPECT_EQ(image.pixelColor(device(0), device(0)), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(device(149), device(99)), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(device(199), device(119)), QColor(255, 0, 0));
    const QImage screen = shown();
    const QPoint origin(device(17), device(23));
    EXPECT_EQ(screen.pixelColor(origin + QPoint(device(0), device(0))), QColor(0, 0, 255));
    EXPECT_EQ(screen.pixelColor(origin + QPoint(device(149), device(99))), QColor(0, 0, 255));
}
