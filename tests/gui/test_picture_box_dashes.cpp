// The dashed line of a picture box, drawn in one go, has the pixels of its dashes drawn one by one
// (a point and a line on from it each), at the ratio the application runs at; and a line drawn on
// afterwards starts where the last dash ended.
#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "platform/qt/PictureBox.h"

namespace {

const QColor Background(255, 255, 192);

struct DashCase {
    const char* name;
    QSize size;
    // The row and the step, in logical pixels of 15 twips.
    double row;
    double step;
};

// Draws what a panel's grid draws around its dashed line: something before it, the line, and a
// line drawn on from where it ended.
void drawAround(PictureBox& box, double y, double step, bool oneByOne)
{
    box.clear();
    box.setColor(Colors::Red);
    box.rectangle(0, 0, 300, 300, true);
    box.setColor(Colors::Blue);
    if (oneByOne)
        box.Surface::dashedLine(y, step);
    else
        box.dashedLine(y, step);
    box.lineTo(box.currentX() + 200, y + 400);
}

TEST(PictureBoxDashes, ADashedLineHasThePixelsOfItsDashesDrawnOneByOne)
{
    const DashCase cases[] = {
        {"a day a dash on a wide panel", {1900, 200}, 50, 1900.0 / 500},
        {"dashes shorter than a pixel keep their gaps", {300, 60}, 20.25, 1},
        {"a step that does not divide the width", {301, 60}, 30.5, 7.3},
        {"a step wider than the box gives the one dash at the left edge", {120, 60}, 10, 500},
        {"a step of nothing gives the one dash at the left edge", {120, 60}, 10, 0},
        {"a row below the box draws nothing", {200, 60}, 61, 4},
        {"a row on the bottom edge of the box", {200, 60}, 59.6, 4},
        {"a row above the box draws nothing", {200, 60}, -3, 4},
    };
    for (const DashCase& c : cases) {
        SCOPED_TRACE(c.name);
        PictureBox single(Background);
        PictureBox dashes(Background);
        single.resize(c.size);
        dashes.resize(c.size);
        const double twips = 1440.0 / single.logicalDpiX();
        drawAround(single, c.row * twips, c.step * twips, true);
        drawAround(dashes, c.row * twips, c.step * twips, false);
        EXPECT_EQ(dashes.currentX(), single.currentX());
        EXPECT_EQ(dashes.currentY(), single.currentY());
        ASSERT_EQ(dashes.image().devicePixelRatio(), qApp->devicePixelRatio());
        EXPECT_EQ(dashes.image(), single.image());
    }
}

} // namespace
