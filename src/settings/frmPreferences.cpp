/*
 * Edits the program settings and the working range of quotes in one dialog. The constructor builds
 * the menu first, because that step creates the layout to which the controls are added, and fills
 * the fields from the program state last. Texts pass between the Qt fields and the std::string
 * state through the small helpers at the top. For the range, both dates and the count are gathered
 * into a QuoteRangeFields, adjusted together with the state and written back. The slots run their
 * work inside RunTrapped.
 */
#include "settings/frmPreferences.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QVBoxLayout>
#include <exception>
#include <string>
#include <vector>

#include "model/basProfiles.h"
#include "platform/Dialogs.h"
#include "platform/qt/FileNames.h"
#include "platform/qt/Forms.h"
#include "platform/qt/Twips.h"
#include "settings/QuoteRange.h"

namespace {
// The client area in twips; the four groups stand one under the other, 4815 wide at left 120.
constexpr double ClientWidth = 5175;
// The last group ends at 3720 + 1455 = 5175, which leaves 285 twips below it.
constexpr double ClientHeight = 5460;
constexpr double GroupLeft = 120;
constexpr double GroupWidth = 4815;

// Every label stands to the left of its field, at the field's height.
constexpr double LabelLeft = 240;
// Labels end at 240 + 2040 = 2280, which is 120 short of the fields at 2400.
constexpr double LabelWidth = 2040;

const QColor FieldColor(255, 255, 0);

// These lists only offer choices. The fields are editable, so the state can hold a text that is in
// none of them, and such a text is still shown.
const char* const ChartTypes[] = {"Daily Bar Chart", "Candlestick Chart", "Line Chart"};
const char* const DataSources[] = {"Close Only", "High-Low Average", "OHLC Average"};
const char* const MovingAverageIndexes[] = {"0", "1", "3", "5", "7", "9"};
const char* const CurrencyFormats[] = {"####0", "####0.0", "####0.00", "####0.000", "####0.0000"};

void paintYellow(QWidget* field)
{
    // Base is the palette role behind the text of edit fields and item views. The palette is
    // copied, changed and set again because palette() gives read-only access.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, FieldColor);
    field->setPalette(palette);
}

// Fields are placed relative to their group, not to the window: the start date field at 240 in
// Frame4, whose top is 3720, lies 3960 below the top of the client area.
QGroupBox* group(const char* name, const char* caption, double top, double height, QWidget* parent)
{
    auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
    frame->setObjectName(QString::fromLatin1(name));
    setGeometryTwips(frame, GroupLeft, top, GroupWidth, height);
    return frame;
}

void label(const char* name, const char* caption, double top, double height, QWidget* frame)
{
    auto* text = new QLabel(QString::fromLatin1(caption), frame);
    text->setObjectName(QString::fromLatin1(name));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setGeometryTwips(text, LabelLeft, top, LabelWidth, height);
}

QLineEdit* textBox(const char* name, double left, double top, double width, double height,
                   QWidget* frame)
{
    auto* box = new QLineEdit(frame);
    box->setObjectName(QString::fromLatin1(name));
    paintYellow(box);
    setGeometryTwips(box, left, top, width, height);
    return box;
}

// A combo box with an edit field above its list. Typed text is neither completed from the list
// nor added to it: it stays exactly as typed.
QComboBox* comboBox(const char* name, double left, double top, double width, double height,
                    QWidget* frame)
{
    auto* box = new QComboBox(frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Must come after setEditable(true), which creates the edit field together with its default
    // completer; this call takes that completer away again.
    box->setCompleter(nullptr);
    box->setMaxVisibleItems(8);
    paintYellow(box);
    // The drop-down list is a widget of its own with its own palette, so it is coloured
    // separately.
    paintYellow(box->view());
    setGeometryTwips(box, left, top, width, height);
    return box;
}

// The array is taken by reference so that its length is deduced. Adding the first entry to an
// empty combo box also selects it and puts it in the edit field, so setText has to follow fill,
// never precede it.
template <std::size_t N> void fill(QComboBox* box, const char* const (&entries)[N])
{
    box->clear();
    for (const char* entry : entries)
        box->addItem(QString::fromLatin1(entry));
}

void fill(QComboBox* box, const std::vector<std::string>& entries)
{
    box->clear();
    for (const std::string& entry : entries)
        box->addItem(QString::fromStdString(entry));
}

std::string text(const QComboBox* box)
{
    return box->currentText().toStdString();
}

void setText(QComboBox* box, const std::string& value)
{
    // Changes the edit field alone and leaves the selected list entry as it was. The entry and the
    // text can therefore differ, which is why values are read with currentText and not by index.
    box->setEditText(QString::fromStdString(value));
}
} // namespace

frmPreferences::frmPreferences(ProgramState& state, QWidget* parent)
    : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("ONX - Program Preferences"));
    buildMenu();
    buildControls();
    Form_Load();
}

void frmPreferences::buildMenu()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("frmPreferencesMenuBar"));
    auto* file = new QMenu(QStringLiteral("&File"), bar);
    file->setObjectName(QStringLiteral("mnuFile"));
    file->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    bar->addMenu(file);

    auto* save = new QAction(QStringLiteral("&Save Settings"), this);
    save->setObjectName(QStringLiteral("mnuFileSave"));
    file->addAction(save);
    auto* restore = new QAction(QStringLiteral("&Restore Defaults"), this);
    restore->setObjectName(QStringLiteral("mnuFileRestore"));
    file->addAction(restore);
    file->addSeparator();
    auto* exit = new QAction(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    file->addAction(exit);

    connect(save, &QAction::triggered, this, &frmPreferences::mnuFileSave_Click);
    connect(restore, &QAction::triggered, this, &frmPreferences::mnuFileRestore_Click);
    connect(exit, &QAction::triggered, this, &frmPreferences::mnuFileExit_Click);

    // Installs itself as the window's layout; buildControls fetches it with layout() and would
    // find none if it ran first.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
    // The window keeps its designed size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmPreferences::buildControls()
{
    // The groups stand in this inner widget, so their positions count from below the menu bar
    // whatever height the bar has.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("frmPreferencesClient"));
    setFixedSizeTwips(m_client, ClientWidth, ClientHeight);
    layout()->addWidget(m_client);

    QGroupBox* dataPath = group("Frame1", "Data Path", 0, 855, m_client);
    m_txtDataPath = textBox("txtDataPath", 720, 360, 3495, 285, dataPath);

    QGroupBox* display = group("Frame2", "Display Options", 960, 1215, m_client);
    label("lblChartType", "Chart Type", 240, 315, display);
    m_cboChartType = comboBox("cboChartType", 2400, 240, 1665, 315, display);
    label("lblCurrencyFormat", "Currency Format", 600, 315, display);
    m_cboCurrencyFormat = comboBox("cboCurrencyFormat", 2400, 600, 1665, 315, display);

    QGroupBox* calculation = group("Frame3", "Calculation Options", 2400, 1215, m_client);
    label("lblDataSource", "Data Source", 290, 315, calculation);
    m_cboDataSource = comboBox("cboDataSource", 2400, 290, 1665, 315, calculation);
    label("lblMovingAverageIndex", "Moving Average Index", 720, 315, calculation);
    m_cboMovingAverageIndex = comboBox("cboMovingAverageIndex", 2400, 720, 1665, 315, calculation);

    QGroupBox* dates = group("Frame4", "Date Range", 3720, 1455, m_client);
    label("lblStartDate", "Start Date", 240, 315, dates);
    m_cboStartDate = comboBox("cboStartDate", 2400, 240, 1695, 315, dates);
    label("lblEndDate", "End Date", 600, 315, dates);
    m_cboEndDate = comboBox("cboEndDate", 2400, 600, 1695, 315, dates);
    label("lblNumQuotes", "Number of Quotes", 960, 285, dates);
    m_txtNumQuotes = textBox("txtNumQuotes", 2400, 960, 1455, 285, dates);
    // The count is only shown; nothing reads it back, so it takes no typing and no tab stop.
    m_txtNumQuotes->setReadOnly(true);
    // A click can still put the cursor here, so the count can be selected and copied.
    m_txtNumQuotes->setFocusPolicy(Qt::ClickFocus);

    // Each call continues from the field where the one before ended. A new field has to be linked
    // in at its place in this chain.
    QWidget::setTabOrder(m_txtDataPath, m_cboChartType);
    QWidget::setTabOrder(m_cboChartType, m_cboCurrencyFormat);
    QWidget::setTabOrder(m_cboCurrencyFormat, m_cboDataSource);
    QWidget::setTabOrder(m_cboDataSource, m_cboMovingAverageIndex);
    QWidget::setTabOrder(m_cboMovingAverageIndex, m_cboStartDate);
    QWidget::setTabOrder(m_cboStartDate, m_cboEndDate);

    // Picking a list entry (not typing) is the combo box's click.
    connect(m_cboChartType, &QComboBox::activated, this, &frmPreferences::cboChartType_Click);
    // The activated signal is not sent when the program itself fills a list or sets a text, so
    // Form_Load and Restore Defaults do not run these slots.
    connect(m_cboDataSource, &QComboBox::activated, this, &frmPreferences::cboDataSource_Click);
    connect(m_cboStartDate, &QComboBox::activated, this, &frmPreferences::cboStartDate_Click);
    connect(m_cboEndDate, &QComboBox::activated, this, &frmPreferences::cboEndDate_Click);
}

void frmPreferences::Form_Load()
{
    RunTrapped([this] {
        // The window has not been shown yet; this gives it the size its layout asks for, so that
        // it is centred by its final size.
        adjustSize();
        CenterForm(this);
        m_txtDataPath->setText(toQtFileName(m_state.DataPath));

        fill(m_cboChartType, ChartTypes);
        setText(m_cboChartType, m_state.ChartType);
        fill(m_cboDataSource, DataSources);
        setText(m_cboDataSource, m_state.DataSource);
        fill(m_cboMovingAverageIndex, MovingAverageIndexes);
        setText(m_cboMovingAverageIndex, m_state.MovingAverageIndex);
        fill(m_cboCurrencyFormat, CurrencyFormats);
        setText(m_cboCurrencyFormat, m_state.CurrencyFormat);

        const std::vector<std::string> dates = loadedQuoteDates(m_state);
        fill(m_cboStartDate, dates);
        fill(m_cboEndDate, dates);
        // Without a working range both texts come back empty, and setting them also clears the
        // first date that fill left in the edit fields.
        const QuoteRangeFields fields = workingRangeFields(m_state);
        setText(m_cboStartDate, fields.StartText);
        setText(m_cboEndDate, fields.EndText);
        m_txtNumQuotes->setText(QString::fromStdString(fields.NumQuotesText));
        m_txtDataPath->setFocus();
    });
}

void AdjustQuoteDateRange(frmPreferences& form)
{
    QuoteRangeFields fields{text(form.m_cboStartDate), text(form.m_cboEndDate),
                            form.m_txtNumQuotes->text().toStdString()};
    // The argument types select the overload from settings/QuoteRange.h, not this function. It
    // changes the date texts only when the end is not later than the start: 06/28/02 to 04/01/02
    // gives the full range, and both fields then show its first and last date. If it throws, the
    // fields stay untouched.
    AdjustQuoteDateRange(form.m_state, fields);
    setText(form.m_cboStartDate, fields.StartText);
    setText(form.m_cboEndDate, fields.EndText);
    form.m_txtNumQuotes->setText(QString::fromStdString(fields.NumQuotesText));
}

void frmPreferences::copyFieldsToSettings()
{
    // The empty test has to come first, since back() is undefined on an empty string. "quotes"
    // becomes "quotes/" and "quotes/" stays as it is; the field itself keeps the typed text. The
    // dates are not copied here, because the working range changes only through
    // AdjustQuoteDateRange.
    std::string dataPath = fromQtFileName(m_txtDataPath->text());
    // Quote file names are put straight after the data folder, so it must end in "/".
    if (dataPath.empty() || dataPath.back() != '/')
        dataPath += "/";
    m_state.DataPath = dataPath;
    m_state.ChartType = text(m_cboChartType);
    m_state.DataSource = text(m_cboDataSource);
    m_state.MovingAverageIndex = text(m_cboMovingAverageIndex);
    m_state.CurrencyFormat = text(m_cboCurrencyFormat);
}

void frmPreferences::cboChartType_Click()
{
    // Chart type and data source reach the state on a pick. The currency format and the moving
    // average index have no such slot and wait for copyFieldsToSettings.
    RunTrapped([this] { m_state.ChartType = text(m_cboChartType); });
}

void frmPreferences::cboDataSource_Click()
{
    RunTrapped([this] { m_state.DataSource = text(m_cboDataSource); });
}

void frmPreferences::cboStartDate_Click()
{
    // Either pick reads both date fields, so the order of picking matters. With 04/01/02 to
    // 04/30/02 set, picking the start 06/03/02 first puts the end before the start and brings back
    // the full range.
    RunTrapped([this] { AdjustQuoteDateRange(*this); });
}

void frmPreferences::cboEndDate_Click()
{
    RunTrapped([this] { AdjustQuoteDateRange(*this); });
}

void frmPreferences::mnuFileSave_Click()
{
    RunTrapped([this] {
        // WriteSettings is given the state and not the fields, so the copy has to come first.
        copyFieldsToSettings();
        ShowMessages(WriteSettings(m_state));
    });
}

void frmPreferences::mnuFileRestore_Click()
{
    RunTrapped([this] {
        // The data folder keeps its text.
        setText(m_cboChartType, DefaultChartType);
        // These defaults stay in the fields until Save Settings or Exit copies them; only the
        // working range below changes at once.
        setText(m_cboDataSource, DefaultDataSource);
        setText(m_cboMovingAverageIndex, DefaultMovingAverageIndex);
        setText(m_cboCurrencyFormat, DefaultCurrencyFormat);
        QuoteRangeFields fields{text(m_cboStartDate), text(m_cboEndDate),
                                m_txtNumQuotes->text().toStdString()};
        restoreFullRangeTexts(m_state, fields);
        setText(m_cboStartDate, fields.StartText);
        setText(m_cboEndDate, fields.EndText);
        // Reads the dates from the widgets and not from the local fields, so both texts must have
        // been set before this call.
        AdjustQuoteDateRange(*this);
    });
}

void frmPreferences::mnuFileExit_Click()
{
    RunTrapped([this] {
        // A failure while copying skips close(), so the window stays open with its fields.
        copyFieldsToSettings();
        close();
    });
}
