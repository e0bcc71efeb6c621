/*
 * Builds the custom converter window, in which the user describes the layout of the source file.
 * The constructor creates the setting boxes and ten field rows, and Form_Load fills them with the
 * starting choices. The number of fields decides which rows are visible; showFieldRows() applies
 * it after loading, when a number is picked and when the window is shown or becomes active. On
 * Convert, formatInput() gathers the box texts for the check, and the conversion then works from
 * m_settings.
 */
#include "convert/frmConvertCustom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QShowEvent>
#include <QStringList>

#include "help/basHelp.h"
#include "help/frmHelp.h"
#include "platform/Dialogs.h"
#include "platform/qt/Forms.h"
#include "platform/qt/Twips.h"

namespace {
constexpr double ClientWidth = 10200;
constexpr double ClientHeight = 7080;
constexpr double Margin = 120;
constexpr double FrameWidth = ClientWidth - 2 * Margin;
constexpr double TopFramesHeight = 2160;
// Rows are numbered from 1 to match the field numbers, so the arrays of row controls have 11
// entries and entry 0 stays null.
constexpr int FieldRows = 10;
constexpr int RowsPerColumn = 5;

const QStringList NumFieldsItems = {"5", "6", "7", "8", "9", "10"};
const QStringList DelimiterItems = {"comma", "tab", "space", "bar"};
const QStringList DateFormatItems = {"mm/dd/yy",   "mm/dd/yyyy", "yy/mm/dd",
                                     "yyyy/mm/dd", "yymmdd",     "yyyymmdd"};
const QStringList RoleItems = {"not used", "date",  "open",   "high",
                               "low",      "close", "volume", "open interest"};
// The starting role of each row, by row number; entry 0 is a filler that is not read. Each role is
// spelled as in RoleItems, so that fill() finds it there.
const std::array<const char*, 11> InitialRoles = {
    "",       "date",          "open",     "high",     "low",     "close",
    "volume", "open interest", "not used", "not used", "not used"};

// An editable combo box whose typed text does not become an item.
QComboBox* comboBox(const QString& name, QWidget* parent)
{
    // Being editable, the box can hold text that is not in its list, so code that reads
    // currentText() must expect any text.
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Replaces the items and shows the given text: as the selected item when the list has it,
// otherwise as typed text with no change to the list.
void fill(QComboBox* box, const QStringList& items, const QString& text)
{
    box->clear();
    box->addItems(items);
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(text);
}

QLabel* label(const char* name, const char* text, QWidget* parent)
{
    auto* result = new QLabel(QString::fromLatin1(text), parent);
    result->setObjectName(QString::fromLatin1(name));
    // Plain text keeps the "<CR>" in the caption of Label1 from being taken for a tag.
    result->setTextFormat(Qt::PlainText);
    return result;
}
} // namespace

frmConvertCustom::frmConvertCustom(ProgramState& state, QWidget* parent)
    : frmConverterBase(state, "frmConvertCustom", SourceFileKind::CommaSeparated,
                       QStringLiteral("Custom Source File Name"), ClientWidth, ClientHeight, parent)
{
    setWindowTitle(QStringLiteral("Data Conversion Utility - Custom Files"));

    m_frame1 = new QGroupBox(QStringLiteral("Source File Format"), client());
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    setGeometryTwips(m_frame1, Margin, 60, 3360, TopFramesHeight);
    // Each row holds the address of a member pointer, through which the loop below stores the new
    // box in the right member.
    const struct {
        const char* label;
        const char* caption;
        const char* box;
        QComboBox** target;
    } settingRows[] = {
        {"lblA", "No. of Fields", "cboNumFields", &m_cboNumFields},
        {"lblB", "Field Delimiter", "cboFieldDelimiter", &m_cboFieldDelimiter},
        {"lblC", "Date Format", "cboDateFormat", &m_cboDateFormat},
    };
    // The rows start at 360, 840 and 1320, which leaves top at 1800 for the check box; that ends
    // at 2085, inside the frame's 2160.
    double top = 360;
    for (const auto& setting : settingRows) {
        setGeometryTwips(label(setting.label, setting.caption, m_frame1), 120, top + 30, 1380, 255);
        *setting.target = comboBox(QString::fromLatin1(setting.box), m_frame1);
        setGeometryTwips(*setting.target, 1560, top, 1680, 315);
        top += 480;
    }
    m_chkHeaderLine = new QCheckBox(QString::fromLatin1(FirstLineHoldsNamesCaption), m_frame1);
    m_chkHeaderLine->setObjectName(QStringLiteral("chkHeaderLine"));
    setGeometryTwips(m_chkHeaderLine, 120, top, 3120, 285);

    m_frame4 = new QGroupBox(QStringLiteral("Source Field Names and Order"), client());
    m_frame4->setObjectName(QStringLiteral("Frame4"));
    setGeometryTwips(m_frame4, 3600, 60, ClientWidth - Margin - 3600, TopFramesHeight);
    for (int i = 1; i <= FieldRows; ++i) {
        // Rows 1 to 5 fill the left column and 6 to 10 the right. Row 7, for example, gets left
        // 3300 and top 300 + 330 * (6 % 5) = 630, level with row 2.
        const double left = i <= RowsPerColumn ? 120 : 3300;
        const double rowTop = 300 + 330 * ((i - 1) % RowsPerColumn);
        auto* box = new QLineEdit(QStringLiteral("Field %1").arg(i), m_frame4);
        box->setObjectName(controlName(QStringLiteral("txtField"), i));
        // The field name serves as a label: it cannot be edited or focused, and it takes the
        // button colour as its background to show this.
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        QPalette grey = box->palette();
        grey.setColor(QPalette::Base, grey.color(QPalette::Button));
        box->setPalette(grey);
        setGeometryTwips(box, left, rowTop, 900, 315);
        m_txtField[static_cast<std::size_t>(i)] = box;
        QComboBox* role = comboBox(controlName(QStringLiteral("cboField"), i), m_frame4);
        setGeometryTwips(role, left + 960, rowTop, 1980, 315);
        m_cboField[static_cast<std::size_t>(i)] = role;
    }

    m_label1 = label("Label1",
                     "Required Format:  Date (mm/dd/yy), Open, High, Low, Close, Volume (opt.), "
                     "Open Interest (opt.)  <CR>",
                     client());
    setGeometryTwips(m_label1, Margin, 2340, FrameWidth, 255);

    placeSourceFrame(Margin, 2700, FrameWidth, 2940);
    placeDestinationFrame(Margin, 5760, FrameWidth);

    // The activated signal comes from the user's choice and not from setCurrentIndex(), so filling
    // the box in code does not call the slot. QOverload picks the version that carries an index.
    connect(m_cboNumFields, QOverload<int>::of(&QComboBox::activated), this,
            &frmConvertCustom::cboNumFields_Click);
    // Comes last because it fills the combo boxes created above.
    Form_Load();
}

void frmConvertCustom::Form_Load()
{
    RunTrapped([this] {
        centreOnScreen();
        fill(m_cboNumFields, NumFieldsItems, QStringLiteral("7"));
        fill(m_cboFieldDelimiter, DelimiterItems, QStringLiteral("comma"));
        fill(m_cboDateFormat, DateFormatItems, QStringLiteral("mm/dd/yy"));
        for (std::size_t i = 1; i <= FieldRows; ++i)
            fill(m_cboField[i], RoleItems, QString::fromLatin1(InitialRoles[i]));
        // Needed here because fill() does not trigger cboNumFields_Click; it must follow the
        // filling of cboNumFields, whose text it reads.
        showFieldRows();
    });
}

void frmConvertCustom::showFieldRows()
{
    const int shown = visibleFieldRows(m_cboNumFields->currentText().toStdString());
    // Rows 1 to 4 are left alone and stay visible. If visibleFieldRows gives 7, rows 5 to 7 are
    // shown and 8 to 10 hidden; a hidden row keeps its role text.
    for (int i = 5; i <= FieldRows; ++i) {
        const bool visible = i <= shown;
        m_txtField[static_cast<std::size_t>(i)]->setVisible(visible);
        m_cboField[static_cast<std::size_t>(i)]->setVisible(visible);
    }
}

CustomFormatInput frmConvertCustom::formatInput() const
{
    CustomFormatInput input;
    input.NumFields = m_cboNumFields->currentText().toStdString();
    input.FieldDelimiter = m_cboFieldDelimiter->currentText().toStdString();
    input.DateFormat = m_cboDateFormat->currentText().toStdString();
    // Reads all ten rows, hidden ones included, so the receiver has to use NumFields to tell which
    // of them count.
    for (std::size_t i = 1; i <= FieldRows; ++i)
        input.FieldRoles[i] = m_cboField[i]->currentText().toStdString();
    return input;
}

ConvertOptions frmConvertCustom::convertOptions() const
{
    // Starts from the base window's choices so that they are kept; the class name in the call
    // stops it from calling this override again.
    ConvertOptions options = frmConverterBase::convertOptions();
    options.FirstLineHoldsNames = m_chkHeaderLine->isChecked();
    return options;
}

// Safe to repeat, as it sets the visibility afresh from the current text; showing the window can
// lead here through both showEvent and changeEvent.
void frmConvertCustom::Form_Activate()
{
    RunTrapped([this] { showFieldRows(); });
}

void frmConvertCustom::cboNumFields_Click()
{
    RunTrapped([this] { showFieldRows(); });
}

void frmConvertCustom::cmdConvert_Click()
{
    RunTrapped([this] {
        const std::string source = sourceFileText();
        const std::string dest = destFileText();
        // The box texts go to the check alone, while the conversion gets m_settings, so the check
        // has to run first on every click.
        if (Shown(CheckCustomInput(source, dest, formatInput(), m_settings)))
            ShowMessages(
                ConvertCustomFile(m_names, source, dest, m_settings, convertOptions()).Told);
    });
}

void frmConvertCustom::mnuHelp_Click()
{
    RunTrapped([this] {
        ShowHelpDocument(m_state, this, ConvertCustomDocument,
                         [](QDialog& viewer) { return viewer.exec(); });
    });
}

void frmConvertCustom::showEvent(QShowEvent* event)
{
    frmConverterBase::showEvent(event);
    Form_Activate();
}

void frmConvertCustom::changeEvent(QEvent* event)
{
    frmConverterBase::changeEvent(event);
    // ActivationChange arrives when the window gains and when it loses activation;
    // isActiveWindow() lets just the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}
