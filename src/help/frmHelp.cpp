#include "help/frmHelp.h"

#include <QAction>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "help/basHelp.h"
#include "platform/Dialogs.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/Printer.h"
#include "platform/qt/RtfReader.h"
#include "platform/qt/Twips.h"

namespace {
// The window's outer size when it opens, in twips; the user may resize it.
constexpr double InitialWidth = 10200;
constexpr double InitialHeight = 8160;

bool execPrintDialog(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}
} // namespace

frmHelp::frmHelp(ProgramState& state, QWidget* parent)
    : ActivatingDialog(parent), m_state(state), m_runPrintDialog(execPrintDialog)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("ONX Help"));
    setSizeGripEnabled(true);
    buildMenu();

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("frmHelpClient"));
    layout()->addWidget(m_client);

    m_richTextBox1 = new QTextEdit(m_client);
    m_richTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    m_richTextBox1->setAcceptRichText(false);
    // A viewer: the reader may select and copy, but the document is not edited here.
    m_richTextBox1->setReadOnly(true);
    m_richTextBox1->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
    m_richTextBox1->setLineWrapMode(QTextEdit::WidgetWidth);
    // A viewer keeps no edit history.
    m_richTextBox1->setUndoRedoEnabled(false);

    resize(twipsToPixelsX(this, InitialWidth), twipsToPixelsY(this, InitialHeight));
    Form_Load();
}

frmHelp::~frmHelp() = default;

void frmHelp::buildMenu()
{
    const FileMenu menu = addFileMenu(this, QStringLiteral("mnuSep"));
    m_print = menu.print;
    m_exit = menu.exit;
    connect(m_print, &QAction::triggered, this, &frmHelp::mnuFilePrint_Click);
    connect(m_exit, &QAction::triggered, this, &frmHelp::mnuFileExit_Click);
}

template <class Body> void frmHelp::trapped(Body body)
{
    const HandlerScope scope(*this);
    RunTrapped(body);
}

void frmHelp::Form_Load()
{
    trapped([this] { CenterForm(this); });
}

std::string frmHelp::documentPath() const
{
    return helpDocumentPath(m_state);
}

void frmHelp::layoutTextBox()
{
    // Measured on the window's outer size, as the window's own units.
    const QSize outer = frameGeometry().size();
    const double width = pixelsToTwipsX(this, outer.width());
    const double height = pixelsToTwipsY(this, outer.height());
    setGeometryTwips(m_richTextBox1, 50, 0, std::max(0.0, width - 200), 0.9 * height);
    m_laidOutSize = size();
}

namespace {
// The version of a file: its name, size and time of change; nothing when it cannot be read.
std::optional<frmHelp::FileVersion> fileVersion(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return frmHelp::FileVersion{path, size, time};
}
} // namespace

void frmHelp::loadDocument()
{
    const std::string path = documentPath();
    // A document is read and laid out once per version of its file; activations and resizes
    // show the kept one again, from the top.
    const std::optional<FileVersion> version = fileVersion(path);
    if (!version || version != m_shownVersion) {
        m_shownVersion.reset();
        try {
            // Built apart from the text box, which would lay it out again after every change,
            // then shown: the box lays out what is in view first and the rest between events.
            auto document = std::make_unique<QTextDocument>();
            loadRtfFile(path, *document);
            showDocument(std::move(document));
            m_shownVersion = version;
        } catch (const std::exception& failure) {
            m_richTextBox1->clear();
            MsgBox(helpLoadFailureMessage(failure.what(), path), Buttons::OK, Icon::None, "");
        }
    }
    // The view starts at the top of the document, with nothing selected.
    m_richTextBox1->moveCursor(QTextCursor::Start);
    m_richTextBox1->verticalScrollBar()->setValue(0);
    m_richTextBox1->horizontalScrollBar()->setValue(0);
}

void frmHelp::showDocument(std::unique_ptr<QTextDocument> document)
{
    // A viewer keeps no edit history.
    document->setUndoRedoEnabled(false);
    document->setParent(m_richTextBox1);
    const QPointer<QTextDocument> shown = m_richTextBox1->document();
    m_richTextBox1->setDocument(document.release());
    // The box deletes the document it made itself; the ones given to it are deleted here.
    if (shown != nullptr && shown->parent() == m_richTextBox1)
        delete shown.data();
}

void frmHelp::Form_Activate()
{
    // The failure message of a missing document must not bring a second load inside the first.
    if (m_activating)
        return;
    m_activating = true;
    trapped([this] {
        layoutTextBox();
        loadDocument();
    });
    m_activating = false;
}

void frmHelp::Form_Resize()
{
    Form_Activate();
}

std::unique_ptr<QTextDocument> frmHelp::printableDocument(bool selectionOnly) const
{
    const QTextDocument* shown = m_richTextBox1->document();
    const QTextCursor selection = m_richTextBox1->textCursor();
    std::unique_ptr<QTextDocument> printable;
    if (selectionOnly && selection.hasSelection()) {
        printable = std::make_unique<QTextDocument>();
        printable->setDefaultFont(shown->defaultFont());
        printable->setDefaultTextOption(shown->defaultTextOption());
        QTextCursor(printable.get()).insertFragment(selection.selection());
    } else {
        printable.reset(shown->clone());
    }
    // An empty line first, as every printout of the program begins.
    QTextCursor start(printable.get());
    start.movePosition(QTextCursor::Start);
    start.insertBlock();
    return printable;
}

void frmHelp::PrintDocument(QPrinter& printer, bool selectionOnly) const
{
    const BusyPointer busy;
    printableDocument(selectionOnly)->print(&printer);
}

void frmHelp::mnuFilePrint_Click()
{
    trapped([this] {
        const bool hasSelection = m_richTextBox1->textCursor().hasSelection();
        if (printsToFiles()) {
            // As every printout: the file's name is asked for, and the selection is printed
            // when there is one, the whole document otherwise.
            const PrintOutput output(printoutName(m_state.HelpFileName, ""), m_state.DataPath);
            if (output.printer() != nullptr)
                PrintDocument(*output.printer(), hasSelection);
            return;
        }
        QPrinter& printer = printerForOutput();
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("CommonDialog1"));
        // Files are chosen in Print Setup; here only the printer and the range.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
        dialog.setPrintRange(hasSelection ? QAbstractPrintDialog::Selection
                                          : QAbstractPrintDialog::AllPages);
        const bool chosen = m_runPrintDialog(dialog);
        const bool selectionOnly =
            hasSelection && dialog.printRange() == QAbstractPrintDialog::Selection;
        // The range belongs to this printout; the program's other printouts print everything.
        printer.setPrintRange(QPrinter::AllPages);
        if (chosen)
            PrintDocument(printer, selectionOnly);
    });
}

void frmHelp::mnuFileExit_Click()
{
    close();
}

void frmHelp::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Before the first activation there is nothing to lay out; a resize to the size already
    // laid out (the window system confirming it) is no resize.
    if (hasBeenShown() && size() != m_laidOutSize)
        Form_Resize();
}

void ShowHelpDocument(ProgramState& state, QWidget* parent, const std::string& fileName,
                      const std::function<int(QDialog&)>& exec)
{
    state.HelpFileName = fileName;
    frmHelp viewer(state, parent);
    exec(viewer);
}
