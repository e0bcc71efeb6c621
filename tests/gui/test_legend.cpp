// The legend window: its four frames, the five colour swatches with their texts at their designed
// places, and the one menu entry that closes it, with or without a quote file loaded.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "ModalDriver.h"
#include "charts/frmLegend.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Twips.h"
#include "support/ScriptedDialogs.h"

namespace {
// The pixel rectangle setGeometryTwips gives a rectangle in twips.
QRect pixelsOf(const QWidget* widget, double left, double top, double width, double height)
{
    // Each edge is converted on its own and the size is the difference of the two, so rounding
    // falls on the edges and not on the size. At 96 dpi, 360 to 615 twips becomes pixels 24 to 41,
    // a width of 17.
    const int x = twipsToPixelsX(widget, left);
    const int y = twipsToPixelsY(widget, top);
    return QRect(x, y, twipsToPixelsX(widget, left + width) - x,
                 twipsToPixelsY(widget, top + height) - y);
}

class LegendTest : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    // The dialog holds no state of its own to set up: it is built from this one, which outlives
    // each dialog because the dialogs are locals of the test bodies.
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
};
} // namespace

TEST_F(LegendTest, FourFramesStackedFromTopToBottom)
{
    // The dialog is never shown here, so the title and the geometry must already be right when the
    // constructor returns.
    frmLegend dialog(*state);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "ONX - Legend");
    struct Case {
        const char* name;
        const char* caption;
        double top;
        double height;
    };
    // Positions are in twips. Frame1 ends at 120 + 1095 = 1215, 105 above Frame2; the later gaps
    // are 225, as 1320 + 975 = 2295 against 2520.
    const Case cases[] = {
        {"Frame1", "Daily Bar Chart", 120, 1095},
        {"Frame2", "Individual", 1320, 975},
        {"Frame3", "Aggregate", 2520, 975},
        {"Frame4", "Residual", 3720, 975},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* frame = dialog.findChild<QGroupBox*>(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->title().toStdString(), c.caption);
        EXPECT_EQ(frame->geometry(), pixelsOf(frame, 100, c.top, 4400, c.height));
    }
    // The loop finds only the frames it knows by name; the count also catches an extra one.
    EXPECT_EQ(dialog.findChildren<QGroupBox*>().size(), 4);
}

TEST_F(LegendTest, EachSwatchShowsItsColourBesideItsTextInItsFrame)
{
    frmLegend dialog(*state);
    dialog.show();
    QApplication::processEvents();
    struct Case {
        const char* meaning;
        const char* frame;
        QColor color;
        double top;
        const char* text;
    };
    // The tops are measured inside the frame, not the window. The order matters too, because the
    // running number below turns it into object names.
    const Case cases[] = {
        {"the quotes are black", "Frame1", QColor(0, 0, 0), 360,
         "Daily Quotes (Open, High, Low, Close)"},
        {"the moving average is magenta", "Frame1", QColor(255, 0, 255), 720,
         "Unweighted Centered Moving Average"},
        {"the components are shown grey", "Frame2", QColor(128, 128, 128), 360,
         "Individual Component Cycles"},
        {"the composite is blue", "Frame3", QColor(0, 0, 255), 360, "Composite Estimate Cycle"},
        {"the residual is red", "Frame4", QColor(255, 0, 0), 480,
         "Moving Average minus Composite Cycle"},
    };
    // Numbering runs on across the frames: Frame1 holds Picture1 and Picture2, Frame4 holds
    // Picture5.
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        const auto* frame = dialog.findChild<QGroupBox*>(c.frame);
        ASSERT_NE(frame, nullptr);
        // The search starts at the frame, so a swatch placed in another frame comes back null and
        // stops the test below.
        auto* swatch = frame->findChild<PictureBox*>(QStringLiteral("Picture%1").arg(number));
        const auto* label = frame->findChild<QLabel*>(QStringLiteral("Label%1").arg(number));
        ++number;
        ASSERT_NE(swatch, nullptr);
        ASSERT_NE(label, nullptr);
        // findChild also looks into nested widgets. The geometry is relative to the parent, so the
        // next check means something only for a direct child.
        EXPECT_EQ(swatch->parentWidget(), frame);
        EXPECT_EQ(swatch->geometry(), pixelsOf(swatch, 360, c.top, 255, 255));
        EXPECT_EQ(swatch->backColor(), c.color);
        // What is painted, not only what is set.
        const QImage shown = swatch->grab().toImage();
        EXPECT_EQ(shown.pixelColor(shown.rect().center()), c.color);

        EXPECT_EQ(label->text().toStdString(), c.text);
        EXPECT_EQ(label->geometry().left(), twipsToPixelsX(label, 960));
        EXPECT_EQ(label->geometry().top(), swatch->geometry().top());
        // At least the designed width, and room for the whole text within the frame.
        EXPECT_GE(label->width(), pixelsOf(label, 960, 0, 2895, 0).width());
        // Text width depends on the font in use, so the label may grow past its designed 2895
        // twips but must stay inside the frame.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_LT(label->geometry().right(), frame->width());
    }
    EXPECT_EQ(dialog.findChildren<PictureBox*>().size(), 5);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(LegendTest, ExitIsTheOneMenuEntryAndClosesTheWindowWithOrWithoutQuotes)
{
    // Only the name in the state differs between the rounds; no quote file is created.
    for (const char* quoteFile : {"", "Corn.Txt"}) {
        SCOPED_TRACE(*quoteFile == '\0' ? "no quote file loaded" : "a quote file loaded");
        state->QuoteFileName = quoteFile;
        frmLegend dialog(*state);
        const auto* bar = dialog.findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->actions().size(), 1);
        QAction* exit = bar->actions().front();
        EXPECT_EQ(exit->objectName().toStdString(), "mnuExit");
        EXPECT_EQ(exit->text().toStdString(), "E&xit");
        EXPECT_EQ(exit->menu(), nullptr);
        EXPECT_TRUE(exit->shortcut().isEmpty());

        // exec() blocks until the window closes, so the step that triggers Exit has to be
        // registered beforehand.
        ModalDriver driver;
        std::string title;
        driver.then([&](QWidget* modal) {
            title = modal->windowTitle().toStdString();
            exit->trigger();
        });
        // If Exit fails to close the window, this ends exec() after five seconds with a failure
        // instead of a hang. With the dialog as context, the timer is dropped once the dialog is
        // destroyed.
        QTimer::singleShot(5000, &dialog, [&dialog] {
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                dialog.reject();
            }
        });
        dialog.exec();
        // The title is filled in only by the driver's step, so this also proves that the step ran.
        EXPECT_EQ(title, "ONX - Legend");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialogs.boxes().empty());
    }
}
