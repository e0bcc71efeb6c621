/*
 * Builds the CSI converter window, which has one fixed source layout and so no format settings of
 * its own. The constructor creates the description label, places the common frames and calls
 * Form_Load to fill in the text. Convert sends the two file names through the check and, if that
 * passes, on to the conversion.
 */
#include "convert/frmConvertCSI.h"

#include <QLabel>
#include <string>

#include "convert/basConvertCSI.h"
#include "platform/Dialogs.h"
#include "platform/qt/Twips.h"

namespace {
constexpr double ClientWidth = 9600;
constexpr double ClientHeight = 6480;
constexpr double Margin = 120;
constexpr double FrameWidth = ClientWidth - 2 * Margin;

std::string descriptionText()
{
    // The first piece is made a std::string because two string literals cannot be joined with +.
    return std::string("\r\n") +
           "Traders who subscribe to Commodity Systems, Inc., data services will be familiar " +
           "with the on-line software interface called 'Unfair Advantage' (UA). " + "\r\n\r\n" +
           "Use the UA Export Files under the Portfolio option to create single-contract " +
           "ASCII text files with the following comma-delimited field layout:" + "\r\n\r\n" +
           "               yyyymmdd,   open,   high,   low,   close,   volume,   open interest   "
           "<CR>" +
           "\r\n";
}
} // namespace

// Kept out of the unnamed namespace because the header declares it for other files.
std::string csiHelpText()
{
    return std::string("\r\n") + "Locate the existing CSI text file using the Browse button." +
           "\r\n\r\n" +
           "Confirm that the field layout in the lower text area matches the required format." +
           "\r\n\r\n" + "Type in a valid destination file name." + "\r\n\r\n" +
           "Click on the Convert button." + "\r\n\r\n";
}

frmConvertCSI::frmConvertCSI(ProgramState& state, QWidget* parent)
    : frmConverterBase(state, "frmConvertCSI", SourceFileKind::Text,
                       QStringLiteral("CSI Source File Name"), ClientWidth, ClientHeight, parent)
{
    setWindowTitle(QStringLiteral("Data Conversion Utility - Commodity Systems, Inc."));

    m_lblTop = new QLabel(client());
    m_lblTop->setObjectName(QStringLiteral("lblTop"));
    // Plain text keeps the "<CR>" of the description visible; read as rich text it could be taken
    // for a tag.
    m_lblTop->setTextFormat(Qt::PlainText);
    m_lblTop->setWordWrap(true);
    m_lblTop->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setGeometryTwips(m_lblTop, Margin, 0, FrameWidth, 1860);

    // The label ends at 1860 and this frame at 1920 + 3120 = 5040, which leaves 120 twips before
    // the destination frame at 5160.
    placeSourceFrame(Margin, 1920, FrameWidth, 3120);
    placeDestinationFrame(Margin, 5160, FrameWidth);
    // Needs m_lblTop, so it runs after the label is created.
    Form_Load();
}

void frmConvertCSI::Form_Load()
{
    RunTrapped([this] {
        centreOnScreen();
        m_lblTop->setText(displayText(descriptionText()));
    });
}

void frmConvertCSI::cmdConvert_Click()
{
    RunTrapped([this] {
        const std::string source = sourceFileText();
        const std::string dest = destFileText();
        // A failed check ends the click here, before ConvertCSIFile can touch the destination.
        if (Shown(CheckCSIInput(source, dest)))
            ShowMessages(ConvertCSIFile(m_names, source, dest, convertOptions()).Told);
    });
}

void frmConvertCSI::mnuHelp_Click()
{
    RunTrapped(
        [] { MsgBox(csiHelpText(), Buttons::OK, Icon::Information, ConversionUtilityTitle); });
}
