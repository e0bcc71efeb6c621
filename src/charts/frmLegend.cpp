#include "charts/frmLegend.h"

#include <QAction>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Twips.h"

namespace {
// The client area in twips: the frames are 4400 wide at left 100, the last one ends at 4695.
constexpr double ClientWidth = 4600;
constexpr double ClientHeight = 4815;

// Within every frame: the swatch square and its text.
constexpr double FrameLeft = 100;
constexpr double FrameWidth = 4400;
constexpr double SwatchLeft = 360;
constexpr double SwatchSize = 255;
constexpr double TextLeft = 960;
constexpr double TextWidth = 2895;
constexpr double TextHeight = 255;
// What a text may not cover at the frame's right: its border.
constexpr double FrameInnerMargin = 120;

struct FrameDesign {
    const char* name;
    const char* caption;
    double top;
    double height;
};

struct EntryDesign {
    int frame; // index into Frames
    QColor color;
    double top;
    const char* text;
};

const FrameDesign Frames[] = {
    {"Frame1", "Daily Bar Chart", 120, 1095},
    {"Frame2", "Individual", 1320, 975},
    {"Frame3", "Aggregate", 2520, 975},
    {"Frame4", "Residual", 3720, 975},
};

// The component lines are drawn black; their swatch is grey so that it differs from the
// quotes' black.
const EntryDesign Entries[] = {
    {0, QColor(0, 0, 0), 360, "Daily Quotes (Open, High, Low, Close)"},
    {0, QColor(255, 0, 255), 720, "Unweighted Centered Moving Average"},
    {1, QColor(128, 128, 128), 360, "Individual Component Cycles"},
    {2, QColor(0, 0, 255), 360, "Composite Estimate Cycle"},
    {3, QColor(255, 0, 0), 480, "Moving Average minus Composite Cycle"},
};
} // namespace

frmLegend::frmLegend(ProgramState& /*state*/, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLegend"));
    setWindowTitle(QStringLiteral("ONX - Legend"));
    setFont(formFont());
    buildMenu();
    buildControls();
    Form_Load();
}

void frmLegend::buildMenu()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("frmLegendMenuBar"));
    auto* exit = new QAction(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("mnuExit"));
    bar->addAction(exit);
    connect(exit, &QAction::triggered, this, &frmLegend::mnuExit_Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
    // The window keeps its designed size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmLegend::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("frmLegendClient"));
    setFixedSizeTwips(m_client, ClientWidth, ClientHeight);
    layout()->addWidget(m_client);

    std::vector<QGroupBox*> frames;
    for (const FrameDesign& design : Frames) {
        auto* frame = new QGroupBox(QString::fromLatin1(design.caption), m_client);
        frame->setObjectName(QString::fromLatin1(design.name));
        setGeometryTwips(frame, FrameLeft, design.top, FrameWidth, design.height);
        frames.push_back(frame);
    }
    int number = 1;
    for (const EntryDesign& entry : Entries) {
        QGroupBox* frame = frames[static_cast<std::size_t>(entry.frame)];
        auto* swatch = new PictureBox(entry.color, frame);
        swatch->setObjectName(QStringLiteral("Picture%1").arg(number));
        setGeometryTwips(swatch, SwatchLeft, entry.top, SwatchSize, SwatchSize);

        auto* text = new QLabel(QString::fromLatin1(entry.text), frame);
        text->setObjectName(QStringLiteral("Label%1").arg(number));
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setGeometryTwips(text, TextLeft, entry.top, TextWidth, TextHeight);
        // A face wider than the design's may need a little more room: the text box then grows
        // to its text, up to the frame's inner edge, rather than cutting the text short.
        const int needed = text->fontMetrics().horizontalAdvance(text->text());
        const int room = twipsToPixelsX(frame, FrameWidth - TextLeft - FrameInnerMargin);
        if (needed > text->width())
            text->resize(std::min(needed, room), text->height());
        ++number;
    }
}

void frmLegend::Form_Load()
{
    RunTrapped([&] {
        adjustSize();
        CenterForm(this);
    });
}

void frmLegend::mnuExit_Click()
{
    RunTrapped([&] { close(); });
}
