/*
 * Scans a folder of quote files in the background and shows the outcome as a sortable table, a
 * chart and a summary, which can be printed, exported or used to open a file. cmdScan_Click starts
 * m_job; finished rows come back through queued calls to rowArrived and enter the model in file
 * order, then runFinished stores the whole scan in m_scan and refills the table by strength. The
 * view reads the model through a sorting proxy, so a shown row must be mapped back before it is
 * looked up. Chart, summary, printout and export read m_scan, where Files of 0 stands for no
 * result.
 */
#include "markets/frmMarkets.h"

#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <utility>

#include "analysis/basAnalysis.h"
#include "analysis/basExport.h"
#include "main/frmQuotes.h"
#include "markets/basMarketsChart.h"
#include "platform/Dialogs.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/ToolWindow.h"
#include "platform/qt/Twips.h"

namespace {
// The client area, in twips: the folder and the whole-file choice across the top, the progress
// under them, the commands down the right, the table, and the chart and summary below it.
constexpr double ClientWidth = 14400;
constexpr double ClientHeight = 10200;
// The layout leaves margins of 120: the table ends at 120 + 12600 = 12720, the buttons start at
// 12840 and end at 14280, and the client is 14400 wide. A change to one of these widths means
// moving the others.
constexpr double ButtonLeft = 12840;
constexpr double ButtonWidth = 1440;
constexpr double TableWidth = 12600;

QPushButton* commandButton(const char* name, const char* caption, QWidget* parent, double left,
                           double top, double width = ButtonWidth)
{
    return toolButton(name, caption, parent, left, top, width);
}

// A whole number of the text, or -1.
int wholeNumber(std::string_view text)
{
    // The whole text must be digits: "7x", an empty text or a number too large for an int gives
    // -1. A leading minus is parsed, so "-5" gives -5, and callers test for a range rather than
    // for -1 alone.
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

// The folder a row's file lies in, ending in "/".
std::string folderOf(const MarketRow& row, const std::string& scanned)
{
    // A row's path of "/data/q/abc.txt" gives "/data/q/"; a bare file name has no parent, and the
    // scanned folder stands in for it.
    const std::filesystem::path parent = std::filesystem::path(row.Path).parent_path();
    std::string folder = parent.empty() ? scanned : parent.string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace

// Turns a table field into a number to sort by, or returns the empty key where the field is plain
// text. The model uses it both to align cells and to answer MarketSortRole, so a field that aligns
// right also sorts as a number.
MarketSortKey marketSortKey(const std::string& field)
{
    // Trailing blanks and percent signs go first, so "12.5 %" is read as 12.5.
    std::string text = field;
    while (!text.empty() && (text.back() == ' ' || text.back() == '%'))
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    if (text.empty())
        return {};
    // A date as the quote files write it, mm/dd/yy or mm/dd/yyyy: by year, month and day.
    const std::size_t slash1 = text.find('/');
    const std::size_t slash2 = slash1 == std::string::npos ? slash1 : text.find('/', slash1 + 1);
    // Two slashes make the field a date or a text, not a plain number. A part that is no whole
    // number, as in "a/b/c", or a third slash inside the year makes it a text.
    if (slash2 != std::string::npos) {
        const int month = wholeNumber(std::string_view(text).substr(0, slash1));
        const int day = wholeNumber(std::string_view(text).substr(slash1 + 1, slash2 - slash1 - 1));
        const std::string_view yearText = std::string_view(text).substr(slash2 + 1);
        int year = wholeNumber(yearText);
        if (month < 1 || day < 1 || year < 0)
            return {};
        // Two-digit years in the window the reader places them in (1930 to 2029).
        if (yearText.size() <= 2)
            year += year < 30 ? 2000 : 1900;
        // The parts are packed so that numeric order is date order: "03/15/24" becomes 2024 *
        // 10000 + 3 * 100 + 15 = 20240315, which comes after "12/31/99" at 19991231.
        return {true, year * 10000.0 + month * 100.0 + day};
    }
    // A bound ("<0.01" for a false alarm below what the table writes) sorts just beyond it.
    const char bound = text.front() == '<' || text.front() == '>' ? text.front() : '\0';
    if (bound != '\0')
        text.erase(text.begin());
    char* end = nullptr;
    // The number must use up the whole text, so "12abc" stays a text. The empty test is needed for
    // a lone "<": with the sign removed, strtod stops at the start, which is also the end.
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size())
        return {};
    // The next double below the bound puts "<0.01" before "0.01" yet after any smaller value such
    // as 0.009; ">" mirrors this upwards.
    if (bound == '<')
        return {true, std::nextafter(value, -HUGE_VAL)};
    if (bound == '>')
        return {true, std::nextafter(value, HUGE_VAL)};
    return {true, value};
}

// ---- The table model ----

MarketTableModel::MarketTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_headings(marketHeadings())
{
}

int MarketTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children, so the counts are 0
    // there.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int MarketTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant MarketTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Entry& entry = m_rows[static_cast<std::size_t>(index.row())];
    const std::size_t column = static_cast<std::size_t>(index.column());
    // A row may hold fewer fields than there are headings; the cells beyond them read as blank.
    const std::string field = column < entry.Fields.size() ? entry.Fields[column] : std::string();
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(field);
    case Qt::ToolTipRole:
        return entry.Row.Problem.empty() ? QVariant() : QString::fromStdString(entry.Row.Problem);
    case Qt::TextAlignmentRole:
        // The first column stays on the left even when a file name reads as a number, such as
        // "600".
        return QVariant::fromValue(Qt::Alignment(
            (column > 0 && marketSortKey(field).IsNumber ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter));
    case Qt::ForegroundRole:
        // A row with a problem is written in grey, its reason in dark red.
        if (entry.Row.Problem.empty())
            return {};
        // The reason's cell is found by comparing its text with Problem, so this relies on
        // marketFields writing the reason unaltered.
        return QColor(field == entry.Row.Problem ? QColor(160, 0, 0) : QColor(96, 96, 96));
    case MarketSortRole: {
        const MarketSortKey key = marketSortKey(field);
        // The type of the answer carries the meaning: a double for a number, a string for a text.
        // MarketSortProxy::lessThan tells them apart by that type, so a number must not be
        // returned as an int here.
        return key.IsNumber ? QVariant(key.Number) : QVariant(QString::fromStdString(field));
    }
    default:
        return {};
    }
}

QVariant MarketTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    return QString::fromStdString(m_headings[static_cast<std::size_t>(section)]);
}

void MarketTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// Puts a row at its file's place, whatever the order of arrival: after files 0 and 2, file 1 goes
// in at position 1. A second row for the same file replaces the first. The binary search needs
// m_rows ascending by FileIndex.
void MarketTableModel::addRow(std::size_t fileIndex, const MarketRow& row)
{
    const auto at =
        std::lower_bound(m_rows.begin(), m_rows.end(), fileIndex,
                         [](const Entry& entry, std::size_t k) { return entry.FileIndex < k; });
    const int position = static_cast<int>(at - m_rows.begin());
    if (at != m_rows.end() && at->FileIndex == fileIndex) {
        at->Row = row;
        at->Fields = marketFields(row);
        emit dataChanged(index(position, 0), index(position, columnCount() - 1));
        return;
    }
    // Views and the proxy must hear of the insertion before m_rows changes, and the position is
    // taken beforehand because the insertion invalidates the iterator.
    beginInsertRows({}, position, position);
    m_rows.insert(at, Entry{fileIndex, row, marketFields(row)});
    endInsertRows();
}

// Replaces the rows and numbers them by their place in the given order, so FileIndex no longer
// means the file's index. The model must therefore be cleared before addRow is used for a new run,
// as cmdScan_Click does.
void MarketTableModel::setRows(const std::vector<MarketRow>& rows)
{
    beginResetModel();
    m_rows.clear();
    for (std::size_t k = 0; k < rows.size(); ++k)
        m_rows.push_back(Entry{k, rows[k], marketFields(rows[k])});
    endResetModel();
}

// Orders numbers before texts and texts before blanks in both directions; only the order within
// numbers and within texts turns round.
bool MarketSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(MarketTableModel::MarketSortRole);
    const QVariant b = right.data(MarketTableModel::MarketSortRole);
    const bool aNumber = a.typeId() == QMetaType::Double;
    const bool bNumber = b.typeId() == QMetaType::Double;
    // A descending sort asks lessThan(right, left): what must stay first says so both ways.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    if (aNumber && bNumber)
        return a.toDouble() < b.toDouble();
    // With 5 and "abc", an ascending sort asks lessThan(5, "abc") and gets true. A descending one
    // asks lessThan("abc", 5) and also gets true, which there means that 5 comes first.
    if (aNumber != bNumber)
        return ascending ? aNumber : bNumber;
    const QString aText = a.toString();
    const QString bText = b.toString();
    // The same two-way answer keeps blanks last. Two blanks fall through to the comparison, which
    // gives false, so they count as equal.
    if (aText.isEmpty() != bText.isEmpty())
        return ascending ? bText.isEmpty() : aText.isEmpty();
    return aText.compare(bText, Qt::CaseInsensitive) < 0;
}

// ---- The window ----

frmMarkets::frmMarkets(ProgramState& state, QWidget* parent, MarketsRunner runner)
    : ActivatingDialog(parent), m_state(state),
      m_runner(runner ? std::move(runner) : MarketsRunner(ScanMarkets)),
      m_job(
          this, [this](int done) { m_progress->setValue(std::min(done, m_progress->maximum())); },
          [this](MarketsRun finished) { runFinished(std::move(finished)); })
{
    setObjectName(QStringLiteral("frmMarkets"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The layout must exist by now, since buildControls adds the client to it, and setRunning
    // needs the controls that buildControls makes.
    buildControls();
    setRunning(false);
    trapped([this] {
        setWindowTitle(QStringLiteral("ONX Scan Markets"));
        adjustSize();
        CenterForm(this);
    });
}

frmMarkets::~frmMarkets()
{
    // The job's callbacks use this window and its controls, so the run has to end while they still
    // exist.
    m_job.stop();
}

void frmMarkets::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("frmMarketsClient"));
    setFixedSizeTwips(client, ClientWidth, ClientHeight);
    layout()->addWidget(client);

    m_folder = new QLineEdit(client);
    m_folder->setObjectName(QStringLiteral("txtFolder"));
    m_folder->setText(QString::fromStdString(m_state.DataPath));
    setGeometryTwips(m_folder, 960, 150, 6600, 315);
    auto* folderCaption = new QLabel(QStringLiteral("&Folder:"), client);
    folderCaption->setBuddy(m_folder);
    folderCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGeometryTwips(folderCaption, 120, 150, 780, 315);
    m_browse = commandButton("cmdBrowse", "&Browse...", client, 7680, 120, 1200);

    m_wholeFiles = new QCheckBox(QStringLiteral("Use the &whole files"), client);
    m_wholeFiles->setObjectName(QStringLiteral("chkWholeFiles"));
    setGeometryTwips(m_wholeFiles, 9060, 150, 2700, 315);

    m_progress = new QProgressBar(client);
    m_progress->setObjectName(QStringLiteral("prgRun"));
    // Qt shows a moving busy bar for a range of 0 to 0, so the idle bar gets 0 to 1 and stands
    // empty.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("%v of %m files"));
    setGeometryTwips(m_progress, 120, 600, 3600, 255);
    m_status = new QLabel(client);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(toolFont(8.25, true));
    setGeometryTwips(m_status, 3840, 600, 8880, 255);

    m_model = new MarketTableModel(this);
    m_proxy = new MarketSortProxy(this);
    m_proxy->setSourceModel(m_model);
    m_table = new QTableView(client);
    m_table->setObjectName(QStringLiteral("grdMarkets"));
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFont(toolFont(8.25));
    m_table->horizontalHeader()->setFont(toolFont(8.25, true));
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    // Qt sorts at once by the header's current indicator when sorting is enabled, so the indicator
    // has to be cleared after this call, not before.
    m_table->setSortingEnabled(true);
    // Until a header is clicked the rows stand as the model holds them: in file order while
    // the run fills them in, by strength once it has ended.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
    m_table->setToolTip(QStringLiteral("Double-click a row or press Enter to open its file"));
    setGeometryTwips(m_table, 120, 960, TableWidth, 5040);
    m_table->installEventFilter(this);
    // The reason a file was not scanned stands beside its name and quotes, where the row's
    // figures would be; the table keeps the command line's columns.
    const std::vector<std::string> headings = marketHeadings();
    const auto quotes = std::find(headings.begin(), headings.end(), "Quotes");
    // The reason is the model's last column. Moving its header section changes the visual order
    // alone: column indexes in the model and the proxy stay as they were.
    const int note = m_model->columnCount() - 1;
    // The move is skipped where there is no "Quotes" heading or the reason already stands right
    // after it. Sections are still in their first order here, so model indexes serve as the visual
    // positions moveSection expects.
    if (quotes != headings.end() && quotes - headings.begin() + 1 < note)
        m_table->horizontalHeader()->moveSection(note,
                                                 static_cast<int>(quotes - headings.begin()) + 1);
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { trapped([&] { openRow(index.row()); }); });

    m_pic1 = new PictureBox(palette().color(QPalette::Base), client);
    m_pic1->setObjectName(QStringLiteral("Pic1"));
    setGeometryTwips(m_pic1, 120, 6120, 8400, 3960);
    connect(m_pic1, &PictureBox::resolutionChanged, this, [this] { drawChart(); });

    m_summary = new QPlainTextEdit(client);
    m_summary->setObjectName(QStringLiteral("txtSummary"));
    m_summary->setReadOnly(true);
    m_summary->setFont(listingFont());
    setGeometryTwips(m_summary, 8640, 6120, 4080, 3960);

    m_scanButton = commandButton("cmdScan", "&Scan", client, ButtonLeft, 960);
    m_cancel = commandButton("cmdCancel", "&Cancel", client, ButtonLeft, 1440);
    m_print = commandButton("cmdPrint", "&Print", client, ButtonLeft, 2160);
    m_export = commandButton("cmdExport", "&Export...", client, ButtonLeft, 2640);
    m_exit = commandButton("cmdExit", "E&xit", client, ButtonLeft, 3360);
    connect(m_browse, &QPushButton::clicked, this, &frmMarkets::cmdBrowse_Click);
    connect(m_scanButton, &QPushButton::clicked, this, &frmMarkets::cmdScan_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmMarkets::cmdCancel_Click);
    connect(m_print, &QPushButton::clicked, this, &frmMarkets::cmdPrint_Click);
    connect(m_export, &QPushButton::clicked, this, &frmMarkets::cmdExport_Click);
    connect(m_exit, &QPushButton::clicked, this, &frmMarkets::cmdExit_Click);
}

std::string frmMarkets::folder() const
{
    return m_folder->text().trimmed().toStdString();
}

void frmMarkets::setFolder(const std::string& folder)
{
    m_folder->setText(QString::fromStdString(folder));
}

// Returns the texts with rows as now sorted on screen but columns in the model's order, so the
// reason comes last here although the table shows it beside the quotes.
std::vector<std::vector<std::string>> frmMarkets::shownFields() const
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        std::vector<std::string> fields;
        for (int c = 0; c < m_proxy->columnCount(); ++c)
            fields.push_back(m_proxy->index(r, c).data().toString().toStdString());
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::vector<std::string> frmMarkets::summaryLines() const
{
    if (m_scan.Files == 0)
        return {};
    return marketSummaryLines(m_scan);
}

void frmMarkets::Form_Activate()
{
    trapped([this] { drawChart(); });
}

// Redraws the whole picture from m_scan; with an empty scan this leaves the bare frame. Callers
// must set m_scan first.
void frmMarkets::drawChart()
{
    DrawMarketsPanel(*m_pic1, m_scan);
    m_pic1->update();
}

bool frmMarkets::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex current = m_table->currentIndex();
            if (current.isValid())
                trapped([&] { openRow(current.row()); });
            // Enter is consumed even when no row is current; passed on, it could press a default
            // button of the dialog.
            return true;
        }
    }
    return ActivatingDialog::eventFilter(watched, event);
}

// Takes a row number as shown, from a double-click or Enter, and does nothing during a run, while
// rows are still being inserted.
void frmMarkets::openRow(int shownRow)
{
    if (running())
        return;
    const QModelIndex shown = m_proxy->index(shownRow, 0);
    if (!shown.isValid())
        return;
    // The shown position follows the sort, so it is mapped to the model's own row first; used
    // directly, it would open another file once a header had been clicked.
    const MarketRow& row = m_model->row(m_proxy->mapToSource(shown).row());
    // A file the scan could not read (or too short to be loaded) is not opened: its row says why.
    if (!row.Problem.empty() && row.Quotes < MinQuotes) {
        ShowMessages(WarningMessage(row.File + ": " + row.Problem));
        return;
    }
    // The file is loaded from its own folder, which the File Open chooser lists from then on.
    m_state.DataPath = folderOf(row, m_scannedFolder);
    m_opened = true;
    OpenQuoteFile(m_state, std::filesystem::path(row.Path).filename().string());
    // The window closes only if a quote file name is set after the attempt; otherwise it stays so
    // that another row can be picked.
    if (!m_state.QuoteFileName.empty())
        accept();
}

void frmMarkets::cmdBrowse_Click()
{
    trapped([this] {
        const std::string chosen = GetFolderName("Scan Markets", folder());
        if (!chosen.empty())
            setFolder(chosen);
    });
}

// Checks the folder and its files before touching the window, so an early return leaves the
// previous results on show.
void frmMarkets::cmdScan_Click()
{
    trapped([this] {
        if (running())
            return;
        const std::string chosenFolder = folder();
        if (chosenFolder.empty()) {
            ShowMessages(WarningMessage("Please choose a folder of quote files."));
            return;
        }
        Reported<std::vector<std::string>> files = marketFiles(chosenFolder);
        ShowMessages(files.Told);
        if (files.Value.empty()) {
            // The general warning appears only if marketFiles gave no message of its own, which
            // avoids two messages for one cause.
            if (files.Told.empty())
                ShowMessages(WarningMessage("Cannot find daily quote text files."));
            return;
        }
        MarketSettings chosen;
        chosen.WholeFile = m_wholeFiles->isChecked();
        chosen.MovingAverageLength = movingAverageLength(m_state);
        chosen.CurrencyFormat = m_state.CurrencyFormat;

        m_runPaths = std::move(files.Value);
        // Kept apart from m_scannedFolder, which belongs to the results in m_scan and is set from
        // this when the run finishes.
        m_runFolder = chosenFolder;
        // The run's number travels with each of its rows, so that rowArrived can tell a late row
        // of an earlier run from one of this run.
        const unsigned run = ++m_run;
        m_model->clear();
        // Column -1 returns the proxy to the model's order. Without it, a header clicked after the
        // last run would still sort the rows of this one.
        m_proxy->sort(-1);
        m_table->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
        // Emptied before drawChart and setRunning, which both read it: the chart loses its bars,
        // and setRunning is told that there is no result.
        m_scan = {};
        m_summary->clear();
        drawChart();
        m_progress->setRange(0, static_cast<int>(m_runPaths.size()));
        m_progress->setValue(0);
        m_status->setText(
            QString::fromStdString("Scanning " + std::to_string(m_runPaths.size()) + " files..."));
        setRunning(true);
        // Each finished row is handed to the window's thread, which fills it into the table;
        // the window waits for the run before it goes, so `this` outlives every call.
        auto rowDone = [this, run](std::size_t fileIndex, const MarketRow& row) {
            // The row is captured by value because the queued call runs later, when the reference
            // given to rowDone may no longer be valid.
            QMetaObject::invokeMethod(
                this, [this, run, fileIndex, row] { rowArrived(run, fileIndex, row); },
                Qt::QueuedConnection);
        };
        // The job gets its own copies of the runner, the paths and the settings, so it doesn't
        // read window members that may change during the run.
        m_job.start([runner = m_runner, paths = m_runPaths, chosen,
                     rowDone](std::atomic<int>* done, const std::atomic<bool>* cancel) {
            MarketsRun result;
            try {
                result.Scan = runner(paths, chosen, done, cancel, rowDone);
            } catch (const std::exception& failure) {
                // A failure becomes an ordinary result with no rows, and its text travels in Told
                // for runFinished to show on the window's thread. Files keeps the number of paths,
                // since 0 would stand for no scan.
                result.Scan = {};
                result.Scan.Files = static_cast<int>(paths.size());
                result.Told.add(ErrorDescription(failure));
            }
            return result;
        });
    });
}

void frmMarkets::rowArrived(unsigned run, std::size_t fileIndex, const MarketRow& row)
{
    // A row still queued from run 1 after run 2 has begun is dropped here. So is one that comes
    // after the run's end, when the table is sorted by strength and a file index no longer gives a
    // place in it.
    if (run != m_run || !running())
        return;
    m_model->addRow(fileIndex, row);
    // Columns are measured at the first row, so that they are readable during the run, and again
    // by sortByStrength at its end, rather than at each row.
    if (m_model->rowCount() == 1)
        fitColumns();
}

void frmMarkets::fitColumns()
{
    m_table->resizeColumnsToContents();
    // A long reason is cut to a third of the table; its tooltip holds it whole.
    const int note = m_model->columnCount() - 1;
    m_table->setColumnWidth(note, std::min(m_table->columnWidth(note), m_table->width() / 3));
}

// Replaces the rows filled in during the run with the scan's own rows in order of strength, and
// drops any header sort chosen meanwhile, which would hide that order.
void frmMarkets::sortByStrength()
{
    m_model->setRows(sortedByStrength(m_scan.Rows));
    m_proxy->sort(-1);
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
    fitColumns();
}

void frmMarkets::runFinished(MarketsRun finished)
{
    trapped([&] {
        // Stored first, because the table, the summary, setRunning and the chart below all read
        // m_scan.
        m_scan = std::move(finished.Scan);
        m_scannedFolder = m_runFolder;
        m_runPaths.clear();
        sortByStrength();
        m_summary->setPlainText(joinedLines(summaryLines()));
        const int done = static_cast<int>(m_scan.Rows.size());
        m_progress->setValue(std::min(done, m_progress->maximum()));
        // A run of 40 files cancelled after 12 reads "12 of 40", from the rows held and Files.
        m_status->setText(QString::fromStdString(
            m_scan.Complete ? std::to_string(done) + " files scanned."
                            : "Cancelled: the table is incomplete, " + std::to_string(done) +
                                  " of " + std::to_string(m_scan.Files) + " files were scanned."));
        setRunning(false);
        drawChart();
        // Messages come last, once the controls and the chart already show the finished state.
        ShowMessages(finished.Told);
    });
}

void frmMarkets::setRunning(bool running)
{
    // Whether there is a result is read from m_scan.Files at the time of the call, so m_scan must
    // be cleared or filled beforehand.
    enableForRun(running, m_scan.Files > 0, {m_folder, m_browse, m_wholeFiles, m_scanButton},
                 m_cancel, {m_print, m_export});
}

void frmMarkets::cmdCancel_Click()
{
    // Leaves the controls and table alone; the rows scanned so far are presented by runFinished.
    m_job.cancel();
}

// accept() and reject() both end here, so closing the window in either way first stops a run that
// is still going.
void frmMarkets::done(int result)
{
    if (running()) {
        m_job.stop();
        m_runPaths.clear();
        setRunning(false);
    }
    ActivatingDialog::done(result);
}

void frmMarkets::cmdPrint_Click()
{
    trapped([this] {
        if (m_scan.Files == 0)
            return;
        std::string folder = m_scannedFolder;
        // A path ending in "/" has an empty file name, so "/data/quotes/" is trimmed to yield
        // "quotes" for the printout's name. The size test keeps the root "/" whole.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const std::string leaf = std::filesystem::path(folder).filename().string();
        runPrintJob(printoutName(leaf, "markets"), m_state.DataPath,
                    [this](Surface& printer) { PrintMarkets(printer, m_scan, m_scannedFolder); });
    });
}

void frmMarkets::cmdExport_Click()
{
    trapped([this] {
        if (m_scan.Files == 0)
            return;
        // Proposes a file in the scanned folder, adding the slash only where needed:
        // "/data/quotes" gives "/data/quotes/markets.csv". An empty answer writes nothing.
        std::string proposed = m_scannedFolder;
        if (!proposed.empty() && proposed.back() != '/')
            proposed += '/';
        const std::string path = askDataFileName(m_scannedFolder, proposed + "markets.csv");
        if (path.empty())
            return;
        writeCsvFile(path, marketCsv(m_scan));
    });
}

void frmMarkets::cmdExit_Click()
{
    // Goes through done(), which stops a run in progress.
    reject();
}
