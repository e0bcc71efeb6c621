/*
 * Shows the statistics of the working range in a fixed-size window laid out from a table of rows.
 * The constructor creates the widgets and then centres the window, so no figure is read before the
 * first Form_Activate. Each activation takes a set of finished texts from quoteStatistics and
 * copies them box by box; the window formats nothing itself and keeps only a reference to the
 * program state. Form_Load and Form_Activate do their work through trapped.
 */
#include "properties/frmProperties.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <exception>
#include <string>

#include "platform/Dialogs.h"
#include "platform/qt/Forms.h"
#include "platform/qt/Twips.h"
#include "properties/QuoteStatistics.h"

namespace {
// The client area in twips: the value boxes end at 3480, the Exit button at 4215.
constexpr double ClientWidth = 3600;
constexpr double ClientHeight = 4335;

constexpr double CaptionLeft = 120;
constexpr double CaptionWidth = 1300;
constexpr double BoxLeft = 1680;
constexpr double BoxWidth = 1800;
// Rows stand 360 apart, so this height leaves 15 twips between two boxes. The last row ends at
// 3360 + 345 = 3705, above the Exit button at 3840.
constexpr double BoxHeight = 345;

struct Row {
    const char* caption;
    const char* box;
    double top;
};

// Below the file name box, which spans the top of the window.
const Row Rows[] = {
    {"Start Date", "lblStartDate", 480},
    {"End Date", "lblEndDate", 840},
    {"No. of Quotes", "lblNumQuotes", 1200},
    {"Open", "lblOpen", 1560},
    {"High", "lblHigh", 1920},
    {"Low", "lblLow", 2280},
    {"Close", "lblClose", 2640},
    {"Range", "lblRange", 3000},
    {"Mean", "lblMean", 3360},
};

// A value box: the window background colour, the text at the right (each value ends in two
// spaces, which keep it off the border).
QLabel* valueBox(const char* name, QWidget* parent)
{
    auto* box = new QLabel(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setTextFormat(Qt::PlainText);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A label leaves its background unpainted by default. With this set it fills itself with the
    // Window colour, which is why Base is copied into Window below.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    box->setPalette(palette);
    return box;
}

void showValue(QLabel* box, const std::string& text)
{
    box->setText(QString::fromStdString(text));
}
} // namespace

frmProperties::frmProperties(ProgramState& state, QWidget* parent)
    : ActivatingDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("ONX - Quote Data Set Properties"));
    buildControls();
    Form_Load();
}

void frmProperties::buildControls()
{
    setFixedSizeTwips(this, ClientWidth, ClientHeight);

    m_lblQuoteFileName = valueBox("lblQuoteFileName", this);
    setGeometryTwips(m_lblQuoteFileName, CaptionLeft, 120, 3360, BoxHeight);

    // Filled in the order of Rows and read back by fixed positions below, so a row that is added,
    // removed or moved needs the same change there. Range is the eighth row: number is 8, its
    // caption becomes Label8 and its box goes to boxes[7].
    QLabel* boxes[std::size(Rows)] = {};
    int number = 1;
    for (const Row& row : Rows) {
        auto* caption = new QLabel(QString::fromLatin1(row.caption), this);
        caption->setObjectName(QStringLiteral("Label%1").arg(number));
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setGeometryTwips(caption, CaptionLeft, row.top, CaptionWidth, BoxHeight);

        QLabel* box = valueBox(row.box, this);
        setGeometryTwips(box, BoxLeft, row.top, BoxWidth, BoxHeight);
        boxes[number - 1] = box;
        ++number;
    }
    m_lblStartDate = boxes[0];
    m_lblEndDate = boxes[1];
    m_lblNumQuotes = boxes[2];
    m_lblOpen = boxes[3];
    m_lblHigh = boxes[4];
    m_lblLow = boxes[5];
    m_lblClose = boxes[6];
    m_lblRange = boxes[7];
    m_lblMean = boxes[8];

    m_cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    setGeometryTwips(m_cmdExit, 1200, 3840, 1335, 375);
    connect(m_cmdExit, &QPushButton::clicked, this, &frmProperties::cmdExit_Click);
}

template <class Body> void frmProperties::trapped(Body body)
{
    // A named local, so that it lasts until RunTrapped has returned; an unnamed temporary would be
    // gone before the body ran.
    const HandlerScope scope(*this);
    RunTrapped(body);
}

void frmProperties::Form_Load()
{
    trapped([this] { CenterForm(this); });
}

void frmProperties::Form_Activate()
{
    trapped([this] {
        // All texts are computed before the first box changes, so a failure here leaves the
        // previous contents complete.
        const QuoteStatistics statistics = quoteStatistics(m_state);
        showValue(m_lblQuoteFileName, statistics.QuoteFileName);
        showValue(m_lblStartDate, statistics.StartDate);
        showValue(m_lblEndDate, statistics.EndDate);
        showValue(m_lblNumQuotes, statistics.NumQuotes);
        showValue(m_lblOpen, statistics.Open);
        showValue(m_lblHigh, statistics.High);
        showValue(m_lblLow, statistics.Low);
        showValue(m_lblClose, statistics.Close);
        showValue(m_lblRange, statistics.Range);
        showValue(m_lblMean, statistics.Mean);
    });
}

void frmProperties::cmdExit_Click()
{
    close();
}
