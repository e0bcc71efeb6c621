#pragma once
// The preferences window "ONX - Program Preferences": the five settings and the working range of
// quotes. Four framed groups: "Data Path" (txtDataPath), "Display Options" (cboChartType,
// cboCurrencyFormat), "Calculation Options" (cboDataSource, cboMovingAverageIndex) and
// "Date Range" (cboStartDate, cboEndDate, txtNumQuotes). The combo boxes take typed text as well
// as list entries; nothing typed is checked.
//
// Picking a chart type or a data source sets ChartType or DataSource at once; picking a start or
// end date cuts the working range at once (AdjustQuoteDateRange). The File menu: Save Settings
// (mnuFileSave) copies the fields into the settings and writes the settings file; Restore
// Defaults (mnuFileRestore) puts the defaults and the full range into the fields; Exit
// (mnuFileExit) copies the fields into the settings and closes the window without writing.
// Closing by the close box or by Escape copies nothing.
//
// The Preferences command opens it modally, with or without a quote file loaded, and then lays
// out and redraws the main window:
//     frmPreferences dialog(state, this);
//     showModal(dialog);
#include <QDialog>

#include "model/basConst.h"

class QComboBox;
class QLineEdit;

class frmPreferences;

// Cuts the working range for the window's start and end fields and shows the new count in its
// count field (see AdjustQuoteDateRange in settings/QuoteRange.h). Failures travel to the caller.
void AdjustQuoteDateRange(frmPreferences& form);

class frmPreferences final : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load: centred on the screen, the fields filled from the
    // settings, both date lists from the loaded quotes, the date fields and the count from the
    // working range.
    explicit frmPreferences(ProgramState& state, QWidget* parent = nullptr);

public slots:
    // ChartType takes the field's text.
    void cboChartType_Click();
    // DataSource takes the field's text.
    void cboDataSource_Click();
    void cboStartDate_Click();
    void cboEndDate_Click();
    void mnuFileSave_Click();
    void mnuFileRestore_Click();
    void mnuFileExit_Click();

private:
    friend void AdjustQuoteDateRange(frmPreferences& form);

    void Form_Load();
    void buildMenu();
    void buildControls();
    // DataPath (with a final "/" added when missing), ChartType, DataSource, MovingAverageIndex
    // and CurrencyFormat take the fields' texts, in that order.
    void copyFieldsToSettings();

    ProgramState& m_state;
    QWidget* m_client = nullptr;
    QLineEdit* m_txtDataPath = nullptr;
    QComboBox* m_cboChartType = nullptr;
    QComboBox* m_cboCurrencyFormat = nullptr;
    QComboBox* m_cboDataSource = nullptr;
    QComboBox* m_cboMovingAverageIndex = nullptr;
    QComboBox* m_cboStartDate = nullptr;
    QComboBox* m_cboEndDate = nullptr;
    QLineEdit* m_txtNumQuotes = nullptr;
};
