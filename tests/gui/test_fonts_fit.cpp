// Every caption, field and list entry of the program's dialogs shows whole at the designed
// sizes in the face that stands in for MS Sans Serif: no text is wider than its control.
// With ONDARA_SCREENSHOTS set to a folder, each window is also saved there as fit-<name>.png.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "charts/frmLegend.h"
#include "convert/frmConvertBarChart.h"
#include "convert/frmConvertCSI.h"
#include "convert/frmConvertCustom.h"
#include "main/frmParameter.h"
#include "main/frmQuotes.h"
#include "platform/qt/Forms.h"
#include "properties/frmProperties.h"
#include "settings/frmPreferences.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "walkforward/frmWalkForward.h"

namespace fs = std::filesystem;

namespace {
// The inner margin a line edit keeps on each side of its text, in pixels.
constexpr int LineEditSideMargin = 2;

// Splits the text at its line breaks and measures each line in the widget's own font, so a control
// with a different font from the application's is judged by what it draws. An empty text gives 0.
// An ampersand counts as a character, so a caller whose control hides it must take it out first.
int textWidth(const QWidget* widget, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

// One text that does not fit. Both numbers are pixels: widths for a single-line text, but heights
// for a word-wrapped label, which carries "(wrapped)" in its name.
struct Overflow {
    std::string where;
    int textWidth;
    int room;
};

// Where the text of a control does not fit, with its width and the room it has.
void collectOverflows(const QWidget& window, std::vector<Overflow>& found)
{
    // Only a text strictly wider than its room is recorded: 80 pixels in a room of 80 pass, 81 do
    // not. The room can come out negative for a tiny control, so empty texts are let through
    // explicitly.
    const auto check = [&found](const QWidget* widget, const QString& text, int room) {
        const int width = textWidth(widget, text);
        if (!text.isEmpty() && width > room)
            found.push_back({widget->objectName().toStdString() + " \"" + text.toStdString() + "\"",
                             width, room});
    };
    // The search goes down through all levels of children but leaves out the window itself. The
    // first matching branch decides how a widget is measured, and a widget that matches none is
    // passed over.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    found.push_back({label->objectName().toStdString() + " (wrapped)",
                                     label->heightForWidth(label->width()), label->height()});
            } else {
                // The contents rectangle already leaves out the frame, but the label's margin lies
                // inside it on both sides: contents of 100 pixels with a margin of 2 leave 96.
                check(label, label->text(), label->contentsRect().width() - 2 * label->margin());
            }
        } else if (qobject_cast<const QCheckBox*>(widget) != nullptr ||
                   qobject_cast<const QRadioButton*>(widget) != nullptr) {
            // The room beside the indicator of a check box or an option button.
            const auto* box = qobject_cast<const QAbstractButton*>(widget);
            // initFrom copies the general state of the widget, such as its rectangle and font
            // metrics, but knows nothing of button captions, so the text is set by hand.
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(box) != nullptr
                                                    ? QStyle::SE_CheckBoxContents
                                                    : QStyle::SE_RadioButtonContents;
            check(box, box->text(), box->style()->subElementRect(contents, &option, box).width());
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            // The ampersand marks the shortcut letter and is not drawn, so it is removed before
            // measuring. The style's margin is taken off once, as the total for both sides.
            const int margin =
                button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            check(button, QString(button->text()).remove(QLatin1Char('&')),
                  button->width() - margin);
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            // The style places the edit field by these options. The editable flag is not among
            // what initFrom fills in, and it can change the field's rectangle.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const int room = combo->style()
                                 ->subControlRect(QStyle::CC_ComboBox, &option,
                                                  QStyle::SC_ComboBoxEditField, combo)
                                 .width() -
                             2 * LineEditSideMargin;
            // List entries are held to the width of the closed box, where a chosen one has to
            // show, not to that of the drop-down list.
            for (int i = 0; i < combo->count(); ++i)
                check(combo, combo->itemText(i), room);
            // An editable box can hold a text that is in none of its entries, so the current one
            // is measured as well.
            check(combo, combo->currentText(), room);
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            if (edit->parentWidget() != nullptr &&
                qobject_cast<const QComboBox*>(edit->parentWidget()) != nullptr)
                continue; // the edit field of a combo box, checked with it
            // Text margins set on the widget come on top of the fixed side margin: contents of 60
            // pixels with no text margins leave 56.
            const QMargins margins = edit->textMargins();
            check(edit, edit->text(),
                  edit->contentsRect().width() - margins.left() - margins.right() -
                      2 * LineEditSideMargin);
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            // Only the left edge of the caption's rectangle is used below. In a group 200 pixels
            // wide whose caption starts at 9, the title may take 182.
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect caption = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                 QStyle::SC_GroupBoxLabel, group);
            // The caption must end inside the frame, as far from its right edge as it starts
            // from the left one.
            check(group, group->title(), group->width() - 2 * caption.left());
        } else if (const auto* list = qobject_cast<const QListWidget*>(widget)) {
            // The viewport excludes the frame and any visible scroll bar, so the room shrinks when
            // the list has to scroll.
            for (int i = 0; i < list->count(); ++i)
                check(list, list->item(i)->text(), list->viewport()->width() - 4);
        }
    }
}

// Fills by hand the state the dialogs read. It keeps only the names of the two folders, so both
// must outlive every window built on it.
std::unique_ptr<ProgramState> loadedState(const TempDir& data, const TempDir& app)
{
    auto state = std::make_unique<ProgramState>();
    state->DataPath = data.withSlash();
    state->AppPath = app.path().string();
    state->AppName = "ondara";
    state->CurrencyFormat = "####0.00";
    state->ChartType = "Candlestick Chart";
    state->DataSource = "High-Low Average";
    state->MovingAverageIndex = "3";
    state->QuoteFileName = "CornDec02.Txt";
    for (int i = 1; i <= 40; ++i) {
        QuoteRecord& quote = state->AllQuotes[static_cast<std::size_t>(i)];
        // The day runs from 2 to 28, then starts again at 1, padded to two digits: record 1 is
        // 12/02/02, record 9 is 12/10/02, record 28 is 12/01/02 and record 40 is 12/13/02. The
        // dates are therefore neither in order nor unique.
        quote = {"12/" + std::string(i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1) +
                     "/02",
                 10234.25,
                 10299.75,
                 10100.5,
                 10250.25,
                 123456,
                 654321};
        // Both arrays get the same records from index 1, leaving element 0 untouched, so the
        // working range is the whole file and both counts below are 40.
        state->Quotes[static_cast<std::size_t>(i)] = quote;
    }
    state->TotalQuotes = state->NumQuotes = 40;
    state->StartDate = state->AllQuotes[1].Date;
    state->EndDate = state->AllQuotes[40].Date;
    return state;
}
} // namespace

TEST(FontsFit, TheStandInFaceIsChosenByItsWidths)
{
    // On this platform Liberation Sans (Arial's widths) is closest to MS Sans Serif.
    if (!QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) {
        EXPECT_EQ(designFaceFamily(), "Liberation Sans");
    }
    EXPECT_EQ(QApplication::font().family(), designFaceFamily());
    // Its letters are about as wide as MS Sans Serif 8's, whose dialog base unit is 6 pixels
    // (an average letter of 5.5 to 6.5 pixels on a 96 dpi screen).
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The fractional metrics avoid rounding the sum. Over these 52 letters the limits below mean a
    // total between 260 and 338 pixels.
    const double average = QFontMetricsF(QApplication::font()).horizontalAdvance(letters) /
                           static_cast<double>(letters.size());
    EXPECT_GE(average, 5.0);
    EXPECT_LE(average, 6.5);
    EXPECT_LE(designFaceScale(), 1.0);
}

TEST(FontsFit, NoTextOfTheDialogsIsWiderThanItsControl)
{
    TempDir data;
    TempDir app;
    for (const auto& entry : fs::directory_iterator(ONDARA_SHIPPED_DATA)) {
        const std::string ext = entry.path().extension().string();
        // Parameter files, told by the exact lower-case extension, go to the program's folder and
        // everything else to the data folder, matching the two paths in the state.
        fs::copy_file(entry.path(),
                      (ext == ".dat" ? app.path() : data.path()) / entry.path().filename());
    }
    ScriptedDialogs dialogs;
    auto state = loadedState(data, app);
    using Factory = std::function<std::unique_ptr<QWidget>()>;
    // The table holds functions, not windows, so each dialog is built only when its turn comes.
    // All share one state, and a change one makes to it is seen by those after it.
    const std::pair<const char*, Factory> windows[] = {
        {"frmPreferences", [&] { return std::make_unique<frmPreferences>(*state); }},
        {"frmProperties", [&] { return std::make_unique<frmProperties>(*state); }},
        {"frmLegend", [&] { return std::make_unique<frmLegend>(*state); }},
        {"frmConvertBarChart", [&] { return std::make_unique<frmConvertBarChart>(*state); }},
        {"frmConvertCSI", [&] { return std::make_unique<frmConvertCSI>(*state); }},
        {"frmConvertCustom", [&] { return std::make_unique<frmConvertCustom>(*state); }},
        {"frmQuotes", [&] { return std::make_unique<frmQuotes>(*state); }},
        {"frmParameter", [&] { return std::make_unique<frmParameter>(*state); }},
        {"frmWalkForward", [&] { return std::make_unique<frmWalkForward>(*state); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> window = make();
        window->show();
        // Pending show, layout and resize events are handled first, since the measurements rely on
        // the controls' final sizes.
        QApplication::processEvents();
        std::vector<Overflow> overflows;
        collectOverflows(*window, overflows);
        const QString screenshots = qEnvironmentVariable("ONDARA_SCREENSHOTS");
        if (!screenshots.isEmpty())
            window->grab().save(QDir(screenshots).filePath(QStringLiteral("fit-%1.png").arg(name)));
        // These failures do not stop the test, so one run lists every overflow in every dialog.
        for (const Overflow& overflow : overflows)
            ADD_FAILURE() << overflow.where << " is " << overflow.textWidth
                          << " pixels wide in a room of " << overflow.room;
        window->close();
    }
}
