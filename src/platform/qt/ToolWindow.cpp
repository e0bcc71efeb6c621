/*
 * Makes buttons and fonts for windows, switches their controls around a run, and asks for and
 * writes export files. For a chart, a name from proposedExportName can serve as the proposal to
 * askChartFileName, whose non-empty answer is a path fit for writePanelPicture. Nothing is
 * remembered between calls, so enableForRun has to be called again whenever either flag changes.
 */
#include "platform/qt/ToolWindow.h"

#include <QColor>
#include <QPushButton>
#include <QStringList>
#include <filesystem>

#include "model/basConst.h"
#include "platform/Dialogs.h"
#include "platform/qt/ChartPicture.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Twips.h"

QPushButton* toolButton(const char* name, const char* caption, QWidget* parent, double left,
                        double top, double width)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    // At 96 dpi the 390 twips come to 26 pixels.
    setGeometryTwips(button, left, top, width, 390);
    return button;
}

QFont toolFont(double points, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    // The hint steers Qt's choice of a substitute where the named face is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont listingFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(8.25);
    return font;
}

QString joinedLines(const std::vector<std::string>& lines)
{
    QStringList list;
    for (const std::string& line : lines)
        list << QString::fromStdString(line);
    return list.join(QLatin1Char('\n'));
}

void enableForRun(bool running, bool shown, std::initializer_list<QWidget*> choices,
                  QWidget* cancel, std::initializer_list<QWidget*> onShown)
{
    for (QWidget* control : choices)
        control->setEnabled(!running);
    cancel->setEnabled(running);
    for (QWidget* command : onShown)
        command->setEnabled(!running && shown);
}

std::string proposedExportName(const std::string& folder, const std::string& quoteFileName,
                               const std::string& ending)
{
    // The folder is joined as it stands, so it must end with its separator: "out/",
    // "quotes/abc.txt" and " stability.csv" give "out/abc stability.csv". Only the last extension
    // goes, so "abc.d.txt" leaves "abc.d".
    return folder + std::filesystem::path(quoteFileName).stem().string() + ending;
}

std::string askDataFileName(const std::string& folder, const std::string& proposed)
{
    return GetSaveFileName("Export Data", folder, proposed, {{"CSV Files (*.csv)", "*.csv"}});
}

std::string askChartFileName(const std::string& folder, const std::string& proposed)
{
    const std::string path =
        GetSaveFileName("Export Chart", folder, proposed,
                        {{"PNG Images (*.png)", "*.png"}, {"SVG Images (*.svg)", "*.svg"}});
    // Tested before the kind, so that cancelling brings up no warning.
    if (path.empty())
        return {};
    if (chartPictureKind(path) == ChartPictureKind::None) {
        ShowMessages(WarningMessage(ChartFileNameMessage));
        return {};
    }
    return path;
}

void writePanelPicture(const std::string& path, const PictureBox& panel, const QColor& background,
                       const std::function<void(Surface&)>& draw)
{
    // The lambda holds `draw` by reference, so it must not be kept beyond this call. One panel is
    // listed, hence the first surface.
    writeChartPicture(path, {{&panel.canvas(), panel.geometry()}}, background,
                      [&draw](const std::vector<Surface*>& surfaces) { draw(*surfaces[0]); });
}
