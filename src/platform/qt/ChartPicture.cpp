/*
 * Turns a list of placed canvases into the bytes of a picture file and hands them to the file
 * writer. writeChartPicture picks the route from the path: panelsImage followed by pngBytes, or
 * panelsSvg, which has the caller's callback draw. Both routes subtract the top left of the common
 * bounds from each panel's place, so the picture starts at (0, 0). Encoding is done in memory, so
 * a failure there throws before the path is written.
 */
#include "platform/qt/ChartPicture.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Files.h"
#include "platform/RuntimeError.h"
#include "platform/Surface.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/VectorSurface.h"

namespace {
constexpr double MetresPerInch = 0.0254;

// `lowerEnding` must be in lower case, since only the path's own tail is lowered before the
// comparison.
bool endsWith(const std::string& path, const std::string& lowerEnding)
{
    if (path.size() < lowerEnding.size())
        return false;
    std::string ending = path.substr(path.size() - lowerEnding.size());
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // can have.
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == lowerEnding;
}

// The rectangle, in the parent's logical pixels, that holds every panel.
QRect boundsOf(const std::vector<PlacedCanvas>& panels)
{
    // A null rectangle adds nothing to a union, so no panels give a size of 0 by 0.
    QRect bounds;
    for (const PlacedCanvas& panel : panels)
        bounds = bounds.united(panel.geometry);
    return bounds;
}

std::string toStdString(const QByteArray& bytes)
{
    // The length is passed because PNG data holds zero bytes, at which a plain C string would end.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
} // namespace

ChartPictureKind chartPictureKind(const std::string& path)
{
    if (endsWith(path, ".png"))
        return ChartPictureKind::Png;
    if (endsWith(path, ".svg"))
        return ChartPictureKind::Svg;
    return ChartPictureKind::None;
}

QImage panelsImage(const std::vector<PlacedCanvas>& panels, const QColor& background)
{
    const QRect bounds = boundsOf(panels);
    // The first panel's ratio serves for the whole picture.
    const qreal ratio = panels.empty() ? 1.0 : panels.front().canvas->image().devicePixelRatio();
    // Composed in device pixels, so that every panel's pixels are copied and none resampled.
    const auto device = [ratio](int logical) {
        // At a ratio of 1.5, 101 logical pixels become 151.5 and round to 152.
        return static_cast<int>(std::lround(logical * ratio));
    };
    QImage picture(device(bounds.width()), device(bounds.height()), QImage::Format_RGB32);
    picture.fill(background);
    {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const PlacedCanvas& panel : panels) {
            QImage image = panel.canvas->image();
            // At a ratio of 1 the painter copies one image pixel to one picture pixel instead of
            // shrinking the image.
            image.setDevicePixelRatio(1.0);
            const QPoint at = panel.geometry.topLeft() - bounds.topLeft();
            painter.drawImage(QPoint(device(at.x()), device(at.y())), image);
        }
    }
    // The picture's resolution is the screen's: its logical DPI times the pixel ratio.
    if (!panels.empty()) {
        const Canvas& first = *panels.front().canvas;
        // For 96 dpi at a ratio of 2 this is 192 / 0.0254, rounded to 7559 dots per metre.
        picture.setDotsPerMeterX(
            static_cast<int>(std::lround(first.dpiX() * ratio / MetresPerInch)));
        picture.setDotsPerMeterY(
            static_cast<int>(std::lround(first.dpiY() * ratio / MetresPerInch)));
    }
    // Set only after painting: earlier, the painter would scale the device coordinates used above
    // a second time.
    picture.setDevicePixelRatio(ratio);
    return picture;
}

QByteArray panelsSvg(const std::vector<PlacedCanvas>& panels, const QColor& background,
                     const DrawPanels& draw)
{
    const QRect bounds = boundsOf(panels);
    // The picture's units are the window's logical pixels, so that it has the window's size.
    const int dpi =
        panels.empty() ? 96 : static_cast<int>(std::lround(panels.front().canvas->dpiX()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    // The generator's settings must precede begin(), as they cannot change while it is painting.
    generator.setOutputDevice(&buffer);
    generator.setResolution(dpi);
    generator.setSize(bounds.size());
    generator.setViewBox(QRect(QPoint(0, 0), bounds.size()));
    generator.setTitle(QStringLiteral("Ondara chart"));
    QPainter painter;
    if (!painter.begin(&generator))
        throw RuntimeError("Path/File access error");
    painter.fillRect(QRect(QPoint(0, 0), bounds.size()), background);
    VectorPicture picture(painter, dpi);
    std::vector<Surface*> drawn;
    // With 1440 twips to the inch, 96 dpi gives 15 twips a pixel, so a panel 40 pixels from the
    // left starts at 600.
    const double twipsPerPixel = TwipsPerInch / dpi;
    for (const PlacedCanvas& panel : panels) {
        const QPoint at = panel.geometry.topLeft() - bounds.topLeft();
        const QRectF place(at.x() * twipsPerPixel, at.y() * twipsPerPixel,
                           panel.geometry.width() * TwipsPerInch / panel.canvas->dpiX(),
                           panel.geometry.height() * TwipsPerInch / panel.canvas->dpiY());
        drawn.push_back(&picture.addSurface(place, panel.canvas->backColor()));
    }
    draw(drawn);
    picture.finish();
    // The generator writes the document to the buffer when painting ends, so this must come before
    // `bytes` is returned.
    painter.end();
    return bytes;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saving a null image fails, so an empty panel list ends in this error on the PNG route.
    if (!image.save(&buffer, "PNG"))
        throw RuntimeError("Path/File access error");
    return bytes;
}

void writeChartPicture(const std::string& path, const std::vector<PlacedCanvas>& panels,
                       const QColor& background, const DrawPanels& draw)
{
    QByteArray bytes;
    switch (chartPictureKind(path)) {
    case ChartPictureKind::Png:
        bytes = pngBytes(panelsImage(panels, background));
        break;
    case ChartPictureKind::Svg:
        bytes = panelsSvg(panels, background, draw);
        break;
    case ChartPictureKind::None:
        throw RuntimeError("Bad file name or number");
    }
    writeFileAtomically(path, toStdString(bytes));
}
