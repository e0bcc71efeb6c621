#pragma once
// The design the quote and parameter file choosers share: a fixed-size dialog with a sorted list
// of file names (List1), a centred label repeating the selected name (Label1), and OK (cmdOK)
// and Cancel (cmdCancel) buttons. Neither button is a default button and neither Enter nor
// Escape is bound to them; a double click in the list only selects. Closing the dialog by its
// close box rejects it without running either button's handler.
#include <QDialog>
#include <string>
#include <vector>

class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;

// Positions in twips: left, top, width, height.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

struct ChooserLayout {
    const char* name;    // the dialog's object name
    const char* caption; // the window title
    double clientWidth;  // the fixed client size in twips
    double clientHeight;
    TwipsRect list;
    TwipsRect label;
    TwipsRect ok;
    TwipsRect cancel;
};

class ChooserDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog's Form_Load: centres it and lists the files. False when no file matched (the
    // warning has been shown): the dialog must then not be shown.
    virtual bool load() = 0;

    // The name of the selected file; empty when nothing is selected.
    std::string selectedName() const;

public slots:
    // Label1 shows the selected name.
    void List1_Click();
    virtual void cmdOK_Click() = 0;
    virtual void cmdCancel_Click() = 0;

protected:
    ChooserDialog(const ChooserLayout& layout, QWidget* parent);

    // Fills List1 with the names (the list sorts them itself).
    void setNames(const std::vector<std::string>& names);
    // Enter and Escape do nothing here.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QListWidget* m_list = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
