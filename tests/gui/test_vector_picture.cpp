// The SVG picture of the vector surfaces: a clear leaves out of the file whatever it covers, so
// that a panel drawn, cleared and drawn again writes what a panel only drawn again writes; what
// reaches past the panel stays, as it shows beside it.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/qt/VectorSurface.h"

namespace {

constexpr int Dpi = 96;
constexpr double TwipsPerPixel = TwipsPerInch / Dpi;
const QColor Window(239, 239, 239);
const QColor Panel(255, 255, 192);

using Drawing = std::function<void(Surface&)>;

// The SVG of a picture of `size` pixels holding one panel at `place` (in pixels), drawn by `draw`.
QByteArray svgOf(QSize size, const QRect& place, const Drawing& draw)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(Dpi);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter(&generator);
    painter.fillRect(QRect(QPoint(0, 0), size), Window);
    VectorPicture picture(painter, Dpi);
    Surface& panel =
        picture.addSurface(QRectF(place.x() * TwipsPerPixel, place.y() * TwipsPerPixel,
                                  place.width() * TwipsPerPixel, place.height() * TwipsPerPixel),
                           Panel);
    draw(panel);
    picture.finish();
    painter.end();
    return bytes;
}

QImage rendered(const QByteArray& svg, double scale)
{
    QSvgRenderer renderer(svg);
    QImage image((QSizeF(renderer.viewBox().size()) * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// What the panel shows at the end: its frame drawn again after the clear.
void drawAgain(Surface& panel)
{
    panel.setColor(Colors::Black);
    panel.dashedLine(panel.height() / 4, panel.width() / 25);
    panel.line(0, panel.height() / 2, panel.width(), panel.height() / 2);
    panel.setColor(Colors::Blue);
    panel.rectangle(150, 150, 300, 600, true);
}

} // namespace

TEST(VectorPicture, AClearLeavesOutWhatItCovers)
{
    struct Case {
        const char* sentence;
        Drawing before;
    };
    const Case cases[] = {
        {"lines drawn on one from the other, a lone line and points",
         [](Surface& panel) {
             panel.setColor(Colors::Red);
             panel.line(30, 30, 600, 300);
             panel.lineTo(900, 90);
             panel.lineTo(1200, 600);
             panel.setColor(Colors::Grey);
             panel.line(0, 450, 1500, 450);
             panel.point(750, 375);
             panel.point(1485, 15);
         }},
        {"dashed lines at a step and cut short",
         [](Surface& panel) {
             panel.dashedLine(150, 60);
             panel.dashedLine(600, 700);
         }},
        {"filled and outlined rectangles, the panel's whole edge among them",
         [](Surface& panel) {
             panel.setColor(Colors::Magenta);
             panel.rectangle(0, 0, 1500, 750, false);
             panel.rectangle(300, 300, 300, 600, true);
             panel.rectangle(600, 90, 900, 240, true);
         }},
        {"text inside the panel",
         [](Surface& panel) {
             panel.setFont("Arial", 8, true);
             panel.setCurrentPoint(300, 300);
             panel.print("100.00");
         }},
        {"the frame itself, cleared once more",
         [](Surface& panel) {
             panel.clear();
             drawAgain(panel);
         }},
    };
    // The panel fills the picture's width, so that a dash's last unit at its right edge lies
    // beyond the picture.
    const QSize size(100, 60);
    const QRect place(0, 5, 100, 50);
    const QByteArray only = svgOf(size, place, [](Surface& panel) {
        panel.clear();
        drawAgain(panel);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const QByteArray cleared = svgOf(size, place, [&c](Surface& panel) {
            c.before(panel);
            panel.clear();
            drawAgain(panel);
        });
        EXPECT_EQ(cleared.toStdString(), only.toStdString());
    }
}

TEST(VectorPicture, WhatReachesPastThePanelOutlivesItsClear)
{
    struct Case {
        const char* sentence;
        Drawing before;
    };
    const Case cases[] = {
        {"an outline crossing the panel's edge is drawn whole",
         [](Surface& panel) {
             panel.setColor(Colors::Red);
             panel.rectangle(750, 300, 2250, 600, false);
         }},
        {"text running past the right edge",
         [](Surface& panel) {
             panel.setFont("Arial", 20, true);
             panel.setCurrentPoint(1200, 300);
             panel.print("1234567.89");
         }},
    };
    // The panel in the middle of a wider picture, with room beside it.
    const QSize size(200, 60);
    const QRect place(20, 5, 100, 50);
    const QImage clearOnly = rendered(svgOf(size, place, [](Surface& panel) { panel.clear(); }), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const QImage image = rendered(svgOf(size, place,
                                            [&c](Surface& panel) {
                                                c.before(panel);
                                                panel.clear();
                                            }),
                                      2);
        ASSERT_EQ(image.size(), clearOnly.size());
        int beside = 0;
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool differs = image.pixel(x, y) != clearOnly.pixel(x, y);
                (QRect(place.topLeft() * 2, place.size() * 2).contains(x, y) ? inside : beside) +=
                    differs;
            }
        EXPECT_GT(beside, 0) << "the part beside the panel still shows";
        EXPECT_EQ(inside, 0) << "the clear covers the panel";
    }
}
