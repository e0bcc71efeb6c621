/*
 * Lets the user splice several contract files into one continuous quote series and see the rolls
 * before converting. The source list is the shared state: Add and Remove change it, redraw its
 * table and splice it again. A change of roll rule, day count or adjustment splices again too, so
 * the kept preview, the roll table and the summary label follow the choices. Convert passes the
 * file names, the destination and the same choices to ConvertContinuous, while Print writes out
 * the sources, the previewed rolls and the label's text.
 */
#include "convert/frmConvertContinuous.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>
#include <set>

#include "help/basHelp.h"
#include "help/frmHelp.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/qt/FileNames.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterSurface.h"
#include "platform/qt/Twips.h"

namespace {
// Positions and sizes are in twips, 1440 to the inch, and each frame's top is derived from the one
// above it. Changing one height therefore moves everything below it and the window's own height.
constexpr double ClientWidth = 10200;
constexpr double Margin = 120;
constexpr double FrameWidth = ClientWidth - 2 * Margin;
constexpr double ButtonWidth = 1215;
constexpr double ButtonHeight = 345;
constexpr double SourceFrameHeight = 2280;
// The source frame starts at 60, not 0, so 180 leaves a gap of 120 beneath it: it ends at 60 +
// 2280 = 2340 and the next frames start at 2460.
constexpr double ChoiceFramesTop = SourceFrameHeight + 180;
constexpr double ChoiceFramesHeight = 1380;
constexpr double ChoiceFrameWidth = (FrameWidth - Margin) / 2;
constexpr double RollFrameTop = ChoiceFramesTop + ChoiceFramesHeight + 120;
constexpr double RollFrameHeight = 2460;
constexpr double DestinationTop = RollFrameTop + RollFrameHeight + 120;
constexpr double ClientHeight = DestinationTop + 1140 + 120;
constexpr double RollTableHeight = 1200;
// The most trading days the fixed rule counts back: a contract's liquid months and more.
constexpr int MostRollDays = 250;

QString fileNameOnly(const std::string& path)
{
    return toQtFileName(std::filesystem::path(path).filename().string());
}

// Makes an empty, read-only table whose rows are selected whole; the parent owns it. The design
// font is set before the row height is measured, because the height comes from that font's
// metrics.
QTableWidget* table(const char* name, const QStringList& headings, QWidget* parent)
{
    auto* grid = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(headings);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFont(designFont());
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // Tab moves on to the next control rather than from cell to cell.
    grid->setTabKeyNavigation(false);
    return grid;
}

// The table takes ownership of the new item and deletes the one it replaces, so a refill may
// simply write over old cells. The row must already exist.
void setCell(QTableWidget* grid, int row, int column, const QString& text,
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    grid->setItem(row, column, item);
}

// Captions are read as UTF-8 because two of them hold a curly apostrophe. Option buttons with the
// same parent exclude one another, so the parent passed here decides which group a button belongs
// to.
QRadioButton* option(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QRadioButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Only a count of exactly 1 takes the singular: "1 roll", but "0 rolls" and "2 rolls".
std::string countText(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
} // namespace

// Creates the controls frame by frame, sets their starting values, and only then connects the
// signals. Values set earlier thus cannot start a refresh while the roll table or the summary
// label is still missing.
frmConvertContinuous::frmConvertContinuous(ProgramState& state, QWidget* parent)
    : frmConverterBase(state, "frmConvertContinuous", std::nullopt,
                       QStringLiteral("Contract Source Files"), ClientWidth, ClientHeight, parent)
{
    setWindowTitle(QStringLiteral("Data Conversion Utility - Continuous Contracts"));

    placeSourceFrame(Margin, 60, FrameWidth, SourceFrameHeight);
    QGroupBox* sources = sourceFrame();
    m_lstSources =
        table("lstSources", {"File", "First Date", "Last Date", "Records"}, sources);
    // Three margins are taken off: left of the list, between list and buttons, and right of the
    // buttons. That gives 9960 - 360 - 1215 = 8385, so the list ends at 8505 and the buttons start
    // at 8625.
    const double listWidth = FrameWidth - 3 * Margin - ButtonWidth;
    setGeometryTwips(m_lstSources, Margin, 300, listWidth, SourceFrameHeight - 300 - Margin);
    m_lstSources->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* add = new QPushButton(QStringLiteral("Add..."), sources);
    add->setObjectName(QStringLiteral("cmdAdd"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter pressed in
    // another control could then open the file dialog.
    add->setAutoDefault(false);
    setGeometryTwips(add, FrameWidth - Margin - ButtonWidth, 285, ButtonWidth, ButtonHeight);
    auto* remove = new QPushButton(QStringLiteral("Remove"), sources);
    remove->setObjectName(QStringLiteral("cmdRemove"));
    remove->setAutoDefault(false);
    setGeometryTwips(remove, FrameWidth - Margin - ButtonWidth, 285 + ButtonHeight + 90,
                     ButtonWidth, ButtonHeight);

    auto* rule = new QGroupBox(QStringLiteral("Roll Rule"), client());
    rule->setObjectName(QStringLiteral("Frame1"));
    setGeometryTwips(rule, Margin, ChoiceFramesTop, ChoiceFrameWidth, ChoiceFramesHeight);
    m_optRollDays = option("optRollDays", "Trading days before the last quote:", rule);
    setGeometryTwips(m_optRollDays, Margin, 300, 2940, 285);
    m_spnRollDays = new QSpinBox(rule);
    m_spnRollDays->setObjectName(QStringLiteral("spnRollDays"));
    // The range comes before the value: a spin box starts with a range of 0 to 99 and would cut a
    // larger value down to it.
    m_spnRollDays->setRange(0, MostRollDays);
    m_spnRollDays->setValue(DefaultRollDays);
    setGeometryTwips(m_spnRollDays, 3120, 285, 840, 315);
    m_optRollVolume = option("optRollVolume", "The later contract\u2019s volume is higher", rule);
    setGeometryTwips(m_optRollVolume, Margin, 660, ChoiceFrameWidth - 2 * Margin, 285);
    m_optRollInterest =
        option("optRollInterest", "The later contract\u2019s open interest is higher", rule);
    setGeometryTwips(m_optRollInterest, Margin, 990, ChoiceFrameWidth - 2 * Margin, 285);
    m_optRollDays->setChecked(true);

    auto* adjustment = new QGroupBox(QStringLiteral("Adjustment"), client());
    adjustment->setObjectName(QStringLiteral("Frame4"));
    setGeometryTwips(adjustment, Margin + ChoiceFrameWidth + Margin, ChoiceFramesTop,
                     ChoiceFrameWidth, ChoiceFramesHeight);
    m_optAdjustDifference = option("optAdjustDifference",
                                   "Back-adjusted by difference (keeps point moves)", adjustment);
    m_optAdjustRatio =
        option("optAdjustRatio", "Back-adjusted by ratio (keeps percentage moves)", adjustment);
    m_optAdjustNone = option("optAdjustNone", "None (raw splice)", adjustment);
    double top = 300;
    for (QRadioButton* button : {m_optAdjustDifference, m_optAdjustRatio, m_optAdjustNone}) {
        setGeometryTwips(button, Margin, top, ChoiceFrameWidth - 2 * Margin, 285);
        top += 360;
    }
    m_optAdjustDifference->setChecked(true);

    auto* rolls = new QGroupBox(QStringLiteral("Roll Days"), client());
    rolls->setObjectName(QStringLiteral("Frame5"));
    setGeometryTwips(rolls, Margin, RollFrameTop, FrameWidth, RollFrameHeight);
    m_grdRolls = table("grdRolls", {"Date", "From", "To", "Gap", "Rule"}, rolls);
    m_grdRolls->setSelectionMode(QAbstractItemView::NoSelection);
    setGeometryTwips(m_grdRolls, Margin, 300, FrameWidth - 2 * Margin, RollTableHeight);
    m_grdRolls->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grdRolls->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_lblSeries = new QLabel(rolls);
    m_lblSeries->setObjectName(QStringLiteral("lblSeries"));
    // Plain text keeps a file name containing characters such as "<" from being read as markup.
    m_lblSeries->setTextFormat(Qt::PlainText);
    m_lblSeries->setWordWrap(true);
    m_lblSeries->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for a refusal naming two files by their full names.
    setGeometryTwips(m_lblSeries, Margin, 300 + RollTableHeight + 60, FrameWidth - 2 * Margin,
                     RollFrameHeight - RollTableHeight - 360 - Margin);

    placeDestinationFrame(Margin, DestinationTop, FrameWidth);

    connect(add, &QPushButton::clicked, this, &frmConvertContinuous::cmdAdd_Click);
    connect(remove, &QPushButton::clicked, this, &frmConvertContinuous::cmdRemove_Click);
    // Switching from one option to another emits toggled twice, once for the button going off and
    // once for the one going on. Acting only on the latter splices once per change, when the new
    // choice is already in place.
    for (QRadioButton* button : {m_optRollDays, m_optRollVolume, m_optRollInterest,
                                 m_optAdjustDifference, m_optAdjustRatio, m_optAdjustNone})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RunTrapped([this] { refreshPreview(); });
        });
    connect(m_spnRollDays, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this] { RunTrapped([this] { refreshPreview(); }); });

    // The first refresh runs here because nothing was connected while the starting values were
    // set.
    RunTrapped([this] {
        centreOnScreen();
        refreshPreview();
    });
}

// Gathers the choices afresh from the controls at each call, so preview, print and Convert read
// them the same way. Of the common options only the record limit and the number format are carried
// over.
ContinuousOptions frmConvertContinuous::continuousOptions() const
{
    const ConvertOptions common = convertOptions();
    ContinuousOptions options;
    options.KeepLatestQuotes = common.KeepLatestQuotes;
    options.CurrencyFormat = common.CurrencyFormat;
    options.Roll.Days = m_spnRollDays->value();
    // Fixed days is what remains when neither other button is checked, and difference plays the
    // same part for the adjustment below. The day count is filled in whatever the rule.
    options.Roll.Rule = m_optRollVolume->isChecked()     ? RollRule::Volume
                        : m_optRollInterest->isChecked() ? RollRule::OpenInterest
                                                         : RollRule::FixedDays;
    options.Adjust = m_optAdjustRatio->isChecked()  ? Adjustment::Ratio
                     : m_optAdjustNone->isChecked() ? Adjustment::None
                                                    : Adjustment::Difference;
    return options;
}

// The names come in the order of the source list, which is also the order of the table's rows.
std::vector<std::string> frmConvertContinuous::sourceFiles() const
{
    std::vector<std::string> files;
    for (const ContinuousSource& source : m_sources)
        files.push_back(source.FileName);
    return files;
}

// Adds a file only when ReadContinuousSource gives a source; otherwise the list, its table and the
// preview stay as they were. The list is ordered before it is shown, because Remove takes a table
// row as an index into it.
void frmConvertContinuous::addSource(const std::string& fileName)
{
    std::optional<ContinuousSource> source =
        Shown(ReadContinuousSource(fileName, m_state.CurrencyFormat));
    if (!source)
        return;
    m_sources.push_back(std::move(*source));
    OrderByLastDate(m_sources);
    showSources();
    refreshPreview();
}

void frmConvertContinuous::cmdAdd_Click()
{
    RunTrapped([this] {
        const FileFilters filters = {{"Text Files (*.txt)", "*.txt"},
                                     {"All Files (*.*)", "*.*"}};
        const std::string chosen =
            GetOpenFileName("Add Contract File", m_state.DataPath, "*.txt", filters);
        if (!chosen.empty())
            addSource(chosen);
    });
}

// Removes the selected rows, or the current row when none is selected. With neither, the list
// stays the same and is merely shown again.
void frmConvertContinuous::cmdRemove_Click()
{
    RunTrapped([this] {
        // Highest row first, so that an erase never shifts a row still to be removed. With rows 1
        // and 3 chosen, 3 goes first and 1 is still in place; the other way round, erasing 1 would
        // move the old row 4 to index 3.
        std::set<int, std::greater<>> rows;
        for (const QModelIndex& index : m_lstSources->selectionModel()->selectedRows())
            rows.insert(index.row());
        if (rows.empty() && m_lstSources->currentRow() >= 0)
            rows.insert(m_lstSources->currentRow());
        for (const int row : rows)
            if (row < static_cast<int>(m_sources.size()))
                m_sources.erase(m_sources.begin() + row);
        showSources();
        refreshPreview();
    });
}

// Makes the table match the list row for row. The selection is cleared first, since after a change
// the same row numbers may stand for other files.
void frmConvertContinuous::showSources()
{
    m_lstSources->clearSelection();
    m_lstSources->setRowCount(static_cast<int>(m_sources.size()));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int row = 0; row < static_cast<int>(m_sources.size()); ++row) {
        const ContinuousSource& source = m_sources[static_cast<std::size_t>(row)];
        setCell(m_lstSources, row, 0, fileNameOnly(source.FileName));
        // The cell shows only the name, so the full path in the tooltip tells apart files of one
        // name from different folders. The cell must be set first, as item() gives null for an
        // empty one.
        m_lstSources->item(row, 0)->setToolTip(toQtFileName(source.FileName));
        setCell(m_lstSources, row, 1, QString::fromStdString(source.FirstDate));
        setCell(m_lstSources, row, 2, QString::fromStdString(source.LastDate));
        setCell(m_lstSources, row, 3, QString::number(source.Records), right);
    }
    m_lstSources->resizeColumnsToContents();
    m_lstSources->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Splices the current sources with the current choices and shows the outcome in one of three ways:
// nothing for an empty list, the reasons for a refusal, or the rolls with a summary. Nothing is
// written to the destination.
void frmConvertContinuous::refreshPreview()
{
    // The old result goes before anything can return early, so a refusal or an emptied list leaves
    // no earlier series for Print to pick up.
    m_preview.reset();
    m_grdRolls->setRowCount(0);
    if (m_sources.empty()) {
        m_lblSeries->clear();
        return;
    }
    const ContinuousOptions options = continuousOptions();
    const Reported<std::optional<ContinuousSeries>> spliced =
        SpliceContinuous(m_sources, options);
    if (!spliced.Value) {
        // The refusal Convert would show, in the window rather than a box.
        std::string why;
        // Joins the messages with a line break between them, none before the first or after the
        // last.
        for (const Message& message : spliced.Told)
            why += (why.empty() ? "" : "\r\n") + message.Text;
        m_lblSeries->setText(displayText(why));
        return;
    }
    m_preview = *spliced.Value;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_grdRolls->setRowCount(static_cast<int>(m_preview->Rolls.size()));
    for (int row = 0; row < static_cast<int>(m_preview->Rolls.size()); ++row) {
        const RollRow& roll = m_preview->Rolls[static_cast<std::size_t>(row)];
        setCell(m_grdRolls, row, 0, QString::fromStdString(roll.Date));
        setCell(m_grdRolls, row, 1, toQtFileName(roll.From));
        setCell(m_grdRolls, row, 2, toQtFileName(roll.To));
        // The gap is written in the number format the series was spliced with, taken from the same
        // options.
        setCell(m_grdRolls, row, 3,
                QString::fromStdString(formatNumber(roll.Gap, options.CurrencyFormat)), right);
        setCell(m_grdRolls, row, 4,
                QString::fromStdString(rollDecisionText(roll.DecidedBy, options.Roll)));
    }
    m_grdRolls->resizeColumnsToContents();
    m_grdRolls->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grdRolls->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    const std::vector<QuoteRecord>& quotes = m_preview->Quotes;
    // Builds a line such as "620 quotes from A to B, 3 rolls; the latest 500 are written", where A
    // and B are the first and last dates. The dates are left out for an empty series, which has no
    // front or back to read.
    std::string series = countText(quotes.size(), "quote", "quotes");
    if (!quotes.empty())
        series += " from " + quotes.front().Date + " to " + quotes.back().Date;
    series += ", " + countText(m_preview->Rolls.size(), "roll", "rolls");
    // The note needs more than MaxQuotes quotes: with a limit of 500, a series of exactly 500 is
    // written whole and gets none.
    if (options.KeepLatestQuotes && quotes.size() > static_cast<std::size_t>(MaxQuotes))
        series += "; the latest " + std::to_string(MaxQuotes) + " are written";
    m_lblSeries->setText(QString::fromStdString(series));
}

// Hands over file names rather than the previewed series, so what is written does not come from
// m_preview. An empty source list is passed on as well, and whatever ConvertContinuous tells is
// shown whether it succeeded or not.
void frmConvertContinuous::cmdConvert_Click()
{
    RunTrapped([this] {
        const std::string dest = destFileText();
        const Reported<std::optional<ContinuousSeries>> converted =
            ConvertContinuous(sourceFiles(), dest, continuousOptions());
        ShowMessages(converted.Told);
        // The names change only after a success, so a failed run keeps those of the last good one.
        // The source recorded is the last in the list, and the empty test guards back(), which is
        // undefined on an empty vector.
        if (converted.Value) {
            m_names.DestFileName = dest;
            m_names.SourceFileName = m_sources.empty() ? std::string() : m_sources.back().FileName;
        }
    });
}

// Gives one line per source, an empty line, the roll table with another empty line if there is a
// preview, and finally the label's text. After a refusal the table is missing and that last entry
// holds the reasons.
std::vector<std::string> frmConvertContinuous::printedLines() const
{
    std::vector<std::string> lines;
    for (const ContinuousSource& source : m_sources)
        lines.push_back(std::filesystem::path(source.FileName).filename().string() + "  " +
                        source.FirstDate + "  " + source.LastDate + "  " +
                        std::to_string(source.Records));
    lines.emplace_back();
    if (m_preview) {
        // The roll and adjustment choices read here are those the preview was spliced with,
        // because changing any of them refreshes it.
        for (const std::string& line : rollTableLines(*m_preview, continuousOptions()))
            lines.push_back(line);
        lines.emplace_back();
    }
    lines.push_back(m_lblSeries->text().toStdString());
    return lines;
}

// Prints the window's content through the routine that prints source previews, with the
// destination as heading. An empty destination, or one still containing "*", gives way to
// "Continuous contract". Failures are caught here rather than by RunTrapped and shown in a plain
// box with an empty title.
void frmConvertContinuous::mnuFilePrint_Click()
{
    try {
        // The destination names the printout once it is a real name.
        const std::string dest = destFileText();
        const bool named = !dest.empty() && dest.find('*') == std::string::npos;
        const PrintOutput output(printoutName(named ? dest : std::string(), "roll days"),
                                 m_state.DataPath);
        // Without a printer there is nothing to do, and the method ends without a message.
        if (output.printer() == nullptr)
            return;
        const BusyPointer busy;
        PrinterSurface printer(*output.printer());
        std::string text;
        // Each line ends in CR LF, the form LoadSourcePreview gives its preview text.
        for (const std::string& line : printedLines())
            text += line + "\r\n";
        PrintSourcePreview(printer, named ? dest : "Continuous contract", text);
    } catch (const std::exception& failure) {
        // The pointer is back to normal before the box shows.
        MsgBox(failure.what(), Buttons::OK, Icon::None, "");
    }
}

void frmConvertContinuous::mnuHelp_Click()
{
    RunTrapped([this] {
        // The viewer is run with exec(), so it is modal and this call returns once it is closed.
        ShowHelpDocument(m_state, this, ConvertCustomDocument,
                         [](QDialog& viewer) { return viewer.exec(); });
    });
}
