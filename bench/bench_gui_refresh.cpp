// One full refresh of the main window (weights, moving average, cycles, residual, and the four
// panels painted into their images) with 500 quotes and ten active cycles at 1920 x 1080.
#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include "main/frmMain.h"
#include "model/basQuotes.h"
#include "platform/qt/Forms.h"

namespace {
void MainWindowRefresh(benchmark::State& run)
{
    auto state = std::make_unique<ProgramState>();
    state->AppPath = ONDARA_SHIPPED_DATA;
    frmMain window(*state);
    window.Form_Load();
    window.resize(1920, 1080);
    window.show();
    QApplication::processEvents();
    state->QuoteFileName = "SP500.Txt";
    state->NumQuotes = ReadQuoteFile(*state);
    const char* periods[] = {"11", "17", "20", "23", "31", "40", "47", "64", "80", "120"};
    for (int i = 1; i <= 10; ++i) {
        window.findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i))->setText("10");
        window.findChild<QLineEdit*>(QStringLiteral("Text2(%1)").arg(i))->setText(periods[i - 1]);
        window.findChild<QLineEdit*>(QStringLiteral("Text3(%1)").arg(i))
            ->setText(QString::number(i % 5));
    }
    for (auto _ : run)
        window.Form_Activate();
    run.counters["quotes"] = state->NumQuotes;
}
BENCHMARK(MainWindowRefresh)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
