#pragma once
// Small window services shared by every window: centring on the screen, the program's control
// names for control arrays, and the busy mouse pointer.
#include <QString>
#include <QWidget>

// Centres the window on its screen: left = (screen width - window width) / 2, top likewise.
void CenterForm(QWidget* form);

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
