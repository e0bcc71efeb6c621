#pragma once
// What the analysis windows that run a long piece of work (the walk-forward test, the cycle
// stability map, the market scanner) build their controls from: the commands down their right,
// their fonts, their text boxes' lines; and the questions of Export Data and Export Chart, which
// the main window asks too.
#include <QFont>
#include <QString>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QColor;
class QPushButton;
class QWidget;
class PictureBox;
class Surface;

// A command button of the window, `width` twips wide and 390 high at (left, top), that does not
// take Enter for itself.
QPushButton* toolButton(const char* name, const char* caption, QWidget* parent, double left,
                        double top, double width);
// The windows' captions and lists in MS Sans Serif; their reports in Courier New 8.25.
QFont toolFont(double points, bool bold = false);
QFont listingFont();
// The lines as a text box shows them.
QString joinedLines(const std::vector<std::string>& lines);

// The controls as a run, or its end, leaves them: the choices and the command that starts a run
// only between runs, Cancel only during one, and the commands on what is shown (print, export)
// only between runs and once there is something to show.
void enableForRun(bool running, bool shown, std::initializer_list<QWidget*> choices,
                  QWidget* cancel, std::initializer_list<QWidget*> onShown);

// The name an export proposes: in `folder`, the quote file's name without its extension and
// `ending` (" stability.csv").
std::string proposedExportName(const std::string& folder, const std::string& quoteFileName,
                               const std::string& ending);
// Export Data's question: a CSV file's name, "" when cancelled.
std::string askDataFileName(const std::string& folder, const std::string& proposed);
// Export Chart's question: a PNG or SVG file's name; "" when cancelled, and after the warning
// when the name chosen is neither.
std::string askChartFileName(const std::string& folder, const std::string& proposed);
// Writes the picture of one panel: the PNG is the panel's own image; the SVG has `draw` draw the
// same chart again as vectors.
void writePanelPicture(const std::string& path, const PictureBox& panel, const QColor& background,
                       const std::function<void(Surface&)>& draw);
