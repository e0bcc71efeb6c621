// What the user of the main window waits for, on the offscreen platform:
//  - FullRefresh: the 500-quote sample file read, and the main window refreshed with ten active
//    cycles until the four panels have been painted into the window;
//  - ResizeStep: one step of dragging the window's edge (the window a pixel wider or narrower,
//    its refresh and the paint that reaches the window);
//  - PanelsIntoImages: the four panels drawn into their images alone, without the window.
// The sizes are the window's logical sizes; the device pixel ratio is the application's, so
//     QT_SCALE_FACTOR=2 bench_gui_refresh
// measures the same at a ratio of 2 (each benchmark's name carries the ratio). ONDARA_BENCH_QUOTES
// names another quote file to read instead of the shipped SP500.Txt (bench/compare-peer uses it).
// Every figure has min, median and max over the repetitions.
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QuietDialogs.h"
#include "Spread.h"
#include "analysis/basAnalysis.h"
#include "charts/basPlot.h"
#include "main/basRefresh.h"
#include "main/frmMain.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PictureBox.h"

namespace {
// The ten cycles of the comparison with the peer: weight, period, shift.
constexpr int TenCycles[10][3] = {{20, 40, 5}, {15, 17, 3}, {12, 25, 0}, {10, 60, 4}, {9, 11, 2},
                                  {8, 33, 7},  {7, 80, 0},  {7, 21, 6},  {6, 14, 1},  {6, 9, 8}};

std::filesystem::path quoteFile()
{
    const QByteArray chosen = qgetenv("ONDARA_BENCH_QUOTES");
    if (!chosen.isEmpty())
        return std::filesystem::absolute(chosen.toStdString());
    return std::filesystem::path(ONDARA_SHIPPED_DATA) / "SP500.Txt";
}

// The main window shown at a logical size, its data folder the quote file's folder and the ten
// cycles typed into the parameter panel.
struct MainWindowBench {
    QuietDialogs dialogs;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::unique_ptr<frmMain> window;

    MainWindowBench(int width, int height)
    {
        installDialogs(&dialogs);
        state->AppPath = ONDARA_SHIPPED_DATA;
        window = std::make_unique<frmMain>(*state);
        window->Form_Load();
        state->DataPath = quoteFile().parent_path().string() + "/";
        window->resize(width, height);
        window->show();
        QApplication::processEvents();
        for (int i = 1; i <= 10; ++i) {
            const int* cycle = TenCycles[i - 1];
            text(QStringLiteral("Text1(%1)").arg(i), cycle[0]);
            text(QStringLiteral("Text2(%1)").arg(i), cycle[1]);
            text(QStringLiteral("Text3(%1)").arg(i), cycle[2]);
        }
        readQuotes();
        window->Form_Activate();
        QApplication::processEvents();
        drawnPaints.window = window.get();
        window->picture(1)->installEventFilter(&drawnPaints);
    }
    ~MainWindowBench()
    {
        window.reset();
        installDialogs(nullptr);
    }
    MainWindowBench(const MainWindowBench&) = delete;
    MainWindowBench& operator=(const MainWindowBench&) = delete;

    void text(const QString& name, int value)
    {
        window->findChild<QLineEdit*>(name)->setText(QString::number(value));
    }
    void readQuotes()
    {
        state->QuoteFileName = quoteFile().filename().string();
        state->NumQuotes = Shown(ReadQuoteFile(*state));
    }
    // Lets the window draw and paint what is pending: the refresh's queued drawing step has run
    // and the panel has been painted at least once since.
    void paintIntoWindow()
    {
        const int before = drawnPaints.count;
        do
            QApplication::processEvents();
        while (window->refreshWaiting() || drawnPaints.count == before);
    }

    // The paints of the price panel once no drawing step waits.
    struct DrawnPaints final : QObject {
        const frmMain* window = nullptr;
        int count = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !window->refreshWaiting())
                ++count;
            return QObject::eventFilter(watched, event);
        }
    } drawnPaints;
};

std::string ratioName()
{
    return "ratio:" + QString::number(qApp->devicePixelRatio()).toStdString();
}

void FullRefresh(benchmark::State& run, int width, int height)
{
    MainWindowBench bench(width, height);
    if (bench.state->NumQuotes < 25) {
        run.SkipWithError("the quote file was not read");
        return;
    }
    for (auto _ : run) {
        bench.readQuotes();
        bench.window->Form_Activate();
        bench.paintIntoWindow();
    }
    run.counters["quotes"] = bench.state->NumQuotes;
}

void ResizeStep(benchmark::State& run, int width, int height)
{
    MainWindowBench bench(width, height);
    int step = 0;
    for (auto _ : run) {
        // A pixel wider, then back: the drag of an edge.
        bench.window->resize(width + (step++ % 2 == 0 ? 1 : 0), height);
        bench.paintIntoWindow();
    }
}

void PanelsIntoImages(benchmark::State& run, int width, int height)
{
    MainWindowBench bench(width, height);
    frmMain& w = *bench.window;
    for (auto _ : run) {
        DrawMainPanels(*bench.state, AnalyseWorkingRange(*bench.state), *w.picture(1),
                       *w.picture(2), *w.picture(3), *w.picture(4));
        // Reading an image ends its drawing pass.
        benchmark::DoNotOptimize(w.picture(4)->image().constBits());
    }
}

void registerAll()
{
    struct Size {
        int width;
        int height;
    };
    const bool ratioOne = qApp->devicePixelRatio() == 1.0;
    // At a ratio of 2 the design's 1920 x 1080 window alone (3840 x 2160 device pixels).
    std::vector<Size> sizes = {{1920, 1080}};
    if (ratioOne)
        sizes.push_back({3840, 2160});
    using Body = void (*)(benchmark::State&, int, int);
    const std::pair<const char*, Body> kinds[] = {
        {"FullRefresh", FullRefresh},
        {"ResizeStep", ResizeStep},
        {"PanelsIntoImages", PanelsIntoImages},
    };
    for (const auto& [name, body] : kinds)
        for (const Size& size : sizes) {
            const std::string full = std::string(name) + "/" + std::to_string(size.width) + "x" +
                                     std::to_string(size.height) + "/" + ratioName();
            benchmark::RegisterBenchmark(full.c_str(), body, size.width, size.height)
                ->Unit(benchmark::kMillisecond)
                ->Apply(withSpread);
        }
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignFont();
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
