#pragma once
// What the converter windows share: the menu (File > Print, Exit; Help), the source frame
// Frame2 with txtSrceFileName, cmdBrowse and the read-only Courier New preview txtContents (Tab
// leaves it), and the destination frame Frame3 ("Brightfen Destination File Name") with
// txtDestFileName, whose first text is the data folder followed by "*.txt", cmdConvert and the
// check box chkKeepLatest "Keep only the latest 500 quotes" (off). Browse fills the source box
// and the preview; File > Print prints the preview on the program's printer. Each converter adds
// its own controls, places the two frames and answers Convert and Help. A converter of several
// sources (the continuous contract) has Frame2 without those three controls and fills it itself.
#include <QDialog>
#include <QString>
#include <exception>
#include <optional>
#include <string>

#include "convert/basConvertSubs.h"
#include "model/basConst.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmConverterBase : public QDialog {
    Q_OBJECT
public:
    // The texts of the two name boxes and of the preview (with "\n" line ends).
    std::string sourceFileText() const;
    std::string destFileText() const;
    std::string previewText() const;
    // The choices of the window's check boxes: the latest 500 quotes (chkKeepLatest, in Frame3)
    // and, in the custom window, a first line of column names (chkHeaderLine); and the number
    // format setting, which the quote reader will round the converted prices to.
    virtual ConvertOptions convertOptions() const;
    // The names of the latest Browse and conversion.
    const ConvertFileNames& fileNames() const { return m_names; }

public slots:
    // BrowseSourceFile; the result goes into SourceFileName and the source box, the preview is
    // emptied and, for a chosen file, filled by LoadSourcePreview.
    void cmdBrowse_Click();
    // The converter's check routine and, when it passes, its conversion.
    virtual void cmdConvert_Click() = 0;
    // PrintSourcePreview on the program's printer with the busy pointer; a failure (no printer)
    // shows its description in a plain box.
    virtual void mnuFilePrint_Click();
    void mnuFileExit_Click();
    virtual void mnuHelp_Click() = 0;

protected:
    // Builds the menu and the common controls in a client area of the given size in twips; without
    // a Browse kind the source frame is left empty for the converter's own controls.
    frmConverterBase(ProgramState& state, const char* name,
                     std::optional<SourceFileKind> browseKind,
                     const QString& sourceFrameCaption, double clientWidth, double clientHeight,
                     QWidget* parent);

    // The client area the converter places its own controls in.
    QWidget* client() const { return m_client; }
    // The source frame Frame2.
    QGroupBox* sourceFrame() const { return m_frame2; }
    // Place the source and destination frames (in twips of the client area); their controls
    // follow the frames' sizes.
    void placeSourceFrame(double left, double top, double width, double height);
    void placeDestinationFrame(double left, double top, double width);
    // The window's load, after the converter built its controls: fixes the size and centres
    // the window on the screen.
    void centreOnScreen();

    ProgramState& m_state;
    ConvertFileNames m_names;

private:
    void buildMenu();
    void buildCommonControls(const QString& sourceFrameCaption);

    std::optional<SourceFileKind> m_browseKind;
    QWidget* m_client = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QGroupBox* m_frame3 = nullptr;
    QLineEdit* m_txtSrceFileName = nullptr;
    QPlainTextEdit* m_txtContents = nullptr;
    QLineEdit* m_txtDestFileName = nullptr;
    QPushButton* m_cmdBrowse = nullptr;
    QPushButton* m_cmdConvert = nullptr;
    QCheckBox* m_chkKeepLatest = nullptr;
    QAction* m_print = nullptr;
    QAction* m_exit = nullptr;
    QAction* m_help = nullptr;
};

// The program's texts use CR LF line breaks; Qt's labels and text boxes want "\n".
QString displayText(const std::string& text);
