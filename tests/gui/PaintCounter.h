#pragma once
// Counts the paint events of the widgets it is installed on (the window tests and the window
// benchmarks share it).
#include <QEvent>
#include <QObject>

class PaintCounter final : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};
