/*
 * Builds the About window in code from twip positions and reacts to its two buttons. The
 * constructor takes the PATH folders, then sets the font, makes the controls and runs Form_Load,
 * which needs the labels to exist already. A click on System Info goes through the member
 * StartSysInfo, which builds a registry from m_searchFolders and hands it, with a function that
 * launches a program, to the free StartSysInfo. What that returns goes to ShowMessages.
 */
#include "about/frmAbout.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <cmath>
#include <exception>
#include <numbers>
#include <utility>

#include "platform/Dialogs.h"
#include "platform/qt/FileNames.h"
#include "platform/qt/Forms.h"
#include "platform/qt/Twips.h"

namespace {
// The client area in twips.
constexpr double ClientWidth = 6000;
constexpr double ClientHeight = 3420;
constexpr double IconSize = 540;

// The program's icon: a few daily bars with a cycle drawn through them.
QPixmap programIcon(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is filled before anything is painted.
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    // A one-pixel outline covers one pixel more than the given width and height, hence size - 1 to
    // keep the right and bottom edges inside the pixmap.
    p.drawRect(0, 0, size - 1, size - 1);
    const double w = size;
    p.setPen(QPen(Qt::black, 1));
    for (int i = 1; i <= 6; ++i) {
        // Six bars stand at sevenths of the width, their middles on one sine period. Pixel rows
        // count downwards, so the minus sign makes the curve rise first. With size 36 the first
        // bar has x about 5.1 and mid about 11, and runs from about 7 to 15.
        const double x = w * i / 7.0;
        const double mid = w / 2 - w / 4 * std::sin(2 * std::numbers::pi * i / 7.0);
        p.drawLine(QPointF(x, mid - w / 9), QPointF(x, mid + w / 9));
    }
    QPainterPath wave;
    for (int x = 1; x < size - 1; ++x) {
        // The formula of the bars with x / w in place of i / 7, so the wave passes through their
        // middles. Starting at 1 and ending at size - 2 keeps its points off the frame's columns.
        const double y = w / 2 - w / 4 * std::sin(2 * std::numbers::pi * x / w);
        if (x == 1)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    p.setPen(QPen(QColor(0, 0, 255), 2));
    p.drawPath(wave);
    return pixmap;
}

QLabel* textLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Without this Qt would guess the format and could read a text as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// One of the separating lines: a one-pixel strip of colour.
QFrame* separatingLine(int index, const QColor& color, double top, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(controlName(QStringLiteral("Line1"), index));
    line->setFrameShape(QFrame::NoFrame);
    // A frame without a shape draws nothing itself; the line is visible only because its
    // background is filled with the Window colour set below.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    // The height is one pixel, not a twip value, so scaling cannot round the line away or thicken
    // it.
    line->setGeometry(twipsToPixelsX(line, 240), twipsToPixelsY(line, top),
                      twipsToPixelsX(line, 5520), 1);
    return line;
}
} // namespace

frmAbout::frmAbout(ProgramState& /*state*/, QWidget* parent)
    : QDialog(parent), m_searchFolders(searchPathFolders())
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Ondara"));
    // Must come before buildControls: the title and the address start from the font their labels
    // inherit and change only size, weight or underline.
    setFont(formFont());
    buildControls();
    Form_Load();
}

void frmAbout::buildControls()
{
    setFixedSizeTwips(this, ClientWidth, ClientHeight);

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    setGeometryTwips(picIcon, 240, 240, IconSize, IconSize);
    // The pixmap is sized from the same twips as its label, so it is drawn at its final size and
    // never scaled.
    picIcon->setPixmap(programIcon(twipsToPixelsX(this, IconSize)));

    QLabel* title = textLabel("lblTitle", QStringLiteral("Ondara"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    title->setFont(titleFont);
    setGeometryTwips(title, 1050, 240, 4710, 480);

    QLabel* version = textLabel("lblVersion", QStringLiteral("Version " ONDARA_VERSION), this);
    setGeometryTwips(version, 1050, 780, 4710, 255);

    // Left empty here and filled by Form_Load, as is the disclaimer; both are therefore kept as
    // members.
    m_lblCopyright = textLabel("lblCopyright", QString(), this);
    setGeometryTwips(m_lblCopyright, 1050, 1080, 4710, 255);

    QLabel* active = textLabel("lblActive", QString::fromUtf8(AboutWebAddress), this);
    QFont linkFont = active->font();
    linkFont.setUnderline(true);
    active->setFont(linkFont);
    QPalette linkPalette = active->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    active->setPalette(linkPalette);
    // The address is shown, not followed: the label takes no interaction beyond its pointer.
    active->setTextInteractionFlags(Qt::NoTextInteraction);
    active->setCursor(QCursor(Qt::PointingHandCursor));
    setGeometryTwips(active, 1050, 1380, 4710, 255);

    // An etched rule: a grey line over a white one.
    separatingLine(0, QColor(128, 128, 128), 1800, this);
    // At 96 dots per inch 15 twips are one pixel, so 1800 and 1815 fall on rows 120 and 121 and
    // the two lines touch.
    separatingLine(1, QColor(255, 255, 255), 1815, this);

    m_lblDisclaimer = textLabel("lblDisclaimer", QString(), this);
    m_lblDisclaimer->setWordWrap(true);
    setGeometryTwips(m_lblDisclaimer, 240, 2040, 3960, 1200);

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    setGeometryTwips(m_cmdOK, 4440, 2040, 1320, 375);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    auto* sysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    setGeometryTwips(sysInfo, 4440, 2520, 1320, 375);
    connect(sysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    // OK comes first in the tab order and has the focus when the window opens.
    setTabOrder(m_cmdOK, sysInfo);
    m_cmdOK->setFocus();
}

void frmAbout::Form_Load()
{
    RunTrapped([&] {
        CenterForm(this);
        m_lblCopyright->setText(QString::fromUtf8(AboutCopyright));
        m_lblDisclaimer->setText(QString::fromUtf8(AboutDisclaimer));
    });
}

void frmAbout::setSearchFolders(std::vector<std::filesystem::path> folders)
{
    // Takes effect at the next lookup, because no registry is kept between calls.
    m_searchFolders = std::move(folders);
}

void frmAbout::StartSysInfo()
{
    const SystemRegistry registry = systemInformationRegistry(m_searchFolders);
    // The leading :: selects the free function; the bare name would find this member, which takes
    // no arguments. A detached start lets the tool outlive this window, and its result tells the
    // free function whether the tool started.
    ShowMessages(::StartSysInfo(registry, [](const std::string& path) {
        // The path comes from the lookup's own list of programs; no shell, no arguments.
        return QProcess::startDetached(toQtPath(path), QStringList());
    }));
}

bool frmAbout::GetKeyValue(RegistryRoot KeyRoot, const std::string& KeyName,
                           const std::string& SubKeyRef, std::string& KeyVal) const
{
    // The registry is a temporary that lives until the call returns; the result is a string of the
    // caller's own, so nothing refers to the registry afterwards.
    return ::GetKeyValue(systemInformationRegistry(m_searchFolders), KeyRoot, KeyName, SubKeyRef,
                         KeyVal);
}

void frmAbout::cmdOK_Click()
{
    RunTrapped([&] { close(); });
}

void frmAbout::cmdSysInfo_Click()
{
    RunTrapped([&] { StartSysInfo(); });
}
