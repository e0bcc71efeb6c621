// File Export Chart and Export Data of the main window: the PNG is the panels' own images pixel
// for pixel, the SVG draws the same bars as vectors, the table is the analysis the panels were
// drawn from; and the command line, run as a process, writes the very same files and fits the
// same cycles as the window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/basAnalysis.h"
#include "analysis/basExport.h"
#include "charts/basPlot.h"
#include "charts/frmForecast.h"
#include "main/frmMain.h"
#include "model/basDisk.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/qt/ChartPicture.h"
#include "platform/qt/PictureBox.h"
#include "support/Process.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

const std::string Shipped = ONDARA_SHIPPED_DATA;

// The rectangle holding the four panels, in the window's logical pixels.
QRect panelBounds(const frmMain& window)
{
    QRect bounds;
    for (int i = 1; i <= 4; ++i)
        bounds = bounds.united(window.picture(i)->geometry());
    return bounds;
}

class ExportTest : public ::testing::Test {
protected:
    // The main window on a data folder holding the shipped gold quotes, with the three cycles
    // of the shipped parameter file in its panel and drawn.
    ExportTest()
    {
        fs::copy_file(Shipped + "/Gold.Txt", folder.path() / "Gold.Txt");
        state->AppPath = folder.path().string();
        window = std::make_unique<frmMain>(*state);
        EXPECT_TRUE(window->Form_Load());
        state->DataPath = folder.withSlash();
        state->QuoteFileName = "Gold.Txt";
        EXPECT_GT(Shown(ReadQuoteFile(*state)), 0);
        EXPECT_GT(Shown(ReadParameterFile(*state, Shipped + "/Gold3.dat")), 0);
        ShowCyclesInPanel(*state, *window);
        window->resize(900, 700);
        window->show();
        QApplication::processEvents();
        window->Form_Activate();
    }

    void exportTo(const char* action, const fs::path& path)
    {
        dialogs.clear();
        dialogs.queueSaveFile(path.string());
        auto* found = window->findChild<QAction*>(action);
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }

    TempDir folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::unique_ptr<frmMain> window;
};
} // namespace

TEST_F(ExportTest, ThePngIsThePanelsImagesPixelForPixel)
{
    const fs::path path = folder.path() / "picture.png";
    exportTo("mnuFileExportChart", path);
    ASSERT_EQ(dialogs.boxes().size(), 1u) << "only the Save-file dialog";
    const RecordedBox& box = dialogs.boxes()[0];
    EXPECT_TRUE(box.isSaveFile);
    EXPECT_EQ(box.proposed, folder.withSlash() + "Gold chart.png");
    EXPECT_EQ(box.initialFolder, folder.withSlash());
    ASSERT_EQ(box.filters.size(), 2u);
    EXPECT_EQ(box.filters[0].second, "*.png");
    EXPECT_EQ(box.filters[1].second, "*.svg");

    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(path.string()), "PNG"));
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const QRect bounds = panelBounds(*window);
    const qreal ratio = window->picture(1)->image().devicePixelRatio();
    ASSERT_EQ(picture.size(), bounds.size() * ratio);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const QImage panel = window->picture(i)->image().convertToFormat(QImage::Format_RGB32);
        const QPoint at = (window->picture(i)->geometry().topLeft() - bounds.topLeft()) * ratio;
        int different = 0;
        for (int y = 0; y < panel.height(); ++y)
            for (int x = 0; x < panel.width(); ++x)
                different += picture.pixel(at.x() + x, at.y() + y) != panel.pixel(x, y);
        EXPECT_EQ(different, 0);
    }
    // The panels draw, so the picture is not blank: the residual's red bars are in it.
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            red += QColor(picture.pixel(x, y)) == QColor(255, 0, 0);
    EXPECT_GT(red, 100);
}

TEST_F(ExportTest, TheSvgParsesAndHoldsThePriceBars)
{
    state->ChartType = "Daily Bar Chart";
    window->Form_Activate();
    const fs::path path = folder.path() / "picture.svg";
    exportTo("mnuFileExportChart", path);
    ASSERT_TRUE(fs::exists(path));
    const QByteArray svg = QByteArray::fromStdString(readFile(path));
    EXPECT_TRUE(QSvgRenderer(svg).isValid());

    // Every rectangle with the fill of the group it is in.
    struct Shape {
        double x, y, width, height;
        QString fill;
    };
    std::vector<Shape> rects;
    std::vector<QString> fills;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto attributes = xml.attributes();
            if (xml.name() == QLatin1String("g"))
                fills.push_back(attributes.hasAttribute("fill")
                                    ? attributes.value("fill").toString()
                                : fills.empty() ? QString()
                                                : fills.back());
            if (xml.name() == QLatin1String("rect"))
                rects.push_back({attributes.value("x").toDouble(), attributes.value("y").toDouble(),
                                 attributes.value("width").toDouble(),
                                 attributes.value("height").toDouble(),
                                 fills.empty() ? QString() : fills.back()});
        } else if (xml.isEndElement() && xml.name() == QLatin1String("g")) {
            fills.pop_back();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();

    // The high-low bar of every quote, where the price chart draws it, in the picture's pixels.
    PictureBox& pic1 = *window->picture(1);
    RecordingSurface recording(pic1.width(), pic1.height());
    ShowMessages(DrawPriceChart(*state, AnalyseWorkingRange(*state), recording));
    const double pixelsPerTwip = pic1.logicalDpiX() / 1440.0;
    const QPoint at = pic1.geometry().topLeft() - panelBounds(*window).topLeft();
    int bars = 0;
    for (const RecordedOp& op : recording.ofKind(OpKind::FilledRectangle)) {
        if (op.x1 != op.x2 || op.color != Colors::Black)
            continue;
        ++bars;
        const double x = at.x() + op.x1 * pixelsPerTwip;
        const double top = at.y() + std::min(op.y1, op.y2) * pixelsPerTwip;
        // A bar is at least a pixel wide and high.
        const double height = std::max(std::abs(op.y2 - op.y1) * pixelsPerTwip, 1.0);
        bool found = false;
        for (const Shape& rect : rects)
            found = found || (rect.fill == "#000000" && std::abs(rect.x - x) < 0.01 &&
                              std::abs(rect.y - top) < 0.01 && std::abs(rect.width - 1) < 0.01 &&
                              std::abs(rect.height - height) < 0.01);
        EXPECT_TRUE(found) << "no bar at x " << x << ", from " << top << " down " << height;
    }
    EXPECT_EQ(bars, state->NumQuotes);
}

TEST_F(ExportTest, TheDataTableIsTheAnalysisThePanelsShow)
{
    const fs::path path = folder.path() / "table.csv";
    exportTo("mnuFileExportData", path);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].proposed, folder.withSlash() + "Gold data.csv");
    const std::string table = readFile(path);
    EXPECT_EQ(table, analysisCsvText(*state, AnalyseWorkingRange(*state, window->lastAnalysis())));

    // The first day's composite is the value the composite panel was drawn from.
    std::istringstream rows(table);
    std::string header, first;
    std::getline(rows, header);
    std::getline(rows, first);
    std::vector<std::string> fields;
    std::istringstream split(first);
    for (std::string field; std::getline(split, field, ',');)
        fields.push_back(field);
    ASSERT_GT(fields.size(), 8u);
    EXPECT_EQ(std::strtod(fields[8].c_str(), nullptr), window->lastAnalysis().Composite[1]);
}

TEST_F(ExportTest, CancelOrAnotherKindOfNameWritesNothing)
{
    exportTo("mnuFileExportChart", "");
    exportTo("mnuFileExportData", "");
    const fs::path other = folder.path() / "picture.jpg";
    exportTo("mnuFileExportChart", other);
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{ChartFileNameMessage});
    EXPECT_EQ(dialogs.boxes().back().icon, Icon::Warning);
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "only the quote file";
}

TEST_F(ExportTest, AFileThatCannotBeWrittenIsReportedAndLeftAsItWas)
{
    const fs::path path = folder.path() / "missing" / "picture.png";
    exportTo("mnuFileExportChart", path);
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"Path not found"});
    EXPECT_EQ(dialogs.boxes().back().title, "ONX");
    EXPECT_FALSE(fs::exists(path));
}

// The window at its designed size and the command line on the shipped 500-quote sample: the same
// three cycles from Automate Three Cycles, the same chart, table, forecast and correlation.
TEST(ExportAndCommandLine, WriteTheSameFilesFromTheSameAnalysis)
{
    TempDir folder;
    ScriptedDialogs dialogs;
    auto state = std::make_unique<ProgramState>();
    state->AppPath = folder.path().string();
    frmMain window(*state);
    ASSERT_TRUE(window.Form_Load());
    state->DataPath = Shipped + "/";
    state->QuoteFileName = "SP500.Txt";
    ASSERT_GT(Shown(ReadQuoteFile(*state)), 0);
    // The sample holds more than 500 quotes: reading it says so once.
    ASSERT_EQ(dialogs.texts().size(), 1u);
    dialogs.clear();
    window.show();
    QApplication::processEvents();
    window.findChild<QAction*>("mnuParametersAutomate3")->trigger();

    const fs::path chart = folder.path() / "window.png";
    const fs::path data = folder.path() / "window.csv";
    const fs::path forecast = folder.path() / "window forecast.csv";
    for (const auto& [action, path] : std::map<std::string, fs::path>{
             {"mnuFileExportChart", chart}, {"mnuFileExportData", data}}) {
        dialogs.queueSaveFile(path.string());
        window.findChild<QAction*>(QString::fromStdString(action))->trigger();
    }
    {
        auto last = std::make_unique<ChartSeries>(window.lastAnalysis());
        frmForecast forecastWindow(*state, *last, &window);
        forecastWindow.show();
        QApplication::processEvents();
        dialogs.queueSaveFile(forecast.string());
        forecastWindow.findChild<QAction*>("mnuFileExport")->trigger();
        forecastWindow.close();
    }
    ASSERT_TRUE(dialogs.texts().empty()) << dialogs.texts().front();
    window.findChild<QAction*>("mnuCorrelation")->trigger();
    ASSERT_EQ(dialogs.texts().size(), 1u);
    // The box's lines as one line of words.
    std::string correlation;
    std::istringstream words(dialogs.texts().front());
    for (std::string word; words >> word;)
        correlation += (correlation.empty() ? "" : " ") + word;

    const fs::path out = folder.path() / "cli";
    fs::create_directory(out);
    const ProcessResult run = runProcess(
        ONDARA_EXECUTABLE, {"analyse", Shipped + "/SP500.Txt", "--automate", "3", "--chart",
                            (out / "c.png").string(), "--data", (out / "d.csv").string(),
                            "--forecast", (out / "f.csv").string(), "--correlation"});
    ASSERT_EQ(run.status, 0) << run.err;

    std::string rows;
    for (int column = 1; column <= 3; ++column) {
        auto cell = [&](int row) {
            return window.findChild<QLineEdit*>(QStringLiteral("Text%1(%2)").arg(row).arg(column))
                ->text()
                .toStdString();
        };
        rows += "Cycle " + std::to_string(column) + ": Weight " + cell(1) + ", Period " + cell(2) +
                ", Shift " + cell(3) + ", Decay " + cell(4) + "\n";
    }
    EXPECT_EQ(run.out, rows + correlation + "\n");
    EXPECT_EQ(readFile(out / "d.csv"), readFile(data));
    EXPECT_EQ(readFile(out / "f.csv"), readFile(forecast));

    QImage fromWindow(QString::fromStdString(chart.string()));
    QImage fromCommandLine(QString::fromStdString((out / "c.png").string()));
    ASSERT_FALSE(fromWindow.isNull());
    EXPECT_EQ(fromCommandLine.convertToFormat(QImage::Format_RGB32),
              fromWindow.convertToFormat(QImage::Format_RGB32));
}

// Pictures to look at, written only when ONDARA_SCREENSHOTS names a folder: the File menu with
// the two export entries, the exported PNG and the exported SVG as a renderer draws it.
TEST_F(ExportTest, Screenshots)
{
    const QString shots = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "set ONDARA_SCREENSHOTS to a folder to write the pictures";
    auto* file = window->findChild<QMenu*>("mnuFile");
    ASSERT_NE(file, nullptr);
    file->popup(window->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    file->grab().save(QDir(shots).filePath("File_menu.png"));
    file->hide();

    exportTo("mnuFileExportChart", fs::path(shots.toStdString()) / "Export_Chart.png");
    exportTo("mnuFileExportChart", folder.path() / "chart.svg");
    QSvgRenderer renderer(QString::fromStdString((folder.path() / "chart.svg").string()));
    QImage drawn(renderer.defaultSize() * 2, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    drawn.save(QDir(shots).filePath("Export_Chart_svg_at_2x.png"));
}

// The chart of the shipped 500-quote sample with its three fitted cycles, as an SVG from the
// command line, stays within 300 KB however the panels were cleared and drawn on the way.
TEST(ExportAndCommandLine, TheSvgOfTheSampleStaysWithin300KB)
{
    TempDir folder;
    const fs::path chart = folder.path() / "c.svg";
    const ProcessResult run =
        runProcess(ONDARA_EXECUTABLE, {"analyse", Shipped + "/SP500.Txt", "--automate", "3",
                                       "--chart", chart.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = readFile(chart);
    EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(svg)).isValid());
    EXPECT_LE(svg.size(), 300'000u);
}
