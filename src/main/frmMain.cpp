/*
 * Builds the main window (menus, toolbar, grid of cycle cells, four chart panels) and carries out
 * its commands on the shared ProgramState. Menu actions and toolbar buttons reach their handlers
 * through runCommand, which traps errors and redraws the window once a modal dialog has been
 * closed. Redrawing goes through refresh: it sets the caption, lays out the controls, and then
 * analyses and draws, at once or as a queued step that a newer request cancels. The window also
 * serves the analysis routines as their cell grid and their layout target, so they read, fill and
 * place its controls without knowing Qt. The latest analysed series stay in m_last, which later
 * analyses, the forecast and the correlation report start from.
 */
#include "main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolButton>
#include <cctype>
#include <vector>

#include "about/frmAbout.h"
#include "analysis/basAnalysis.h"
#include "analysis/basAutomate.h"
#include "analysis/basCorrel.h"
#include "analysis/basExport.h"
#include "analysis/basForecast.h"
#include "charts/basPlot.h"
#include "charts/basPrint.h"
#include "charts/frmForecast.h"
#include "charts/frmLegend.h"
#include "charts/frmScan.h"
#include "convert/frmConvertBarChart.h"
#include "convert/frmConvertCSI.h"
#include "convert/frmConvertContinuous.h"
#include "convert/frmConvertCustom.h"
#include "editor/frmEdit.h"
#include "help/basHelp.h"
#include "help/frmHelp.h"
#include "main/basRefresh.h"
#include "main/frmParameter.h"
#include "main/frmQuotes.h"
#include "markets/frmMarkets.h"
#include "model/basDisk.h"
#include "model/basProfiles.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"
#include "platform/Texts.h"
#include "platform/qt/ChartPicture.h"
#include "platform/qt/Forms.h"
#include "platform/qt/FrameCacheStyle.h"
#include "platform/qt/ModalReturn.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/Printer.h"
#include "platform/qt/ToolWindow.h"
#include "platform/qt/Twips.h"
#include "properties/frmProperties.h"
#include "settings/frmPreferences.h"
#include "stability/frmStability.h"
#include "walkforward/frmWalkForward.h"

namespace {
const QColor HeaderGrey(192, 192, 192);
const QColor CellYellow(255, 255, 0);

// The six toolbar images, drawn once at start-up: open folder, closed folder, pencil, two
// arrows, printer and a page of properties.
QIcon toolbarIcon(const QString& kind)
{
    // A new QPixmap holds undefined pixels, so it is filled with transparency first; otherwise the
    // parts the drawing leaves open would show noise on the button.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    if (kind == "open") {
        p.setBrush(QColor(255, 220, 100));
        p.drawRect(1, 4, 11, 9);
        p.setBrush(QColor(255, 240, 160));
        // The front flap is drawn after the back of the folder and overlaps it, which makes the
        // folder look open. The closed folder below has just a line across it.
        p.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(15, 7), QPointF(12, 13), QPointF(1, 13)}));
    } else if (kind == "close") {
        p.setBrush(QColor(255, 220, 100));
        p.drawRect(1, 4, 13, 9);
        p.drawLine(1, 6, 14, 6);
    } else if (kind == "edit") {
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 10, 13);
        p.setPen(QPen(QColor(0, 0, 160), 2));
        p.drawLine(6, 12, 14, 4);
    } else if (kind == "convert") {
        p.setPen(QPen(QColor(0, 120, 0), 2));
        p.drawLine(2, 5, 13, 5);
        p.drawLine(10, 2, 13, 5);
        p.drawLine(14, 11, 3, 11);
        p.drawLine(6, 14, 3, 11);
    } else if (kind == "print") {
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 8, 5);
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(1, 6, 14, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 8, 5);
    } else {
        // The page of properties is also the fallback: a kind that matches none of the names above
        // gets this image and no error.
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 11, 14);
        p.drawLine(4, 5, 11, 5);
        p.drawLine(4, 8, 11, 8);
        p.drawLine(4, 11, 9, 11);
    }
    return QIcon(pixmap);
}

// Sets Base for the text area of a line edit and Window for its automatically filled background,
// so that both have one colour. The text is forced to black because the backgrounds are fixed
// light colours: under a dark desktop theme the inherited text colour could be unreadable on them.
QPalette cellPalette(const QPalette& base, const QColor& background)
{
    QPalette palette(base);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}
} // namespace

// The order of construction matters. The client widget comes first, because toolbar, cells and
// chart panels are created as its children, and place() later searches for controls below it.
// Nothing is drawn here: m_shown is still false, so the resize at the end starts no refresh, and
// the first one comes with showEvent.
frmMain::frmMain(ProgramState& state, QWidget* parent) : QMainWindow(parent), m_state(state)
{
    setObjectName("frmMain");
    setWindowTitle("Ondara");
    // Every other window is modal and opened from here: when one closes, the window under it
    // takes the keys again.
    new ModalReturn(this);
    m_client = new QWidget(this);
    m_client->setObjectName("frmMainClient");
    setCentralWidget(m_client);

    buildMenus();
    buildToolbar();
    buildPanel();

    // Panels are stored under their own numbers 1 to 4, and the object names "Pic1" to "Pic4" are
    // the ones the layout uses to place them.
    for (int i = 1; i <= 4; ++i) {
        auto* picture = new PictureBox(panelBackground(i, palette()), m_client);
        picture->setObjectName(QStringLiteral("Pic%1").arg(i));
        m_pictures[static_cast<std::size_t>(i)] = picture;
    }
    // On a screen of another resolution the panels are drawn again at the new one (the four
    // share the window, so one of them tells).
    connect(m_pictures[1], &PictureBox::resolutionChanged, this, [this] {
        // Before the first show there is nothing to redraw; showEvent will draw the panels at
        // whatever resolution holds then.
        if (m_shown)
            refresh(QueuedStep::BeforeRepaints);
    });
    // The designed client area.
    resize(twipsToPixelsX(this, 9510), twipsToPixelsY(this, 6540) + menuBar()->sizeHint().height());
}

// Panel 1 follows the desktop's palette; the others keep fixed tints whatever the theme. Panel 4
// has no case of its own and takes the default, as would an index out of range.
QColor frmMain::panelBackground(int index, const QPalette& palette)
{
    switch (index) {
    case 1:
        return palette.color(QPalette::Base);
    case 2:
        return {224, 224, 224};
    case 3:
        return {255, 255, 192};
    default:
        return {192, 255, 255};
    }
}

// Creates one command and ties it to its handler. The menu is taken as a plain QWidget because the
// menu bar itself also receives commands this way, not just drop-down menus. The window owns the
// action, so it lives as long as the handler's object.
QAction* frmMain::addCommand(QWidget* menu, const char* name, const char* caption,
                             void (frmMain::*handler)())
{
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    // Going through runCommand, and not calling the handler directly, is what gives a command its
    // error trap and the refresh after a dialog. A handler connected straight to the signal would
    // have neither.
    connect(action, &QAction::triggered, this, [this, handler] { runCommand(handler); });
    menu->addAction(action);
    return action;
}

// Guard for commands that need quotes. A file counts as loaded when QuoteFileName is not empty,
// which is why File Close clears that name. When it is empty the notice has already been shown on
// return, so a caller just returns.
bool frmMain::quoteFileLoaded(const Message& notice)
{
    if (!m_state.QuoteFileName.empty())
        return true;
    ShowMessages(notice);
    return false;
}

// The letters after "&" must stay distinct within one menu, the bar included. If two entries share
// a letter, pressing it merely moves the selection between them and starts neither, so check the
// siblings before adding or renaming a caption.
void frmMain::buildMenus()
{
    // The menu and the action that represents it in its parent carry the same object name, so
    // either can be found by it. The owner deletes the menu along with itself.
    auto addMenu = [this](QWidget* owner, const char* name, const char* caption) {
        auto* menu = new QMenu(QString::fromUtf8(caption), owner);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    QMenu* file = addMenu(this, "mnuFile", "&File");
    menuBar()->addMenu(file);
    addCommand(file, "mnuFileOpen", "&Open", &frmMain::mnuFileOpen_Click);
    addCommand(file, "mnuFileClose", "&Close", &frmMain::mnuFileClose_Click);
    file->addSeparator();
    addCommand(file, "mnuFileEdit", "&Edit", &frmMain::mnuFileEdit_Click);
    addCommand(file, "mnuFileSaveAs", "Save &As...", &frmMain::mnuFileSaveAs_Click);
    file->addSeparator();
    // "Convert" answers to V: C belongs to Close, and one single "&" keeps the underlined
    // letter the one that opens the submenu.
    QMenu* convert = addMenu(file, "mnuFileConvert", "Con&vert");
    file->addMenu(convert);
    addCommand(convert, "mnuFileConvertCSI", "Commodity Systems, Inc.",
               &frmMain::mnuFileConvertCSI_Click);
    addCommand(convert, "mnuFileConvertBARCHART", "Barchart",
               &frmMain::mnuFileConvertBARCHART_Click);
    convert->addSeparator();
    addCommand(convert, "mnuFileConvertCustom", "Custom", &frmMain::mnuFileConvertCustom_Click);
    addCommand(convert, "mnuFileConvertContinuous", "Continuous Contract...",
               &frmMain::mnuFileConvertContinuous_Click);
    file->addSeparator();
    addCommand(file, "mnuFilePrint", "&Print", &frmMain::mnuFilePrint_Click);
    addCommand(file, "mnuFilePrintSetup", "Print Set&up", &frmMain::mnuFilePrintSetup_Click);
    addCommand(file, "mnuFileExportChart", "Export C&hart...", &frmMain::mnuFileExportChart_Click);
    addCommand(file, "mnuFileExportData", "Export &Data...", &frmMain::mnuFileExportData_Click);
    file->addSeparator();
    addCommand(file, "mnuFileProperties", "P&roperties", &frmMain::mnuFileProperties_Click);
    file->addSeparator();
    addCommand(file, "mnuFileScanMarkets", "Scan &Markets...", &frmMain::mnuFileScanMarkets_Click);
    file->addSeparator();
    addCommand(file, "mnuFileExit", "E&xit", &frmMain::mnuFileExit_Click);

    QMenu* parameters = addMenu(this, "mnuParameters", "&Parameters");
    menuBar()->addMenu(parameters);
    addCommand(parameters, "mnuParametersNew", "&New", &frmMain::mnuParametersNew_Click);
    addCommand(parameters, "mnuParametersOpen", "&Open", &frmMain::mnuParametersOpen_Click);
    parameters->addSeparator();
    addCommand(parameters, "mnuParametersSave", "&Save", &frmMain::mnuParametersSave_Click);
    addCommand(parameters, "mnuParametersSaveAs", "Save &As...",
               &frmMain::mnuParametersSaveAs_Click);
    parameters->addSeparator();
    // A belongs to Save As.
    QMenu* automate = addMenu(parameters, "mnuParametersAutomate", "A&utomate");
    parameters->addMenu(automate);
    addCommand(automate, "mnuParametersAutomate1", "&One Cycle",
               &frmMain::mnuParametersAutomate1_Click);
    // T belongs to Cycle Stability.
    addCommand(automate, "mnuParametersAutomate2", "&Two Cycles",
               &frmMain::mnuParametersAutomate2_Click);
    addCommand(automate, "mnuParametersAutomate3", "T&hree Cycles",
               &frmMain::mnuParametersAutomate3_Click);
    automate->addSeparator();
    addCommand(automate, "mnuParametersAutomateScan", "Cycle &Scan...",
               &frmMain::mnuParametersAutomateScan_Click);
    addCommand(automate, "mnuParametersAutomateWalk", "&Walk-Forward Test...",
               &frmMain::mnuParametersAutomateWalk_Click);
    addCommand(automate, "mnuParametersAutomateStability", "Cycle Sta&bility...",
               &frmMain::mnuParametersAutomateStability_Click);
    parameters->addSeparator();
    addCommand(parameters, "mnuParametersPrint", "&Print", &frmMain::mnuParametersPrint_Click);

    // These five sit directly in the menu bar without a submenu, so a click runs the command
    // immediately.
    addCommand(menuBar(), "mnuRefresh", "&Refresh", &frmMain::mnuRefresh_Click);
    addCommand(menuBar(), "mnuForecast", "F&orecast", &frmMain::mnuForecast_Click);
    addCommand(menuBar(), "mnuCorrelation", "&Correlation", &frmMain::mnuCorrelation_Click);
    addCommand(menuBar(), "mnuPreferences", "Pr&eferences", &frmMain::mnuPreferences_Click);
    addCommand(menuBar(), "mnuLegend", "&Legend", &frmMain::mnuLegend_Click);

    QMenu* help = addMenu(this, "mnuHelp", "&Help");
    menuBar()->addMenu(help);
    addCommand(help, "mnuHelpReadMe", "&Read Me", &frmMain::mnuHelpReadMe_Click);
    addCommand(help, "mnuHelpQuickStart", "&Quick Start", &frmMain::mnuHelpQuickStart_Click);
    addCommand(help, "mnuHelpUserManual", "&User Manual", &frmMain::mnuHelpUserManual_Click);
    help->addSeparator();
    addCommand(help, "mnuHelpIndex", "&Index", &frmMain::mnuHelpIndex_Click);
    addCommand(help, "mnuHelpCommoditySymbols", "&Commodity Symbols",
               &frmMain::mnuHelpCommoditySymbols_Click);
    help->addSeparator();
    addCommand(help, "mnuHelpAbout", "&About Ondara", &frmMain::mnuHelpAbout_Click);
}

// The strip's buttons call the same handlers as the menu entries, so a change to a handler affects
// both. Their positions inside the strip are set once here; a refresh moves and sizes the strip
// itself, not the buttons.
void frmMain::buildToolbar()
{
    m_picIcon = new QWidget(m_client);
    m_picIcon->setObjectName("picIcon");
    struct Image {
        const char* name;
        const char* icon;
        const char* tooltip;
        double left;
        double width;
        double height;
        void (frmMain::*handler)();
    };
    // Positions and sizes are in twips. A button is at least 240 wide and high plus 45 of room on
    // each side: "imgOpen" (left 200, 195 x 195) becomes a button at 155, 45 of 330 x 330 twips,
    // while "imgEdit" with its width of 255 becomes 345 wide.
    const Image images[] = {
        {"imgOpen", "open", "Open", 200, 195, 195, &frmMain::mnuFileOpen_Click},
        {"imgClose", "close", "Close", 781, 240, 240, &frmMain::mnuFileClose_Click},
        {"imgEdit", "edit", "Edit Quotes", 1407, 255, 225, &frmMain::mnuFileEdit_Click},
        {"imgConvert", "convert", "Convert Data", 2048, 240, 225,
         &frmMain::mnuFileConvertCustom_Click},
        {"imgPrint", "print", "Print Chart", 2674, 240, 240, &frmMain::mnuFilePrint_Click},
        {"imgProperties", "properties", "Properties", 3300, 240, 225,
         &frmMain::mnuFileProperties_Click},
    };
    for (const Image& image : images) {
        auto* button = new QToolButton(m_picIcon);
        button->setObjectName(QString::fromLatin1(image.name));
        button->setToolTip(QString::fromLatin1(image.tooltip));
        button->setIcon(toolbarIcon(QString::fromLatin1(image.icon)));
        button->setAutoRaise(true);
        // Without focus, a click on the toolbar leaves the keyboard in the cell the user was
        // typing in.
        button->setFocusPolicy(Qt::NoFocus);
        // The images are drawn at 16 pixels; the buttons keep a little room around them.
        setGeometryTwips(button, image.left - 45, 90 - 45, std::max(image.width, 240.0) + 90,
                         std::max(image.height, 240.0) + 90);
        button->setIconSize(QSize(16, 16));
        // Copied out because the table of images is a local of this function and is gone by the
        // time a button is clicked.
        const auto handler = image.handler;
        connect(button, &QToolButton::clicked, this, [this, handler] { runCommand(handler); });
    }
}

// Builds the grid of five rows: row 0 and column 0 are grey headers, the rest are yellow entry
// cells, one column per cycle. Cell (row, column) is stored at that index and named after it, and
// the layout finds it by that name, so the index, the name and the layout's naming must stay in
// step.
void frmMain::buildPanel()
{
    m_shape1 = new QFrame(m_client);
    m_shape1->setObjectName("Shape1");
    m_shape1->setFrameShape(QFrame::Box);
    // The outline lies on top of the cells; letting mouse events pass through it keeps the cells
    // beneath clickable.
    m_shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_frame1 = new QFrame(m_client);
    m_frame1->setObjectName("Frame1");
    m_frame1->setFrameShape(QFrame::NoFrame);

    const QFont cellFont = designFont(8);
    // The cells share one look: their frames are drawn once and copied.
    auto* cellStyle = new FrameCacheStyle;
    // setStyle() does not take ownership of a style, so the window is made its parent and frees
    // it.
    cellStyle->setParent(this);
    static const char* const rowHeaders[] = {"", "Weight", "Period", "Shift", "Decay"};
    for (int row = 0; row <= 4; ++row) {
        for (int column = 0; column <= MaxCycles; ++column) {
            const bool header = row == 0 || column == 0;
            // Column 0 lives inside Frame1 and moves along with it; the other cells are children
            // of the client area and are placed one by one by the layout.
            auto* box =
                new QLineEdit(header && column == 0 ? static_cast<QWidget*>(m_frame1) : m_client);
            box->setObjectName(controlName(QStringLiteral("Text%1").arg(row), column));
            box->setStyle(cellStyle);
            box->setFont(cellFont);
            box->setTextMargins(1, 0, 1, 0);
            box->setPalette(cellPalette(box->palette(), header ? HeaderGrey : CellYellow));
            box->setAutoFillBackground(true);
            if (header) {
                // Headers are line edits too, so that they match the cells in look, but they
                // cannot be edited and the Tab key skips them.
                box->setReadOnly(true);
                box->setFocusPolicy(Qt::NoFocus);
                box->setAlignment(Qt::AlignCenter);
                box->setText(column == 0 ? QString::fromLatin1(rowHeaders[row])
                                         : QStringLiteral("Cycle %1").arg(column));
            } else {
                box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // The row headers get their geometry once, relative to Frame1. Rows are 240 apart but
            // 285 high, so neighbours overlap by 45 twips: row 2 runs from 480 to 765 and row 3
            // begins at 720.
            if (column == 0)
                setGeometryTwips(box, 20, 240 * row, 735, 285);
            m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = box;
        }
    }
    // Widgets created later are stacked higher, so the outline, made first, must be raised above
    // the cells.
    m_shape1->raise();
}

// Runs the start-up steps under one error trap: an error in one step skips those after it, and the
// result tells the caller whether all went through.
bool frmMain::Form_Load()
{
    return RunTrapped([this] {
        CenterForm(this);
        ClearParameterPanel(*this);
        ShowMessages(ReadSettings(m_state));
    });
}

// The folder and file name are joined as they are, so DataPath has to end in "/": "/data/" and
// "corn.txt" give "Ondara - [/data/corn.txt]".
std::string frmMain::caption() const
{
    if (m_state.QuoteFileName.empty())
        return "Ondara";
    return "Ondara - [" + m_state.DataPath + m_state.QuoteFileName + "]";
}

// The full redraw that commands ask for after changing quotes, cycles or settings. If a drawing
// step must be queued, it waits until pending repaints are done, so the user sees the new cell
// values first.
void frmMain::Form_Activate()
{
    refresh(QueuedStep::AfterRepaints);
}

// Works in two halves. The first sets the caption, the layout and what BeginMainRefresh does; the
// second analyses and draws. They are separated by a turn of the event loop when BeginMainRefresh
// answers true. A caller therefore cannot rely on the charts being drawn when this returns.
void frmMain::refresh(QueuedStep where)
{
    // Each request starts afresh; a drawing step still queued from an earlier one is dropped.
    const unsigned request = ++m_refreshRequest;
    bool copyPanel = false;
    // The layout comes before any drawing, because the panels must have their new size when they
    // are drawn into. ScaleMainWindow expects the outer height, so NonClientHeight is added to the
    // client's. In a window too low for its panels it throws, the trap answers false and nothing
    // is drawn.
    const bool begun = RunTrapped([this, &copyPanel] {
        setWindowTitle(QString::fromStdString(caption()));
        ScaleMainWindow(*this, pixelsToTwipsX(this, m_client->width()),
                        pixelsToTwipsY(this, m_client->height()) + NonClientHeight);
        copyPanel =
            BeginMainRefresh(m_state, *this, *picture(1), *picture(2), *picture(3), *picture(4));
    });
    if (!begun) {
        // A failed request counts as ended too; otherwise m_refreshEnded would stay behind
        // m_refreshRequest with no step left to catch up.
        m_refreshEnded = request;
        return;
    }
    // Captures the request number and the flag by value, since it may run after this function has
    // returned. The errors of this half need a trap of their own: the one above is no longer
    // active by then.
    const auto finish = [this, request, copyPanel] {
        m_refreshEnded = request;
        RunTrapped([this, copyPanel] {
            ShowMessages(FinishMainRefresh(m_state, *m_last, *this, copyPanel, *picture(1),
                                           *picture(2), *picture(3), *picture(4)));
        });
    };
    if (!copyPanel) {
        finish();
        return;
    }
    // The new weights are painted before the charts are drawn: the drawing is the next step.
    const QPointer<frmMain> self(this);
    // Two things can happen while the step waits. The window may be destroyed, which empties the
    // QPointer, or a newer refresh may begin: if request 5 is queued and a resize starts request
    // 6, step 5 finds 6 in m_refreshRequest and does nothing, leaving the drawing to request 6.
    DoEventsThen(
        [self, request, finish] {
            if (self && self->m_refreshRequest == request)
                finish();
        },
        where);
}

// Gives the analysis routines the text as typed, unchecked. A row or column outside the grid
// throws std::out_of_range through at().
std::string frmMain::cell(int row, int column) const
{
    return m_cells.at(static_cast<std::size_t>(row))
        .at(static_cast<std::size_t>(column))
        ->text()
        .toStdString();
}

void frmMain::setCell(int row, int column, const std::string& text)
{
    m_cells.at(static_cast<std::size_t>(row))
        .at(static_cast<std::size_t>(column))
        ->setText(QString::fromStdString(text));
}

// Called by the layout routines with control names and twips. The remembered pointers are
// QPointers, so a control that has been deleted reads as null and is looked up afresh, never used
// through a stale address.
void frmMain::place(const std::string& control, double left, double top, double width,
                    double height)
{
    // Every refresh places the same sixty controls: each is looked up by its name once.
    QPointer<QWidget>& known = m_placed[control];
    if (known.isNull())
        known = m_client->findChild<QWidget*>(QString::fromStdString(control));
    QWidget* widget = known.data();
    if (widget == nullptr) {
        // Access through m_placed[control] has already made an entry for the unknown name; it is
        // removed so that the map keeps just controls that exist.
        m_placed.erase(control);
        throw RuntimeError("Control not found: " + control);
    }
    setGeometryTwips(widget, left, top, width, height);
}

// Dialogs have to be run through here: the flag tells runCommand that a window covered this one
// and that a refresh is due once the command ends. A direct exec() would leave the panels as they
// were.
int frmMain::showModal(QDialog& dialog)
{
    m_modalShown = true;
    return dialog.exec();
}

// Commands can nest, since a handler that runs a dialog keeps the event loop going. The outermost
// call alone resets m_inCommand and does the refresh, so an inner command does not redraw while
// the outer one is still at work. RunTrapped keeps an error from skipping the reset.
void frmMain::runCommand(void (frmMain::*handler)())
{
    const bool outermost = !m_inCommand;
    m_inCommand = true;
    RunTrapped([this, handler] { (this->*handler)(); });
    if (!outermost)
        return;
    m_inCommand = false;
    // A modal window that the command opened has closed: the main window is active again.
    if (m_modalShown) {
        // Cleared before the refresh, so that the next command starts without a leftover flag and
        // refreshes only for a dialog of its own.
        m_modalShown = false;
        Form_Activate();
    }
}

// Makes the first drawing, as the panels get their real sizes only when the window is shown.
// Spontaneous events come from the window system, for instance on restoring a minimised window,
// and do not count as the first show. Setting m_shown also lets resizes and resolution changes
// refresh from now on.
void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        Form_Activate();
    }
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The resized window is painted once, with its panels drawn again: the drawing goes ahead
    // of the repaint.
    if (m_shown)
        refresh(QueuedStep::BeforeRepaints);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program at once; nothing is asked or saved.
    event->accept();
    // exit() asks the event loop to return; it does not stop the process here, so this function
    // and its callers still finish normally.
    QCoreApplication::exit(0);
}

// ---- File ----

void frmMain::mnuFileOpen_Click()
{
    // When the folder has no matching file, load() has already shown the warning, and the dialog
    // must not be run.
    frmQuotes chooser(m_state, this);
    if (!chooser.load())
        return;
    showModal(chooser);
    // Runs however the dialog ended, because its result is not looked at. The refresh that follows
    // in runCommand then brings the other panels up to date.
    drawPriceChart();
}

// Analyses as much as the main panels need and keeps the result in m_last before drawing, so that
// later commands work from the same series that panel 1 shows.
ChartSeries frmMain::drawPriceChart()
{
    *m_last = AnalyseWorkingRange(m_state, *m_last, AnalysisExtent::MainPanels);
    ShowMessages(DrawPriceChart(m_state, *m_last, *picture(1)));
    return *m_last;
}

void frmMain::mnuFileClose_Click()
{
    ClearChartPanel(m_state, *picture(1));
    ClearChartPanel(m_state, *picture(4));
    // The name and the counts are reset together: the empty name turns the commands guarded by
    // quoteFileLoaded away, and the zero counts leave no quotes to work on. The cycle parameters
    // are not touched.
    m_state.QuoteFileName.clear();
    m_state.NumQuotes = 0;
    m_state.TotalQuotes = 0;
    m_state.LoadedFrom = {};
    // Set directly because no dialog was shown here, so no refresh follows to renew the caption.
    setWindowTitle("Ondara");
}

void frmMain::mnuFileEdit_Click()
{
    frmEdit editor(m_state, this);
    showModal(editor);
}

void frmMain::mnuFileSaveAs_Click()
{
    // Without a loaded file there is nothing to save; writing the empty working range would
    // create an empty file and then take it for the loaded data set.
    if (!quoteFileLoaded())
        return;
    const std::string answer(trimmedOf(
        InputBox("Save " + m_state.QuoteFileName + " As...", "Save As...", m_state.QuoteFileName)));
    if (!hasExtension(answer, ".TXT")) {
        MsgBox("Invalid data file name", Buttons::OK, Icon::Critical, "ONX");
        return;
    }
    // Over the file the quotes were read from, a save that would lose some of it asks first.
    if (!Confirmed(AskBeforeReplacingLoadedFile(m_state, answer)))
        return;
    // The new name is taken over after the write has succeeded; after a failure the program still
    // refers to the file it had loaded.
    if (!Shown(WriteQuoteFile(m_state, answer)))
        return;
    m_state.QuoteFileName = answer;
    // The message and input boxes do not set the modal flag, so the refresh that shows the new
    // name in the caption must be requested here.
    Form_Activate();
}

void frmMain::mnuFileConvertCSI_Click()
{
    frmConvertCSI converter(m_state, this);
    showModal(converter);
}

void frmMain::mnuFileConvertBARCHART_Click()
{
    frmConvertBarChart converter(m_state, this);
    showModal(converter);
}

void frmMain::mnuFileConvertCustom_Click()
{
    frmConvertCustom converter(m_state, this);
    showModal(converter);
}

void frmMain::mnuFileConvertContinuous_Click()
{
    frmConvertContinuous converter(m_state, this);
    showModal(converter);
}

void frmMain::mnuFilePrint_Click()
{
    if (!quoteFileLoaded(
            {"Please load a quote data file", Buttons::OK, Icon::Information, "ONX - Print Chart"}))
        return;
    // The range is analysed again when the job draws, and the result goes straight to the printer;
    // m_last keeps its series.
    runPrintJob(
        printoutName(m_state.QuoteFileName, "chart"), m_state.DataPath, [this](Surface& printer) {
            PrintChart(m_state, AnalyseWorkingRange(m_state, *m_last, AnalysisExtent::MainPanels),
                       printer);
        });
}

void frmMain::mnuFilePrintSetup_Click()
{
    // choosePrinter runs its own dialog and does not pass through showModal, so the flag is set by
    // hand to get the refresh afterwards.
    m_modalShown = true;
    choosePrinter(this);
}

std::string frmMain::proposedExportPath(const std::string& ending) const
{
    return proposedExportName(m_state.DataPath, m_state.QuoteFileName, ending);
}

void frmMain::mnuFileExportChart_Click()
{
    if (!quoteFileLoaded())
        return;
    const std::string path = askChartFileName(m_state.DataPath, proposedExportPath(" chart.png"));
    // An empty path means that no file was chosen; nothing is written.
    if (path.empty())
        return;
    exportChart(path);
}

void frmMain::exportChart(const std::string& path)
{
    // Canvases are collected in panel order, so element 0 belongs to Pic1. The geometry is
    // relative to the client area, which gives the exported picture the same arrangement as the
    // window.
    std::vector<PlacedCanvas> panels;
    for (int i = 1; i <= 4; ++i)
        panels.push_back({&picture(i)->canvas(), picture(i)->geometry()});
    // The vectors come from the same analysis and drawing routines as the panels' images.
    const ChartSeries series = AnalyseWorkingRange(m_state, *m_last);
    writeChartPicture(path, panels, m_client->palette().color(QPalette::Window),
                      [this, &series](const std::vector<Surface*>& surfaces) {
                          // The surfaces are cleared before drawing, as DrawMainPanels expects the
                          // panels' backgrounds to be in place already.
                          for (Surface* surface : surfaces)
                              ClearChartPanel(m_state, *surface);
                          ShowMessages(DrawMainPanels(m_state, series, *surfaces[0], *surfaces[1],
                                                      *surfaces[2], *surfaces[3]));
                      });
}

void frmMain::mnuFileExportData_Click()
{
    if (!quoteFileLoaded())
        return;
    const std::string path = askDataFileName(m_state.DataPath, proposedExportPath(" data.csv"));
    if (path.empty())
        return;
    // Leaves the extent at its default, unlike the printout, which limits the analysis to the main
    // panels. The result is not stored in m_last.
    writeCsvFile(path, analysisCsvText(m_state, AnalyseWorkingRange(m_state, *m_last)));
}

void frmMain::mnuFileProperties_Click()
{
    if (!quoteFileLoaded(
            {"Please load a quote data file", Buttons::OK, Icon::Information, "ONX - Properties"}))
        return;
    frmProperties properties(m_state, this);
    showModal(properties);
}

void frmMain::mnuFileScanMarkets_Click()
{
    // Needs no loaded file, because the scanner can open one itself. It stays alive after closing
    // so that openedFile() can still be asked.
    frmMarkets scanner(m_state, this);
    showModal(scanner);
    // A row's file was opened as File Open opens one: the main window shows what it loaded.
    if (scanner.openedFile())
        drawPriceChart();
}

void frmMain::mnuFileExit_Click()
{
    QCoreApplication::exit(0);
}

// ---- Parameters ----

void frmMain::mnuParametersNew_Click()
{
    // The question comes up just when the weights in the cells do not add up to zero; an empty
    // panel is cleared without asking.
    if (sumOfWeights(*this) != 0) {
        const Answer answer = MsgBox("Save current cycle parameters data?", Buttons::YesNoCancel,
                                     Icon::None, "Save Parameter File");
        if (answer == Answer::Cancel)
            return;
        if (answer == Answer::Yes)
            mnuParametersSave_Click();
    }
    ClearParameterPanel(*this);
    ClearCycleTable(m_state);
    // Panel 1 is left out, since the loaded quotes stay valid without any cycles.
    for (int i = 2; i <= 4; ++i)
        ClearChartPanel(m_state, *picture(i));
    // Cleared after the possible save above, which needs the name. With it empty, the next Save
    // has to ask for a file and cannot overwrite the previous set.
    m_state.ParamFileName.clear();
}

void frmMain::mnuParametersOpen_Click()
{
    frmParameter chooser(m_state, this);
    if (!chooser.load())
        return;
    showModal(chooser);
    // Tests the name and not the dialog's result, so with a parameter file already open the cells
    // are filled from the state whatever the ending.
    if (!m_state.ParamFileName.empty())
        ShowCyclesInPanel(m_state, *this);
}

void frmMain::mnuParametersSave_Click()
{
    // A new parameter set has no file yet: saving it means choosing one.
    if (m_state.ParamFileName.empty()) {
        mnuParametersSaveAs_Click();
        return;
    }
    if (sumOfWeights(*this) == 0) {
        ShowMessages(WarningMessage("Insufficient cycle parameters data to save"));
        return;
    }
    // What is written comes from the cells as they stand, including entries that no refresh has
    // used yet.
    WriteParameterFile(m_state.ParamFileName, panelParameters(*this));
}

void frmMain::mnuParametersSaveAs_Click()
{
    if (sumOfWeights(*this) == 0) {
        ShowMessages(WarningMessage("Insufficient cycle parameters data to save"));
        return;
    }
    // Asks again after a name with a wrong extension; an empty answer leaves without saving.
    for (;;) {
        const std::string answer =
            InputBox("Save current cycle parameters file:", "Save As...", m_state.ParamFileName);
        if (answer.empty())
            return;
        if (!hasExtension(answer, ".DAT")) {
            ShowMessages(WarningMessage("Invalid cycle parameters file (*.dat)"));
            continue;
        }
        // A bare name goes into the program's folder, where Parameters Open lists it.
        const std::string path =
            answer.find('/') == std::string::npos ? m_state.AppPath + "/" + answer : answer;
        // With an AppPath of "/opt/app", the answer "mine.dat" has become "/opt/app/mine.dat". An
        // answer containing "/" is used unchanged, so "sets/mine.dat" counts from the current
        // directory.
        WriteParameterFile(path, panelParameters(*this));
        // Remembered after the write, so an error thrown by it leaves the earlier name in force.
        // From here on Save writes to this file without asking.
        m_state.ParamFileName = path;
        MsgBox("Cycle parameters file " + m_state.ParamFileName + " successfully saved",
               Buttons::OK, Icon::None, "Save As...");
        return;
    }
}

void frmMain::mnuParametersAutomate1_Click()
{
    automate(1);
}

void frmMain::mnuParametersAutomate2_Click()
{
    automate(2);
}

void frmMain::mnuParametersAutomate3_Click()
{
    automate(3);
}

void frmMain::mnuParametersAutomateScan_Click()
{
    if (!quoteFileLoaded())
        return;
    std::string message;
    if (!forecastPossible(m_state, message)) {
        ShowMessages(WarningMessage(message));
        return;
    }
    const CycleScan scan = ScanCycles(m_state);
    // A scan without peaks explains itself in its Message, and the window is not opened for an
    // empty result.
    if (scan.Peaks.empty()) {
        ShowMessages(WarningMessage(scan.Message));
        return;
    }
    frmScan window(m_state, scan, this);
    showModal(window);
    // Peaks are taken over when the user chose to use them; simply closing the window leaves the
    // panel's cycles alone.
    if (window.used()) {
        UseScanPeaks(m_state, *this, window.usedPeaks());
        Form_Activate();
    }
}

void frmMain::mnuParametersAutomateWalk_Click()
{
    if (!quoteFileLoaded())
        return;
    frmWalkForward window(m_state, this);
    showModal(window);
}

void frmMain::mnuParametersAutomateStability_Click()
{
    if (!quoteFileLoaded())
        return;
    // A range too short for any window says so before the window opens.
    const int days = WorkingQuoteCount(m_state);
    const std::string problem = stabilityWindowProblem(days, defaultStabilityWindow(days));
    // Both conditions must hold. If the file itself has enough quotes and just the chosen working
    // range is too short, the window opens all the same.
    if (!problem.empty() && m_state.LoadedFrom.FileQuotes < StabilityShortestWindow) {
        ShowMessages(WarningMessage(problem));
        return;
    }
    frmStability window(m_state, this);
    showModal(window);
}

// Shared by the one-, two- and three-cycle commands; count is the number of cycles to find. The
// refresh at the end is explicit because no modal window is involved.
void frmMain::automate(int count)
{
    if (!quoteFileLoaded())
        return;
    ShowMessages(AutomateMainPanels(m_state, *m_last, *this, count, *picture(1)));
    Form_Activate();
}

void frmMain::mnuParametersPrint_Click()
{
    // The one printout of the cycle set: the ten columns of the panel as a table.
    const std::string name = m_state.ParamFileName.empty()
                                 ? printoutName(m_state.QuoteFileName, "parameters")
                                 : printoutName(m_state.ParamFileName, "parameters");
    // Needs no quote file: the table is read from the cells while printing, so unsaved entries
    // appear on paper as well.
    runPrintJob(name, m_state.DataPath, [this](Surface& printer) {
        PrintParameterTable(printer, panelParameters(*this), m_state.ParamFileName);
    });
}

// ---- Menu-bar commands ----

void frmMain::mnuRefresh_Click()
{
    Form_Activate();
}

void frmMain::mnuForecast_Click()
{
    if (!quoteFileLoaded())
        return;
    // The checks run from the simplest to the most specific, and the first that fails gives its
    // message and ends the command. The forecast window then receives the series in m_last, not a
    // new analysis.
    if (sumOfWeights(*this) == 0) {
        ShowMessages(
            WarningMessage("Insufficient cycle parameters data to create forecast values"));
        return;
    }
    std::string message;
    if (!forecastPossible(m_state, message)) {
        ShowMessages(WarningMessage(message));
        return;
    }
    frmForecast forecast(m_state, *m_last, this);
    showModal(forecast);
}

void frmMain::mnuCorrelation_Click()
{
    if (!quoteFileLoaded())
        return;
    // The series as the last refresh left them.
    ShowMessages(CorrelationReport(*m_last));
    Form_Activate();
}

void frmMain::mnuPreferences_Click()
{
    frmPreferences preferences(m_state, this);
    showModal(preferences);
    Form_Activate();
}

void frmMain::mnuLegend_Click()
{
    frmLegend legend(m_state, this);
    showModal(legend);
}

// ---- Help ----

void frmMain::mnuHelpReadMe_Click()
{
    showHelp(ReadMeDocument);
}

void frmMain::mnuHelpQuickStart_Click()
{
    showHelp(QuickStartDocument);
}

void frmMain::mnuHelpUserManual_Click()
{
    // The manual is announced by a message, not opened in the help viewer as the other documents
    // are.
    ShowMessages(UserManualNotice(m_state));
}

void frmMain::mnuHelpIndex_Click()
{
    showHelp(IndexDocument);
}

void frmMain::mnuHelpCommoditySymbols_Click()
{
    showHelp(CommoditySymbolsDocument);
}

void frmMain::showHelp(const char* document)
{
    // The viewer is handed back to showModal, so a help window triggers the same refresh on
    // closing as any other dialog run there.
    ShowHelpDocument(m_state, this, document,
                     [this](QDialog& viewer) { return showModal(viewer); });
}

void frmMain::mnuHelpAbout_Click()
{
    frmAbout about(m_state, this);
    showModal(about);
}
