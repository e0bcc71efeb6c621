#include "platform/qt/Forms.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// The average advance of the 52 letters of MS Sans Serif 8 on a 96 dpi screen, in pixels: the
// face's dialog base unit of 6 pixels comes from an average between 5.5 and 6.
constexpr double DesignAverageWidth = 5.75;
constexpr double DesignPoints = 8.25;

// The average width of the letters in pixels of a 96 dpi screen.
double averageLetterWidth(const QString& family)
{
    QFont font(family);
    font.setPointSizeF(DesignPoints);
    const QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double dpi = QGuiApplication::primaryScreen() != nullptr
                           ? QGuiApplication::primaryScreen()->logicalDotsPerInchX()
                           : 96.0;
    return metrics.horizontalAdvance(letters) / static_cast<double>(letters.size()) * 96.0 / dpi;
}

QString chooseDesignFace()
{
    // The designed face first, then faces made to its or Arial's widths, then common sans-serif
    // faces; the closest in width wins, the earlier one on a tie.
    static const char* const candidates[] = {
        "MS Sans Serif", "Microsoft Sans Serif", "Arial",         "Liberation Sans", "Arimo",
        "Helvetica",     "Nimbus Sans",          "Nimbus Sans L", "FreeSans",        "Tahoma",
        "Noto Sans",     "DejaVu Sans"};
    QString best;
    double bestDistance = 0;
    for (const char* candidate : candidates) {
        const QString family = QString::fromLatin1(candidate);
        if (!QFontDatabase::hasFamily(family))
            continue;
        // A name the font configuration maps to another face is not the face itself.
        if (QFontInfo(QFont(family)).family().compare(family, Qt::CaseInsensitive) != 0)
            continue;
        const double distance = std::abs(averageLetterWidth(family) - DesignAverageWidth);
        if (best.isEmpty() || distance < bestDistance) {
            best = family;
            bestDistance = distance;
        }
    }
    return best.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : best;
}
} // namespace

QString designFaceFamily()
{
    static const QString family = chooseDesignFace();
    return family;
}

double designFaceScale()
{
    // A stand-in wider than the designed face is taken a little smaller, so that its letters
    // are as wide as the designed ones and every text keeps to its control; a narrower one
    // keeps the designed size.
    static const double scale =
        std::min(1.0, DesignAverageWidth / averageLetterWidth(designFaceFamily()));
    return scale;
}

QFont designFont(double points)
{
    QFont font(designFaceFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points * designFaceScale());
    return font;
}

void installDesignFont()
{
    QApplication::setFont(designFont());
}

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
