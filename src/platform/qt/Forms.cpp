#include "platform/qt/Forms.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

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

QFont formFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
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

FileMenu addFileMenu(QWidget* form, const QString& separatorName)
{
    auto* bar = new QMenuBar(form);
    bar->setObjectName(form->objectName() + QStringLiteral("MenuBar"));
    auto* file = new QMenu(QStringLiteral("&File"), bar);
    file->setObjectName(QStringLiteral("mnuFile"));
    file->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    bar->addMenu(file);

    auto* print = new QAction(QStringLiteral("&Print"), form);
    print->setObjectName(QStringLiteral("mnuFilePrint"));
    file->addAction(print);
    if (separatorName.isEmpty()) {
        file->addSeparator();
    } else {
        auto* separator = new QAction(form);
        separator->setObjectName(separatorName);
        separator->setSeparator(true);
        file->addAction(separator);
    }
    auto* exit = new QAction(QStringLiteral("E&xit"), form);
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    file->addAction(exit);

    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
    return {bar, print, exit, layout};
}
