#pragma once
// What the window tests share: the program's printer sent to a PDF file, a menu command
// triggered by its name, the pixels of one colour in a picture, and a count of paints.
#include <QAction>
#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "PaintCounter.h"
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

// Triggers the window's menu entry (a QAction) of that object name; a missing one fails the test.
inline void trigger(QWidget& window, const char* action)
{
    auto* found = window.findChild<QAction*>(action);
    ASSERT_NE(found, nullptr) << action;
    found->trigger();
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
