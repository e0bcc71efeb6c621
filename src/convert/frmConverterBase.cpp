/*
 * Builds the window skeleton that the concrete converters fill in, and carries out the commands
 * they have in common. The constructor makes the menu, the client area and then the two frames,
 * whose controls have no place until the converter calls the two place functions and finally
 * centreOnScreen. Whether a Browse kind was given decides if the source controls exist, so code
 * that touches them tests for that first. The name boxes hold the working state: Browse writes the
 * source box, and preview loading and printing read the name back from it.
 */
#include "convert/frmConverterBase.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "platform/Dialogs.h"
#include "platform/qt/FileNames.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterSurface.h"
#include "platform/qt/Twips.h"

namespace {
// Browse's Open-file dialog, the program's own.
class BoxSourceFileDialog final : public SourceFileDialog {
public:
    std::string openFileName(const std::string& title, const std::string& initialFolder,
                             const std::string& initialName, const FileFilters& filters) override
    {
        return GetOpenFileName(title, initialFolder, initialName, filters);
    }
};

// Sizes inside the two frames, in twips.
constexpr double FrameMargin = 120;
constexpr double BoxTop = 300;
constexpr double BoxHeight = 315;
constexpr double ButtonWidth = 1215;
constexpr double ButtonHeight = 345;
// The name box ends at 300 + 315 = 615 and the taller button at 285 + 345 = 630, so the preview
// starts 90 twips below the row.
constexpr double PreviewTop = 720;
constexpr double CheckBoxTop = 720;
constexpr double CheckBoxHeight = 285;
// The check box ends at 720 + 285 = 1005, which leaves 135 twips beneath it inside the frame.
constexpr double DestinationFrameHeight = 1140;

QFont previewFont()
{
    QFont font(QStringLiteral("Courier New"));
    // The hint lets Qt pick another fixed-pitch font where Courier New is not installed, so that
    // columns of the preview still line up.
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(9);
    return font;
}
} // namespace

// Only CR LF pairs are turned into "\n"; a lone CR or LF passes through as it is.
QString displayText(const std::string& text)
{
    QString display = QString::fromStdString(text);
    display.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return display;
}

// The order matters: buildMenu installs the layout that layout() returns here, and the common
// controls need m_client as the parent of their frames. The pure virtual commands are only
// connected during construction, not called, because the converter's part of the object does not
// exist yet.
frmConverterBase::frmConverterBase(ProgramState& state, const char* name,
                                   std::optional<SourceFileKind> browseKind,
                                   const QString& sourceFrameCaption, double clientWidth,
                                   double clientHeight, QWidget* parent)
    : QDialog(parent), m_state(state), m_browseKind(browseKind)
{
    setObjectName(QString::fromLatin1(name));
    buildMenu();
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("%1Client").arg(QString::fromLatin1(name)));
    setFixedSizeTwips(m_client, clientWidth, clientHeight);
    layout()->addWidget(m_client);
    buildCommonControls(sourceFrameCaption);
}

void frmConverterBase::buildMenu()
{
    const FileMenu menu = addFileMenu(this);
    m_print = menu.print;
    m_exit = menu.exit;
    // Help is a command of the menu bar itself, not a menu.
    m_help = new QAction(QStringLiteral("&Help"), this);
    m_help->setObjectName(QStringLiteral("mnuHelp"));
    menu.bar->addAction(m_help);

    // Connecting to the base's virtual slots is enough: the call is resolved when the action
    // fires, so a converter's override runs without a connect of its own.
    connect(m_print, &QAction::triggered, this, &frmConverterBase::mnuFilePrint_Click);
    connect(m_exit, &QAction::triggered, this, &frmConverterBase::mnuFileExit_Click);
    connect(m_help, &QAction::triggered, this, &frmConverterBase::mnuHelp_Click);
    // The window keeps its designed size.
    menu.layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmConverterBase::buildCommonControls(const QString& sourceFrameCaption)
{
    m_frame2 = new QGroupBox(sourceFrameCaption, m_client);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    // Without a Browse kind these three pointers stay null, which sourceFileText and previewText
    // answer with an empty text.
    if (m_browseKind) {
        m_txtSrceFileName = new QLineEdit(m_frame2);
        m_txtSrceFileName->setObjectName(QStringLiteral("txtSrceFileName"));
        m_cmdBrowse = new QPushButton(QStringLiteral("Browse"), m_frame2);
        m_cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter typed in a name
        // box could then press one.
        m_cmdBrowse->setAutoDefault(false);
        m_txtContents = new QPlainTextEdit(m_frame2);
        m_txtContents->setObjectName(QStringLiteral("txtContents"));
        m_txtContents->setFont(previewFont());
        m_txtContents->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The preview shows the file and is read by the keyboard too; Tab moves on to the next
        // control instead of typing into it, so that the keys never get stuck in it.
        m_txtContents->setReadOnly(true);
        // This has to follow setReadOnly, which sets the interaction flags itself and would drop
        // the keyboard selection.
        m_txtContents->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                               Qt::TextSelectableByKeyboard);
        m_txtContents->setTabChangesFocus(true);
        connect(m_cmdBrowse, &QPushButton::clicked, this, &frmConverterBase::cmdBrowse_Click);
    }

    m_frame3 = new QGroupBox(QStringLiteral("Brightfen Destination File Name"), m_client);
    m_frame3->setObjectName(QStringLiteral("Frame3"));
    m_txtDestFileName = new QLineEdit(m_frame3);
    m_txtDestFileName->setObjectName(QStringLiteral("txtDestFileName"));
    // The data folder with a wildcard name: Convert refuses it until a real name is typed.
    m_txtDestFileName->setText(toQtFileName(m_state.DataPath + "*.txt"));
    m_cmdConvert = new QPushButton(QStringLiteral("Convert"), m_frame3);
    m_cmdConvert->setObjectName(QStringLiteral("cmdConvert"));
    m_cmdConvert->setAutoDefault(false);
    m_chkKeepLatest = new QCheckBox(QString::fromLatin1(KeepLatestQuotesCaption), m_frame3);
    m_chkKeepLatest->setObjectName(QStringLiteral("chkKeepLatest"));

    connect(m_cmdConvert, &QPushButton::clicked, this, &frmConverterBase::cmdConvert_Click);
}

void frmConverterBase::placeSourceFrame(double left, double top, double width, double height)
{
    setGeometryTwips(m_frame2, left, top, width, height);
    if (!m_browseKind)
        return;
    // What is left after both margins, the button and a gap of one margin. For a width of 6000
    // that is 6000 - 240 - 1215 - 120 = 4425: the box ends at 4545 and the button starts at 4665.
    const double boxWidth = width - 2 * FrameMargin - ButtonWidth - FrameMargin;
    setGeometryTwips(m_txtSrceFileName, FrameMargin, BoxTop, boxWidth, BoxHeight);
    // The button is 30 twips taller than the box, so starting 15 higher centres the two on each
    // other.
    setGeometryTwips(m_cmdBrowse, width - FrameMargin - ButtonWidth, BoxTop - 15, ButtonWidth,
                     ButtonHeight);
    setGeometryTwips(m_txtContents, FrameMargin, PreviewTop, width - 2 * FrameMargin,
                     height - PreviewTop - FrameMargin);
}

void frmConverterBase::placeDestinationFrame(double left, double top, double width)
{
    setGeometryTwips(m_frame3, left, top, width, DestinationFrameHeight);
    const double boxWidth = width - 2 * FrameMargin - ButtonWidth - FrameMargin;
    setGeometryTwips(m_txtDestFileName, FrameMargin, BoxTop, boxWidth, BoxHeight);
    setGeometryTwips(m_cmdConvert, width - FrameMargin - ButtonWidth, BoxTop - 15, ButtonWidth,
                     ButtonHeight);
    setGeometryTwips(m_chkKeepLatest, FrameMargin, CheckBoxTop, boxWidth, CheckBoxHeight);
}

void frmConverterBase::centreOnScreen()
{
    // The window takes its final size first, since a later change of size would leave it off
    // centre.
    adjustSize();
    CenterForm(this);
}

std::string frmConverterBase::sourceFileText() const
{
    if (m_txtSrceFileName == nullptr)
        return {};
    return fromQtFileName(m_txtSrceFileName->text());
}

std::string frmConverterBase::destFileText() const
{
    return fromQtFileName(m_txtDestFileName->text());
}

// Sets just the two choices known to every converter; the other options keep their defaults for an
// override to fill.
ConvertOptions frmConverterBase::convertOptions() const
{
    ConvertOptions options;
    options.KeepLatestQuotes = m_chkKeepLatest->isChecked();
    options.CurrencyFormat = m_state.CurrencyFormat;
    return options;
}

std::string frmConverterBase::previewText() const
{
    if (m_txtContents == nullptr)
        return {};
    return m_txtContents->toPlainText().toStdString();
}

void frmConverterBase::cmdBrowse_Click()
{
    if (!m_browseKind)
        return;
    RunTrapped([this] {
        BoxSourceFileDialog dialog;
        const std::string chosen = Shown(BrowseSourceFile(*m_browseKind, dialog));
        m_names.SourceFileName = chosen;
        // The box and the preview are reset before the test for an empty name, so an empty result
        // also clears what an earlier Browse left there.
        m_txtSrceFileName->setText(toQtFileName(chosen));
        m_txtContents->clear();
        if (chosen.empty())
            return;
        if (const std::optional<std::string> preview = Shown(LoadSourcePreview(sourceFileText())))
            m_txtContents->setPlainText(displayText(*preview));
    });
}

void frmConverterBase::mnuFilePrint_Click()
{
    try {
        // The surface below refers to the printer held by this object, so it must be declared
        // first and outlive the surface.
        const PrintOutput output(printoutName(sourceFileText(), "preview"), m_state.DataPath);
        if (output.printer() == nullptr)
            return;
        const BusyPointer busy;
        PrinterSurface printer(*output.printer());
        PrintSourcePreview(printer, sourceFileText(), previewText());
    } catch (const std::exception& failure) {
        // The pointer is back to normal before the box shows.
        MsgBox(failure.what(), Buttons::OK, Icon::None, "");
    }
}

void frmConverterBase::mnuFileExit_Click()
{
    close();
}
