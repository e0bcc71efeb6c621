#pragma once
// The picture of a window's chart panels for Export Chart: as a PNG of the panels' own images,
// pixel for pixel, or as an SVG with the panels drawn again as vectors through the same drawing
// routines. Both cover the smallest rectangle that holds every panel; what lies between the
// panels is filled with the window's background colour.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

class Canvas;
class Surface;

// A panel of the picture: its canvas, and where it lies in the logical pixels of the panels'
// common parent.
struct PlacedCanvas {
    const Canvas* canvas;
    QRect geometry;
};

// The kinds of picture Export Chart writes, chosen by the file name's extension.
enum class ChartPictureKind { None, Png, Svg };

// The warning for a chosen name that is neither.
inline constexpr const char* ChartFileNameMessage =
    "Please choose a PNG (*.png) or SVG (*.svg) file name for the chart";

// Png for a name ending in ".png" and Svg for ".svg", in any letter case; None otherwise.
ChartPictureKind chartPictureKind(const std::string& path);

// The panels' images at their places in their common parent, at the canvases' own device pixel
// ratio (that of the window's screen), which the picture carries.
QImage panelsImage(const std::vector<PlacedCanvas>& panels, const QColor& background);

// Draws the panels again into an SVG picture of the same size: `draw` receives one vector surface
// a panel, in the order given, of the panel's size in twips and with its background, and draws
// them as the window does.
using DrawPanels = std::function<void(const std::vector<Surface*>&)>;
QByteArray panelsSvg(const std::vector<PlacedCanvas>& panels, const QColor& background,
                     const DrawPanels& draw);

// The PNG file's bytes of an image. Throws RuntimeError when the image cannot be encoded.
QByteArray pngBytes(const QImage& image);

// Writes the picture of the panels to `path` (PNG or SVG by its extension) through the program's
// whole-or-nothing writer. Throws RuntimeError for another extension and the writer's failures.
void writeChartPicture(const std::string& path, const std::vector<PlacedCanvas>& panels,
                       const QColor& background, const DrawPanels& draw);
