// The Cycle Scan command as the user waits for it on the 500-quote sample: the scan, the window
// built with its list, and the chart painted into its picture box (Form_Activate), offscreen.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "analysis/basScan.h"
#include "charts/frmScan.h"
#include "main/frmMain.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"

namespace {
void OpenScanWindow(benchmark::State& run)
{
    auto state = std::make_unique<ProgramState>();
    state->AppPath = ONDARA_SHIPPED_DATA;
    frmMain window(*state);
    window.Form_Load();
    state->QuoteFileName = "SP500.Txt";
    state->NumQuotes = Shown(ReadQuoteFile(*state));
    frmScan scan(*state, ScanCycles(*state));
    scan.show();
    QApplication::processEvents();
    for (auto _ : run) {
        frmScan fresh(*state, ScanCycles(*state));
        fresh.Form_Activate();
    }
    run.counters["quotes"] = state->NumQuotes;
}
BENCHMARK(OpenScanWindow)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
