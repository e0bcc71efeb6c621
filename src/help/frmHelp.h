#pragma once
// The help viewer: shows the RTF document named by HelpFileName from the program's folder in
// RichTextBox1, shows it again from the top at every activation and resize (reading and laying
// it out again only when its file has changed: name, size or time of change), and prints the
// selection or the whole document as the program's other printouts print.
//
// A help command sets HelpFileName and shows the viewer modally:
//     ShowHelpDocument(m_state, this, IndexDocument, [this](QDialog& d) { return showModal(d); });
// Help > User Manual opens no viewer: UserManualNotice (help/basHelp.h), shown.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/basConst.h"
#include "platform/qt/ActivatingDialog.h"

class QAction;
class QPrinter;
class QResizeEvent;
class QTextDocument;
class QTextEdit;
class QWidget;

class frmHelp final : public ActivatingDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load: caption "ONX Help", centred on the screen.
    explicit frmHelp(ProgramState& state, QWidget* parent = nullptr);
    ~frmHelp() override;

    // The document's full path: the program's folder, "/" and HelpFileName.
    std::string documentPath() const;

    // What File Print sends to the printer: an empty line, then the viewer's selection when
    // `selectionOnly` and text is selected, else the whole document.
    std::unique_ptr<QTextDocument> printableDocument(bool selectionOnly) const;
    // Prints printableDocument(selectionOnly) on `printer`.
    void PrintDocument(QPrinter& printer, bool selectionOnly) const;

    // The printer dialog of File Print, run by this function (tests replace it). It answers
    // whether the user chose to print.
    using PrintDialogRunner = std::function<bool(QDialog& dialog)>;
    // What tells one version of a document's file from another.
    struct FileVersion {
        std::string path;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        friend bool operator==(const FileVersion&, const FileVersion&) = default;
    };
    void setPrintDialogRunner(PrintDialogRunner runner) { m_runPrintDialog = std::move(runner); }

public slots:
    // Lays out RichTextBox1 and shows the document from the top, reading it only when its file
    // changed since it was last read; a document that cannot be loaded gives the
    // failure's description followed by "[", its path and "]", and an empty viewer.
    void Form_Activate() override;
    void Form_Resize();
    // Prints as every printout: when printing to files (printsToFiles), the file's name is asked
    // for (proposing "<document name>.pdf" in the data folder; cancelling prints nothing) and the
    // selection, or the whole document without one, goes into it. On a printer, the printer
    // dialog (no page range, no file; the selection preset when text is selected), then
    // PrintDocument with its choice; a cancelled dialog prints nothing. No printer to print on is
    // shown as a failure.
    void mnuFilePrint_Click();
    void mnuFileExit_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void buildMenu();
    void layoutTextBox();
    void loadDocument();
    // Puts `document` into RichTextBox1 in place of what it showed.
    void showDocument(std::unique_ptr<QTextDocument> document);
    template <class Body> void trapped(Body body);

    ProgramState& m_state;
    QWidget* m_client = nullptr;
    QTextEdit* m_richTextBox1 = nullptr;
    QAction* m_print = nullptr;
    QAction* m_exit = nullptr;
    PrintDialogRunner m_runPrintDialog;

    bool m_activating = false;
    // The version of the file RichTextBox1 shows, once it has been read.
    std::optional<FileVersion> m_shownVersion;
    QSize m_laidOutSize;
};

// A help command: sets HelpFileName to `fileName` and runs the viewer with `exec` (the main
// window's showModal, or QDialog::exec); returns when the viewer has closed.
void ShowHelpDocument(ProgramState& state, QWidget* parent, const std::string& fileName,
                      const std::function<int(QDialog&)>& exec);
