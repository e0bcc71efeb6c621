#include "editor/frmEdit.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <vector>

#include "editor/QuoteListing.h"
#include "platform/Dialogs.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterSurface.h"
#include "platform/qt/SpreadGrid.h"
#include "platform/qt/Twips.h"

namespace {
// The window's inner area below the menu bar, in twips, as designed.
constexpr double ClientWidth = 9480;
constexpr double ClientHeight = 6510;
// What the window's outer size adds to the inner area across: the borders (NonClientHeight
// down). With them the grid (outer width less 100) spans the inner width.
constexpr double NonClientWidth = 100;
// The grid's top edge below the menu bar, and its width as designed, of which each data column
// takes 1/7.9 (the rest is the row-number column and the scroll bar).
constexpr double SpreadTop = 120;
constexpr double DesignedSpreadWidth = ClientWidth + NonClientWidth - 100;
constexpr double ColumnWidthDivisor = 7.9;

// The editor's questions, asked in boxes.
class BoxQuestions final : public EditorQuestions {
public:
    bool confirmed(const Messages& question) override { return Confirmed(question); }
    std::string typed(const std::string& prompt, const std::string& title,
                      const std::string& proposed) override
    {
        return InputBox(prompt, title, proposed);
    }
};

// Resize events of the inner area, which the layout has already sized to the window.
class ResizeWatcher final : public QObject {
public:
    ResizeWatcher(QObject* parent, frmEdit* form) : QObject(parent), m_form(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_form->Form_Resize();
        return QObject::eventFilter(watched, event);
    }

private:
    frmEdit* m_form;
};
} // namespace

frmEdit::frmEdit(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmEdit"));
    buildMenu();

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("frmEditClient"));
    layout()->addWidget(m_client);
    m_spread = new SpreadGrid(m_client);
    m_spread->setObjectName(QStringLiteral("Spread"));
    m_editor = std::make_unique<QuoteEditor>(m_state, *m_spread);
    m_client->installEventFilter(new ResizeWatcher(this, this));

    const int menuHeight = layout()->menuBar()->sizeHint().height();
    resize(twipsToPixelsX(this, ClientWidth), twipsToPixelsY(this, ClientHeight) + menuHeight);
    Form_Load();
}

frmEdit::~frmEdit() = default;

void frmEdit::buildMenu()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("frmEditMenuBar"));
    auto addMenu = [this, bar](const char* name, const char* caption) {
        auto* menu = new QMenu(QString::fromUtf8(caption), bar);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        bar->addMenu(menu);
        return menu;
    };
    auto addCommand = [this](QWidget* owner, const char* name, const char* caption,
                             void (frmEdit::*handler)()) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        owner->addAction(action);
        return action;
    };

    QMenu* file = addMenu("mnuFile", "&File");
    addCommand(file, "mnuFileSave", "&Save", &frmEdit::mnuFileSave_Click);
    addCommand(file, "mnuFileSaveAs", "Save &As...", &frmEdit::mnuFileSaveAs_Click);
    file->addSeparator();
    addCommand(file, "mnuFilePrint", "&Print", &frmEdit::mnuFilePrint_Click);
    file->addSeparator();
    addCommand(file, "mnuFileExit", "E&xit", &frmEdit::mnuFileExit_Click);

    QMenu* edit = addMenu("mnuEdit", "&Edit");
    addCommand(edit, "mnuEditInsert", "&Insert Row", &frmEdit::mnuEditInsert_Click);
    addCommand(edit, "mnuEditAppend", "&Append Row", &frmEdit::mnuEditAppend_Click);
    edit->addSeparator();
    addCommand(edit, "mnuEditDelete", "&Delete Row", &frmEdit::mnuEditDelete_Click);

    // Help is an entry of the menu bar itself, with no items.
    addCommand(bar, "mnuEditHelp", "&Help", &frmEdit::mnuEditHelp_Click);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setMenuBar(bar);
}

template <class Body> void frmEdit::trapped(Body body)
{
    RunTrapped([&] {
        m_spread->commitPendingEdit();
        body();
    });
}

void frmEdit::Form_Load()
{
    RunTrapped([&] {
        CenterForm(this);
        m_spread->hide();
        m_editor->Load();
        setWindowTitle(QString::fromStdString(m_editor->caption()));
        for (int column = 1; column <= EditColumns; ++column)
            m_spread->setColWidthTwips(column, DesignedSpreadWidth / ColumnWidthDivisor);
        m_spread->show();
    });
}

void frmEdit::Form_Activate()
{
    RunTrapped([&] {
        Form_Resize();
        m_editor->FillSpread();
        // The grid opens with its first cell active, so that the row commands have a row to
        // work on before the user has clicked into the grid.
        if (m_spread->activeRow() == 0 && m_editor->EditNumQuotes > 0)
            SetActiveCell(*m_spread, 1, 1);
    });
}

void frmEdit::Form_Resize()
{
    // Only the grid's place changes: its columns keep their widths and its cells what the last
    // fill and the user put there (a refill would also end an edit in progress).
    const double outerWidth = pixelsToTwipsX(this, m_client->width()) + NonClientWidth;
    const double outerHeight = pixelsToTwipsY(this, m_client->height()) + NonClientHeight;
    setGeometryTwips(m_spread, 0, SpreadTop, std::max(outerWidth - 100, 0.0),
                     std::max(outerHeight * 0.88, 0.0));
}

bool frmEdit::ValidateQuotes()
{
    return Shown(m_editor->ValidateQuotes());
}

bool frmEdit::SaveEditData(const std::string& fileName)
{
    return Shown(m_editor->SaveEditData(fileName));
}

void frmEdit::CopySpreadToArray()
{
    m_editor->CopySpreadToArray();
}

void frmEdit::PrintQuotes()
{
    trapped([this] {
        const PrintOutput output(printoutName(m_state.QuoteFileName, "listing"), m_state.DataPath);
        if (output.printer() == nullptr)
            return;
        const BusyPointer busy;
        // The listing shows the grid as it stands, unsaved changes included.
        m_editor->CopySpreadToArray();
        const std::vector<QuoteRecord> rows = m_editor->rows();
        PrinterSurface printer(*output.printer());
        PrintQuoteListing(printer, rows, m_state.QuoteFileName, m_state.CurrencyFormat);
    });
}

void frmEdit::mnuFileSave_Click()
{
    trapped([this] {
        BoxQuestions questions;
        ShowMessages(m_editor->Save(questions));
    });
}

void frmEdit::mnuFileSaveAs_Click()
{
    trapped([this] {
        BoxQuestions questions;
        ShowMessages(m_editor->SaveAs(questions));
    });
}

void frmEdit::mnuFilePrint_Click()
{
    PrintQuotes();
}

void frmEdit::mnuFileExit_Click()
{
    // Nothing is saved and nothing is asked.
    close();
}

void frmEdit::mnuEditInsert_Click()
{
    trapped([this] { ShowMessages(m_editor->InsertRow()); });
}

void frmEdit::mnuEditAppend_Click()
{
    trapped([this] { ShowMessages(m_editor->AppendRow()); });
}

void frmEdit::mnuEditDelete_Click()
{
    trapped([this] {
        BoxQuestions questions;
        m_editor->DeleteRow(questions);
    });
}

void frmEdit::mnuEditHelp_Click()
{
    trapped([this] { ShowMessages(m_editor->Help()); });
}

void frmEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        Form_Activate();
    }
}
