#include "platform/qt/Forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

void CenterForm(QWidget* form)
{
    const QScreen* screen =
        form->screen() != nullptr ? form->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const QSize outer = form->frameGeometry().size();
    form->move(available.left() + (available.width() - outer.width()) / 2,
               available.top() + (available.height() - outer.height()) / 2);
}

QString controlName(const QString& array, int index)
{
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
}
