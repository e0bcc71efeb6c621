// The help viewer on a 1 MB document, on the offscreen platform: opening it (the window built,
// the document read, laid out and painted into the window) and one step of dragging its edge
// (the window a pixel wider or narrower, laid out and painted again). Then opening documents of
// one long table of 1, 2 and 4 MB (the largest the viewer takes): what the user waits for, the
// read, the layout of what is in view and its first paint, and the longest the window is then
// held while the rest is laid out (reported as "held_ms"). Min, median and max over the
// repetitions.
#include <QApplication>
#include <QEvent>
#include <QTextEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "QuietDialogs.h"
#include "Spread.h"
#include "gui/PaintCounter.h"
#include "help/frmHelp.h"
#include "platform/Dialogs.h"
#include "support/TableDocument.h"

namespace {
// Headings, body paragraphs with bold, italic and coloured words, and tabbed tables, to about
// `bytes` of RTF.
std::string helpDocument(std::size_t bytes)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}"
                      "{\\f2 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}\n";
    for (int section = 1; rtf.size() < bytes; ++section) {
        rtf += "\\pard\\qc\\f1\\fs32\\b Section " + std::to_string(section) + "\\b0\\par\n";
        for (int p = 0; p < 8; ++p)
            rtf += "\\pard\\ql\\f0\\fs22 The moving average of the closes smooths the daily "
                   "noise, and the \\i cycles\\i0  of the \\b parameter panel\\b0  are fitted to "
                   "what is left; the \\cf1 residual\\cf0  shows how far the model misses the "
                   "market on each day of the working range.\\par\n";
        rtf += "\\pard\\tx1440\\tx2880\\f2\\fs20 C\\tab CBOT\\tab Corn\\par W\\tab CBOT\\tab "
               "Wheat\\par\n";
    }
    return rtf + "}";
}

struct HelpBench {
    QuietDialogs dialogs;
    ProgramState state;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ondara-help-bench-" + std::to_string(getpid()));

    explicit HelpBench(const std::string& document = helpDocument(1 << 20))
    {
        installDialogs(&dialogs);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Big.rtf", std::ios::binary) << document;
        state.AppPath = folder.string();
        state.HelpFileName = "Big.rtf";
    }
    ~HelpBench()
    {
        installDialogs(nullptr);
        std::filesystem::remove_all(folder);
    }
    HelpBench(const HelpBench&) = delete;
    HelpBench& operator=(const HelpBench&) = delete;
};

// Lets the viewer paint what is pending; its text has been painted at least once more.
void paintInto(PaintCounter& paints)
{
    const int before = paints.count;
    do
        QApplication::processEvents();
    while (paints.count == before);
}

void HelpOpen(benchmark::State& run)
{
    HelpBench bench;
    for (auto _ : run) {
        frmHelp viewer(bench.state);
        PaintCounter paints;
        QWidget* viewport = viewer.findChild<QTextEdit*>("RichTextBox1")->viewport();
        viewport->installEventFilter(&paints);
        viewer.show();
        paintInto(paints);
        run.PauseTiming();
        viewer.hide();
        QApplication::processEvents();
        run.ResumeTiming();
    }
}

void HelpResizeStep(benchmark::State& run)
{
    HelpBench bench;
    frmHelp viewer(bench.state);
    PaintCounter paints;
    QWidget* viewport = viewer.findChild<QTextEdit*>("RichTextBox1")->viewport();
    viewport->installEventFilter(&paints);
    viewer.show();
    paintInto(paints);
    const QSize size = viewer.size();
    int step = 0;
    for (auto _ : run) {
        viewer.resize(size.width() + (step++ % 2 == 0 ? 1 : 0), size.height());
        paintInto(paints);
    }
}

void HelpOpenTable(benchmark::State& run)
{
    HelpBench bench(tableDocument(static_cast<std::size_t>(run.range(0)) << 20).rtf);
    double held = 0;
    for (auto _ : run) {
        frmHelp viewer(bench.state);
        PaintCounter paints;
        QWidget* viewport = viewer.findChild<QTextEdit*>("RichTextBox1")->viewport();
        viewport->installEventFilter(&paints);
        viewer.show();
        paintInto(paints);
        run.PauseTiming();
        // The rest of the layout runs between events; the window answers between its steps.
        using Clock = std::chrono::steady_clock;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < end) {
            const Clock::time_point start = Clock::now();
            QApplication::processEvents();
            held = std::max(
                held, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        viewer.hide();
        QApplication::processEvents();
        run.ResumeTiming();
    }
    run.counters["held_ms"] = held;
}

BENCHMARK(HelpOpen)->Unit(benchmark::kMillisecond)->Apply(withSpread);
BENCHMARK(HelpOpenTable)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Apply(withSpread);
BENCHMARK(HelpResizeStep)->Unit(benchmark::kMillisecond)->Apply(withSpread);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
