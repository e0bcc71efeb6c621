#pragma once
// Small window services shared by every window: centring on the screen, the program's control
// names for control arrays, and the busy mouse pointer.
#include <QFont>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QMenuBar;
class QVBoxLayout;

// Centres the window on its screen: left = (screen width - window width) / 2, top likewise.
void CenterForm(QWidget* form);

// The windows are designed in MS Sans Serif 8 (8.25 points). Where that face is missing, the
// installed sans-serif face whose letters are closest to its widths stands in for it (Liberation
// Sans, metric-compatible with Arial, on a Debian desktop), at the size at which its letters are
// as wide as the designed face's (designFaceScale of the designed size); the wider default
// faces would cut captions and list entries short. The face is chosen once, by measuring.
QString designFaceFamily();
double designFaceScale();
QFont designFont(double points = 8.25);
// Makes designFont() the application's font, the font of every window that sets none.
void installDesignFont();
// The font of the windows designed on 8 points of Arial (here its metric-compatible face), for
// every control in them: the design's text boxes are made for its widths; the wider default
// faces would cut the texts short.
QFont formFont();

// The object name of element `index` of a control array: "Text1(3)".
QString controlName(const QString& array, int index);

// The busy pointer for the lifetime of the object, restored also when a failure unwinds.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The File menu of the program's smaller windows: a menu bar named after the window
// ("frmHelpMenuBar") with "&File" holding "&Print" (mnuFilePrint), a separator and "E&xit"
// (mnuFileExit). The bar heads a vertical layout of the window without margins or spacing, to
// which the caller adds the client area. The separator is an action of that name when
// `separatorName` is given.
struct FileMenu {
    QMenuBar* bar;
    QAction* print;
    QAction* exit;
    QVBoxLayout* layout;
};
FileMenu addFileMenu(QWidget* form, const QString& separatorName = QString());
