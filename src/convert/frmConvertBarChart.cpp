/*
 * Builds the Barchart converter window and runs its conversion. The constructor creates the
 * description label and one option button per layout, adds the common source and destination
 * frames below them, and ends with Form_Load, which writes the texts and selects layout S. A
 * button's index is its format code less one, and both the initial choice and selectedFormat()
 * rest on that. Convert passes the two file names and m_settings through the check, stores the
 * chosen layout in m_settings and then starts the conversion.
 */
#include "convert/frmConvertBarChart.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <string>

#include "help/basHelp.h"
#include "help/frmHelp.h"
#include "platform/Dialogs.h"
#include "platform/qt/Twips.h"

namespace {
// The data service's web site, as the window names it.
const std::string ServiceName = "Barchart.com";

constexpr double ClientWidth = 11640;
constexpr double ClientHeight = 8640;
constexpr double Margin = 120;
// The margin comes off both sides: 11640 - 2 * 120 = 11400 twips.
constexpr double FrameWidth = ClientWidth - 2 * Margin;

// One option button: the object name it gets in the constructor and the caption it gets in
// Form_Load. An entry's position in the table is also its index in m_optFormat, so a new order
// here needs the same order in Letters of selectedFormat().
struct LayoutButton {
    const char* name;
    const char* caption;
};

// In the order of BarchartFormat.
constexpr std::array<LayoutButton, 8> LayoutButtons = {{
    {"optFormat_C", "  C Format:        Symbol,   MYYYY,   mm/dd/yyyy,   open,   high,   low,   "
                    "close   (no decimal)"},
    {"optFormat_D", "  D Format:        Symbol,   MYYYY,   mm/dd/yyyy,   open,   high,   low,   "
                    "close   (decimal)"},
    {"optFormat_E", "  E Format:        SYYYYM    yymmdd    open    high     low    close    "
                    "volume    open interest   (no decimal)"},
    {"optFormat_F", "  F Format:        Symbol,   YYYYM,   yymmdd,   open,   high,   low,   "
                    "close,   volume,   open interest   (no decimal)"},
    {"optFormat_G", "  G Format:        Symbol,   MYYYY,   yymmdd,   open,   high,   low,   "
                    "close,   volume,   open interest   (decimal)"},
    {"optFormat_N", "  N Format:        Symbol,   yymmdd,   open,   high,   low,   close,   "
                    "volume,   open interest   (decimal)"},
    {"optFormat_S", "  S Format:        S_MY,     yymmdd,   open,   high,   low,   close,   "
                    "volume,   open interest   (decimal)"},
    {"optFormat_Y", "  Y Format:        SMY,      yymmdd,   open,   high,   low,   close   "
                    "(decimal)"},
}};

std::string descriptionText()
{
    return "\r\n" + ServiceName + " provides quote data in over 10 different formats. " +
           "Follow the instructions in their User Manual or On-Line Help and download " +
           "quote files in any of the formats listed below. The download files must be " +
           "single-contract expiration month and year. Aggregate files with more " +
           "than one contract expiration month must be broken into single-contract files " +
           "before running the Brightfen Analytical Suite data conversion utility.";
}
} // namespace

frmConvertBarChart::frmConvertBarChart(ProgramState& state, QWidget* parent)
    : frmConverterBase(state, "frmConvertBarChart", SourceFileKind::Text,
                       QString::fromStdString(ServiceName + " Source File Name"), ClientWidth,
                       ClientHeight, parent)
{
    setWindowTitle(QString::fromStdString("Data Conversion Utility - " + ServiceName + " Files"));

    m_lblTop = new QLabel(client());
    m_lblTop->setObjectName(QStringLiteral("lblTop"));
    m_lblTop->setTextFormat(Qt::PlainText);
    m_lblTop->setWordWrap(true);
    m_lblTop->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setGeometryTwips(m_lblTop, Margin, 0, FrameWidth, 1140);

    m_frame1 = new QGroupBox(
        QString::fromStdString("Select " + ServiceName + " Source File Format"), client());
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    setGeometryTwips(m_frame1, Margin, 1200, FrameWidth, 2760);
    // Rows are 285 twips apart: the last one, i = 7, starts at 300 + 285 * 7 = 2295 and ends at
    // 2550, inside the frame's height of 2760. Sharing the parent m_frame1 makes the buttons
    // exclusive, so checking one clears the others.
    for (std::size_t i = 0; i < LayoutButtons.size(); ++i) {
        auto* button = new QRadioButton(m_frame1);
        button->setObjectName(QString::fromLatin1(LayoutButtons[i].name));
        setGeometryTwips(button, 240, 300 + 285 * static_cast<double>(i), FrameWidth - 360, 255);
        m_optFormat[i] = button;
    }

    placeSourceFrame(Margin, 4080, FrameWidth, 3120);
    placeDestinationFrame(Margin, 7320, FrameWidth);
    // Comes last because it writes to m_lblTop and to every entry of m_optFormat, which are null
    // until created above.
    Form_Load();
}

void frmConvertBarChart::Form_Load()
{
    RunTrapped([this] {
        centreOnScreen();
        m_lblTop->setText(displayText(descriptionText()));
        for (std::size_t i = 0; i < LayoutButtons.size(); ++i)
            m_optFormat[i]->setText(QString::fromLatin1(LayoutButtons[i].caption));
        // Codes count from 1 and the array from 0: S has code 7, so its button is at index 6.
        m_optFormat[BarchartS - 1]->setChecked(true);
    });
}

std::int16_t frmConvertBarChart::selectedFormat() const
{
    static constexpr char Letters[] = "CDEFGNS";
    // sizeof also counts the closing null character, so it is 8 for seven letters, and the loop
    // ends after i = 6, the S button.
    for (std::size_t i = 0; i + 1 < sizeof Letters; ++i)
        if (m_optFormat[i]->isChecked())
            return barchartFormatOf(Letters[i]);
    // Y has no letter in the list: it is the result when none of the first seven buttons is
    // checked, so also when no button is checked at all.
    return BarchartY;
}

void frmConvertBarChart::cmdConvert_Click()
{
    RunTrapped([this] {
        // Read once, so that the check and the conversion work on the same two texts.
        const std::string source = sourceFileText();
        const std::string dest = destFileText();
        if (!Shown(CheckBarchartInput(source, dest, m_settings)))
            return;
        // Must stand before the conversion, which gets the layout through m_settings and does not
        // look at the buttons.
        m_settings.BarchartFormat = selectedFormat();
        ShowMessages(ConvertBarchartFile(m_names, source, dest, m_settings, convertOptions()).Told);
    });
}

void frmConvertBarChart::mnuHelp_Click()
{
    RunTrapped([this] {
        // exec() keeps the viewer modal: the call returns when the viewer is closed.
        ShowHelpDocument(m_state, this, ConvertCustomDocument,
                         [](QDialog& viewer) { return viewer.exec(); });
    });
}
