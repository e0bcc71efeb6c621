#pragma once
// The market scanner: the cycle scan, the regime check and the walk-forward hit rate of every
// quote file of a folder, at once. Across the top the folder (txtFolder, the data folder
// proposed; cmdBrowse asks for another with the folder chooser) and "Use the whole files"
// (chkWholeFiles, off); the commands down the right (cmdScan, cmdCancel, cmdPrint, cmdExport,
// cmdExit) and the progress of a run in files (prgRun, lblStatus); the table of one row per file
// (grdMarkets: a table model over the rows, a sort proxy, sorting on a header's click, by number
// where the column holds numbers), the chart of the dominant periods across markets (Pic1) and
// the summary of the shared periods (txtSummary).
//
// The scan runs off the window's thread: rows fill the table as their files are done, the window
// stays usable and Cancel stops the run, keeping the rows done and saying the table is
// incomplete. Closing the window during a run cancels it and waits for it to stop. A finished
// (or cancelled) run is sorted by the strength of the leading cycle, as the command line prints
// it.
//
// Double-click or Enter on a row opens its file as File Open does and closes the scanner; a row
// whose file could not be read says why instead. The File > Scan Markets command opens it, with
// or without a quote file loaded:
//     frmMarkets window(state, this);
//     showModal(window);
//     if (window.openedFile())
//         ... redraw the main window
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "markets/basMarkets.h"
#include "model/basConst.h"
#include "platform/Messages.h"
#include "platform/qt/ActivatingDialog.h"
#include "platform/qt/BackgroundRun.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class PictureBox;

// What scans the files (ScanMarkets; tests give their own). Runs off the window's thread.
using MarketsRunner = std::function<MarketScan(
    const std::vector<std::string>&, const MarketSettings&, std::atomic<int>*,
    const std::atomic<bool>*, const std::function<void(std::size_t, const MarketRow&)>&)>;

// What a run hands back: the scan, and a failure that ended it (the rows done are kept).
struct MarketsRun {
    MarketScan Scan;
    Messages Told;
};

// The value a cell sorts by: the number it shows (a date as yyyymmdd, a bound "<0.01%" just
// below its figure), or nothing for a text.
struct MarketSortKey {
    bool IsNumber = false;
    double Number = 0;
};
MarketSortKey marketSortKey(const std::string& field);

// The rows of a scan, in the order of their files, with the columns of marketHeadings. Qt's
// display role gives marketFields; MarketSortRole the number to sort by (a double) where the
// cell holds one, else the text.
class MarketTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int MarketSortRole = Qt::UserRole + 1;

    explicit MarketTableModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    // Adds the row of file `fileIndex` in its file order (a row already there is replaced).
    void addRow(std::size_t fileIndex, const MarketRow& row);
    // The rows as the scan gave them (in file order).
    void setRows(const std::vector<MarketRow>& rows);
    const MarketRow& row(int index) const { return m_rows[static_cast<std::size_t>(index)].Row; }

private:
    struct Entry {
        std::size_t FileIndex = 0;
        MarketRow Row;
        std::vector<std::string> Fields;
    };
    std::vector<Entry> m_rows;
    std::vector<std::string> m_headings;
};

// Numbers in numeric order, before the texts in either direction (rows without the number, those
// with a problem, stay at the bottom); texts in their own order, letter case ignored.
class MarketSortProxy final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

class frmMarkets final : public ActivatingDialog {
    Q_OBJECT
public:
    // Builds the window, centred, caption "ONX Scan Markets", the data folder in the folder box.
    frmMarkets(ProgramState& state, QWidget* parent = nullptr, MarketsRunner runner = {});
    ~frmMarkets() override;

    bool running() const { return m_job.running(); }
    // The folder in the folder box, and the last run's scan (empty before the first run).
    std::string folder() const;
    void setFolder(const std::string& folder);
    const MarketScan& scan() const { return m_scan; }
    // The rows in the order the table shows them, each as its fields.
    std::vector<std::vector<std::string>> shownFields() const;
    // What the summary box shows.
    std::vector<std::string> summaryLines() const;
    // Whether a row's file was opened (the main window then draws what it loaded).
    bool openedFile() const { return m_opened; }
    // Opens the file of the table's row `shownRow` (in the order shown), as a double-click does.
    void openRow(int shownRow);
    QTableView* table() const { return m_table; }

public slots:
    void Form_Activate() override;
    void cmdBrowse_Click();
    void cmdScan_Click();
    void cmdCancel_Click();
    void cmdPrint_Click();
    void cmdExport_Click();
    void cmdExit_Click();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void rowArrived(unsigned run, std::size_t fileIndex, const MarketRow& row);
    void runFinished(MarketsRun finished);
    void setRunning(bool running);
    void drawChart();
    void sortByStrength();
    void fitColumns();

    ProgramState& m_state;
    MarketsRunner m_runner;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_wholeFiles = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QTableView* m_table = nullptr;
    MarketTableModel* m_model = nullptr;
    MarketSortProxy* m_proxy = nullptr;
    PictureBox* m_pic1 = nullptr;
    QPlainTextEdit* m_summary = nullptr;
    QPushButton* m_scanButton = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_exit = nullptr;

    std::vector<std::string> m_runPaths;
    std::string m_runFolder;
    // Counts the runs, so that a row queued by a run that has been stopped is not shown.
    unsigned m_run = 0;
    BackgroundRun<MarketsRun> m_job;

    MarketScan m_scan;
    std::string m_scannedFolder;
    bool m_opened = false;
};
