/*
 * Shows a cycle scan as a chart, a summary, a regime text and a list of peaks to tick, and hands
 * the ticked peaks back to the code that opened the window. m_scan and m_regime hold what is
 * shown; the working range's results are kept beside them, so the whole-file box can switch back
 * without scanning again. showScan refills the labels, the list and the state of Use from these
 * members, while the chart is drawn on activation and after a switch. Rows and peaks share one
 * index, so showScan must follow a new scan before ticks are read.
 */
#include "charts/frmScan.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "analysis/basAnalysis.h"
#include "charts/basScanChart.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/Twips.h"

namespace {
// The client area, in twips: the chart across the top, the summary, the whole-file box and the
// regime below it, then the list and the commands.
constexpr double ClientWidth = 10200;
constexpr double ClientHeight = 10320;
// The regime text above ends at 5370 + 1920 = 7290, which leaves a gap of 30 twips.
constexpr double ListTop = 7320;

constexpr const char* NoRangeInFileNote =
    " The working range is no longer one run of the file's records, so the shifts cannot be "
    "given for it: Use is off while the whole file is scanned.";

QFont windowFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QPushButton* commandButton(const char* name, const char* caption, QWidget* parent, double top)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
    // it.
    button->setAutoDefault(false);
    setGeometryTwips(button, 8880, top, 1200, 390);
    return button;
}

// The line break goes before a line, and only once there is text, so "a" and "b" are joined by one
// break with none at the end. Empty lines at the start therefore vanish.
std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Quotes is counted from 1 here: NumQuotes 3 takes elements 1, 2 and 3 and skips element 0. The
// clamp turns a negative count into 0 and limits a large one to MaxQuotes.
std::vector<double> workingRangeCloses(const ProgramState& state)
{
    const int n = std::clamp(state.NumQuotes, 0, MaxQuotes);
    return closesOf(
        std::span<const QuoteRecord>(state.Quotes).subspan(1, static_cast<std::size_t>(n)));
}
} // namespace

// Members are initialised in the order the class declares them, so the range copies are taken from
// m_scan and m_regime after these are filled; the parameter scan has been moved from by then.
frmScan::frmScan(ProgramState& state, CycleScan scan, QWidget* parent)
    : ActivatingDialog(parent), m_state(state), m_scan(std::move(scan)),
      m_regime(checkRegime(workingRangeCloses(state))), m_rangeScan(m_scan), m_rangeRegime(m_regime)
{
    setObjectName(QStringLiteral("frmScan"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    buildControls();
    trapped([this] {
        setWindowTitle(QString::fromStdString("ONX Cycle Scan - [" + m_state.QuoteFileName + "]"));
        adjustSize();
        CenterForm(this);
    });
}

void frmScan::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("frmScanClient"));
    setFixedSizeTwips(client, ClientWidth, ClientHeight);
    layout()->addWidget(client);

    m_pic1 = new PictureBox(palette().color(QPalette::Base), client);
    m_pic1->setObjectName(QStringLiteral("Pic1"));
    setGeometryTwips(m_pic1, 120, 120, 9960, 4320);

    m_summary = new QLabel(client);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setFont(windowFont(8.25));
    setGeometryTwips(m_summary, 120, 4470, 9960, 540);

    m_wholeFile = new QCheckBox(
        QString::fromStdString("Use the whole file (" +
                               std::to_string(m_state.LoadedFrom.FileQuotes) + " quotes)"),
        client);
    m_wholeFile->setObjectName(QStringLiteral("chkWholeFile"));
    m_wholeFile->setFont(windowFont(8.25));
    m_wholeFile->setChecked(false);
    // Only a file the quotes were read from can be read again.
    m_wholeFile->setEnabled(m_state.LoadedFrom.FileQuotes > 0 && !m_state.QuoteFileName.empty());
    setGeometryTwips(m_wholeFile, 120, 5040, 9960, 300);
    // setChecked does not emit clicked, unlike toggled, so the handler can untick the box itself
    // without being called again.
    connect(m_wholeFile, &QCheckBox::clicked, this, &frmScan::chkWholeFile_Click);

    m_regimeLines = new QLabel(client);
    m_regimeLines->setObjectName(QStringLiteral("lblRegime"));
    m_regimeLines->setTextFormat(Qt::PlainText);
    m_regimeLines->setWordWrap(true);
    m_regimeLines->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_regimeLines->setFont(windowFont(8.25));
    setGeometryTwips(m_regimeLines, 120, 5370, 9960, 1920);

    m_list = new QTreeWidget(client);
    m_list->setObjectName(QStringLiteral("lstPeaks"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnCount(ScanListColumns);
    QStringList headings;
    for (const std::string& heading : scanListHeadings())
        headings << QString::fromStdString(heading);
    m_list->setHeaderLabels(headings);
    m_list->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_list->header()->setStretchLastSection(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont listFont(QStringLiteral("Courier New"));
    listFont.setStyleHint(QFont::Monospace);
    listFont.setPointSizeF(8.25);
    m_list->setFont(listFont);
    m_list->header()->setFont(windowFont(8.25, true));
    setGeometryTwips(m_list, 120, ListTop, 8640, 2880);
    // The columns share the list's width; the verdict takes what is left.
    const double shares[ScanListColumns - 1] = {0.14, 0.17, 0.13, 0.14, 0.19};
    // The five shares add up to 0.77, so about 23 percent of the width is left for the stretched
    // last column.
    for (int column = 0; column < ScanListColumns - 1; ++column)
        m_list->setColumnWidth(column, static_cast<int>(m_list->width() * shares[column]));

    m_use = commandButton("cmdUse", "&Use", client, ListTop);
    m_print = commandButton("cmdPrint", "&Print", client, ListTop + 510);
    m_exit = commandButton("cmdExit", "E&xit", client, ListTop + 1020);
    connect(m_use, &QPushButton::clicked, this, &frmScan::cmdUse_Click);
    connect(m_print, &QPushButton::clicked, this, &frmScan::cmdPrint_Click);
    connect(m_exit, &QPushButton::clicked, this, &frmScan::cmdExit_Click);
    // Comes last because it writes to the labels, the list and the Use button, which must all
    // exist by now.
    showScan();
}

// Clearing the list drops the user's ticks as well; each refill starts again from the scan's own
// Significant marks.
void frmScan::fillList()
{
    m_list->clear();
    const std::size_t listed =
        std::min(m_scan.Peaks.size(), static_cast<std::size_t>(ScanListedPeaks));
    for (std::size_t k = 0; k < listed; ++k) {
        const ScanPeak& peak = m_scan.Peaks[k];
        auto* item = new QTreeWidgetItem(m_list);
        const auto fields = scanListFields(peak);
        for (int column = 0; column < ScanListColumns; ++column) {
            item->setText(column, QString::fromStdString(fields[static_cast<std::size_t>(column)]));
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once a check state is set, so unticked rows need theirs
        // set too.
        item->setCheckState(0, peak.Significant ? Qt::Checked : Qt::Unchecked);
        if (peak.Significant)
            item->setForeground(ScanListColumns - 1, QColor(255, 0, 0));
    }
}

void frmScan::showScan()
{
    std::string summary = scanSummary(m_scan);
    if (!m_scan.Message.empty())
        summary += " " + m_scan.Message;
    if (!m_useAllowed)
        summary += NoRangeInFileNote;
    m_summary->setText(QString::fromStdString(summary));
    m_regimeLines->setText(QString::fromStdString(joinedLines(regimeLines(m_regime))));
    fillList();
    m_use->setEnabled(m_useAllowed);
}

// The scope is opened outside the try block, so it still holds while the error box is open. Only
// std::exception and types derived from it are caught.
template <class Body> void frmScan::trapped(Body body)
{
    const HandlerScope scope(*this);
    try {
        body();
    } catch (const std::exception& failure) {
        ShowErrorDescription(failure);
    }
}

// Gives one flag for each listed row, not for each peak: a scan of 14 peaks with ten listed gives
// ten flags.
std::vector<bool> frmScan::pickedFlags() const
{
    std::vector<bool> flags;
    for (int k = 0; k < m_list->topLevelItemCount(); ++k)
        flags.push_back(m_list->topLevelItem(k)->checkState(0) == Qt::Checked);
    return flags;
}

// Reads m_scan.Peaks by row number. This fits because fillList adds rows in peak order from the
// first and never more than there are peaks.
std::vector<ScanPeak> frmScan::pickedPeaks() const
{
    std::vector<ScanPeak> picked;
    const std::vector<bool> flags = pickedFlags();
    for (std::size_t k = 0; k < flags.size(); ++k)
        if (flags[k])
            picked.push_back(m_scan.Peaks[k]);
    return picked;
}

void frmScan::Form_Activate()
{
    trapped([this] {
        DrawScanPanel(*m_pic1, m_scan);
        m_pic1->update();
    });
}

void frmScan::cmdUse_Click()
{
    trapped([this] {
        if (!m_useAllowed)
            return;
        const std::vector<ScanPeak> picked = pickedPeaks();
        if (picked.empty()) {
            ShowMessages(WarningMessage(ScanNoPickMessage));
            return;
        }
        // The result is stored before accept ends the dialog, since the caller reads used and
        // usedPeaks once the modal window has closed.
        m_usedPeaks = picked;
        m_used = true;
        accept();
    });
}

void frmScan::cmdPrint_Click()
{
    trapped([this] {
        const std::vector<bool> flags = pickedFlags();
        runPrintJob([&](Surface& printer) {
            PrintScan(printer, m_scan, flags, m_state.QuoteFileName, regimeLines(m_regime));
        });
    });
}

void frmScan::cmdExit_Click()
{
    reject();
}

void frmScan::chkWholeFile_Click()
{
    trapped([this] {
        if (!m_wholeFile->isChecked()) {
            m_scan = m_rangeScan;
            m_regime = m_rangeRegime;
            m_useAllowed = true;
        } else {
            // Declared outside the busy-pointer block: its messages are shown after the pointer is
            // restored, and it must live that long.
            Reported<QuoteHistory> read;
            {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // The destructor puts the pointer back on each way out of the block, also when
                // reading or scanning throws.
                struct RestoreCursor {
                    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
                } restore;
                read = ReadQuoteHistory(m_state.DataPath + m_state.QuoteFileName,
                                        m_state.CurrencyFormat);
                if (!read.Value.Quotes.empty()) {
                    const std::vector<double> closes = closesOf(read.Value.Quotes);
                    CycleScan scan = scanCloses(closes, movingAverageLength(m_state));
                    // The origin is moved on the local scan, before it replaces the one on show.
                    // With no start found the shifts do not fit the working range, and Use is
                    // switched off below.
                    const std::optional<int> start = workingRangeStart(read.Value.Quotes, m_state);
                    if (start)
                        moveScanOrigin(scan, *start);
                    m_scan = std::move(scan);
                    m_regime = checkRegime(closes);
                    m_useAllowed = start.has_value();
                }
            }
            if (read.Value.Quotes.empty()) {
                // The file could not be read again: the working range stays shown.
                m_wholeFile->setChecked(false);
                ShowMessages(read.Told);
                return;
            }
            ShowMessages(read.Told);
        }
        showScan();
        DrawScanPanel(*m_pic1, m_scan);
        m_pic1->update();
    });
}
