#pragma once
// The quote editor: the loaded quotes in a spreadsheet grid (Spread) with a header row, row
// numbers and the columns Date, Open, High, Low, Close, Volume and Open Interest; every second
// row light yellow. The File menu saves the rows (checked and sorted by date first) as a quote
// file in the data folder and prints them; the Edit menu inserts, appends and deletes rows.
//
// The editor works on its own copy of the loaded quotes, taken when it opens; it never changes
// the loaded quotes, and Save As is the one command that changes the program's state (the
// quote file's name). The File Edit command opens it without any check first:
//     frmEdit dialog(state, this);
//     showModal(dialog);
#include <QDialog>
#include <memory>
#include <string>

#include "editor/QuoteEditor.h"
#include "model/basConst.h"

class QAction;
class QShowEvent;
class SpreadGrid;

class frmEdit final : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load: the copy of the loaded quotes, the caption "Ondara -
    // Edit" (with " - [" the quote file's name "]" when one is loaded), the grid's rows, column
    // widths and headers; centred on the screen. The grid is filled when the window is first
    // shown.
    explicit frmEdit(ProgramState& state, QWidget* parent = nullptr);
    ~frmEdit() override;

    // The window's routines, as its commands run them (failures travel to the caller unless
    // said otherwise).
    // Checks and sorts the rows; false after it has shown why and made the offending cell
    // active.
    bool ValidateQuotes();
    // Takes the grid into the editor's table and writes DataPath + fileName; false after a
    // failure, which it has shown (the old file is then intact).
    bool SaveEditData(const std::string& fileName);
    // Takes the grid into the editor's table; a value cell that is not a number fails with
    // "Type mismatch".
    void CopySpreadToArray();
    // Prints the grid's rows, unsaved changes included, on the program's printer with the busy
    // pointer showing. A failure (no printer, a value cell that is not a number) is shown.
    void PrintQuotes();

    SpreadGrid* spread() const { return m_spread; }
    // The editor's own table (EditQuotes, EditNumQuotes) and its work over the grid.
    const QuoteEditor& editor() const { return *m_editor; }

public slots:
    // First showing: lays out and fills the grid; its first cell becomes active.
    void Form_Activate();
    // Places the grid for the window's size: width the window's outer width less 100 twips,
    // height 0.88 of its outer height. Columns keep their widths and cells what they hold.
    void Form_Resize();

    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFilePrint_Click();
    void mnuFileExit_Click();
    void mnuEditInsert_Click();
    void mnuEditAppend_Click();
    void mnuEditDelete_Click();
    void mnuEditHelp_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void buildMenu();
    // Runs a command's body under the window's trap, after the cell being edited (if any) has
    // been taken into the grid.
    template <class Body> void trapped(Body body);

    ProgramState& m_state;
    QWidget* m_client = nullptr;
    SpreadGrid* m_spread = nullptr;
    std::unique_ptr<QuoteEditor> m_editor;
    bool m_shown = false;
};
