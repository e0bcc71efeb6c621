#pragma once
// What the window tests share: the program's printer sent to a PDF file, or Print Setup's choice
// of the PDF printer, a menu command triggered by its name, the pixels of one colour in a
// picture, a count of paints, the wait for a window's run off its thread and what a test's
// stand-in for that run records, and the controls of the windows that run one.
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "ModalDriver.h"
#include "PaintCounter.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Printer.h"

// Sends the program's printer to a PDF file (on the given paper, when one is given) for the
// lifetime of the object, and back afterwards.
class PdfPrinter {
public:
    explicit PdfPrinter(const std::string& fileName,
                        const std::optional<QPageSize>& paper = std::nullopt)
        : m_pageSize(programPrinter().pageLayout().pageSize())
    {
        programPrinter().setOutputFormat(QPrinter::PdfFormat);
        programPrinter().setOutputFileName(QString::fromStdString(fileName));
        if (paper)
            programPrinter().setPageSize(*paper);
    }
    ~PdfPrinter()
    {
        programPrinter().setPageSize(m_pageSize);
        programPrinter().setOutputFileName(QString());
        programPrinter().setOutputFormat(QPrinter::NativeFormat);
    }
    PdfPrinter(const PdfPrinter&) = delete;
    PdfPrinter& operator=(const PdfPrinter&) = delete;

private:
    QPageSize m_pageSize;
};

// Processes events until `done` holds or `milliseconds` have passed; whether it holds.
inline bool waitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// What a test's stand-in for a window's computation records: its calls, the number of quotes and
// the settings it was given, whether it has started and returned, and, told to hold, that it held
// until the window cancelled it.
template <class Settings> struct FakeRunRecord {
    bool hold = false;
    std::atomic<int> calls{0};
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> returned{false};
    std::size_t quotes = 0;
    Settings settings;

    // A call with `given` quotes and `chosen`, under way.
    void called(std::size_t given, const Settings& chosen)
    {
        ++calls;
        quotes = given;
        settings = chosen;
        returned = false;
        started = true;
    }
    // Holds until the run is cancelled.
    void holdUntilCancelled(const std::atomic<bool>* cancel)
    {
        while (!cancel->load())
            QThread::msleep(1);
        sawCancel = true;
    }
};

// The controls of a window that runs its work off its thread, by their names, for a fixture to
// inherit: a command button, the text of a text box, the chart's image (Pic1), and Run clicked
// and waited for.
struct RunWindowControls {
    static QPushButton* button(QWidget& window, const char* name)
    {
        return window.findChild<QPushButton*>(name);
    }
    static std::string boxText(QWidget& window, const char* name)
    {
        return window.findChild<QPlainTextEdit*>(name)->toPlainText().toStdString();
    }
    static QImage chart(QWidget& window) { return window.findChild<PictureBox*>("Pic1")->image(); }
    // Clicks `command` and waits up to `milliseconds` for the run it starts to end.
    template <class Window>
    static bool runToEnd(Window& window, const char* command, int milliseconds)
    {
        button(window, command)->click();
        return waitFor([&] { return !window.running(); }, milliseconds);
    }
};

// The lines as a text box shows them, one a line.
inline std::string joinedText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Answers Print Setup's print dialog (`modal`) as a user who wants PDF files: picks the PDF
// printer and accepts. A dialog of another kind, or one without that printer, fails the test.
inline void acceptWithPdfPrinter(QWidget* modal)
{
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* printers = dialog->findChild<QComboBox*>("printers");
    ASSERT_NE(printers, nullptr);
    const int pdf = printers->findText("PDF", Qt::MatchContains);
    ASSERT_GE(pdf, 0);
    printers->setCurrentIndex(pdf);
    dialog->accept();
}

// Print Setup (choosePrinter) answered with the PDF printer: printouts go to PDF files, each
// asking for its file's name. Call it in ASSERT_NO_FATAL_FAILURE.
inline void choosePdfPrinter()
{
    ModalDriver driver;
    driver.then(acceptWithPdfPrinter);
    ASSERT_TRUE(choosePrinter(nullptr));
}

// Triggers the window's menu entry (a QAction) of that object name; a missing one fails the test.
inline void trigger(QWidget& window, const char* action)
{
    auto* found = window.findChild<QAction*>(action);
    ASSERT_NE(found, nullptr) << action;
    found->trigger();
}

// Triggers the window's menu entry and expects the modal window it opens to be a `Form` with
// that caption, which its Exit command (cmdExit) closes.
template <class Form>
void expectMenuOpens(QWidget& window, const char* action, const std::string& caption)
{
    ModalDriver driver;
    driver.then([caption](QWidget* modal) {
        auto* form = qobject_cast<Form*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle().toStdString(), caption);
        form->template findChild<QPushButton*>("cmdExit")->click();
    });
    trigger(window, action);
}

// The number of pixels of exactly that colour.
inline int countPixels(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == color;
    return count;
}
