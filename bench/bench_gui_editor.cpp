// The quote editor's work on a full grid of 500 rows: a row command (the grid taken into the
// editor's table, a row inserted and every row refilled, and the row deleted again the same way)
// and the checks and date sort before a save.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

#include "editor/frmEdit.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/qt/Forms.h"
#include "platform/qt/SpreadGrid.h"

namespace {
// Answers every question Yes and records nothing.
class YesDialogs final : public Dialogs {
public:
    Answer msgBox(const std::string&, Buttons, Icon, const std::string&) override
    {
        return Answer::Yes;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override
    {
        return {};
    }
    void doEvents() override {}
};

std::unique_ptr<ProgramState> fullState(int rows)
{
    auto state = std::make_unique<ProgramState>();
    state->CurrencyFormat = "####0.00";
    state->QuoteFileName = "Full.txt";
    for (int i = 1; i <= rows; ++i) {
        QuoteRecord& quote = state->AllQuotes[static_cast<std::size_t>(i)];
        // Newest first, so that the sort has work to do.
        quote.Date = formatDate(addDays(Date{std::chrono::year{2002} / 1 / 2}, rows - i));
        quote.Open = quote.High = quote.Low = quote.Close = 200 + i * 0.25;
        quote.Volume = 1000 + i;
        quote.OpenInterest = 5000 + i;
    }
    state->TotalQuotes = rows;
    return state;
}

void EditorInsertAndDeleteRow(benchmark::State& run)
{
    YesDialogs dialogs;
    installDialogs(&dialogs);
    auto state = fullState(MaxQuotes - 1);
    frmEdit window(*state);
    window.show();
    QApplication::processEvents();
    for (auto _ : run) {
        window.spread()->setActiveCell(1, 1);
        window.mnuEditInsert_Click();
        window.spread()->setActiveCell(1, 1);
        window.mnuEditDelete_Click();
    }
    installDialogs(nullptr);
}
BENCHMARK(EditorInsertAndDeleteRow)->Unit(benchmark::kMillisecond);

void EditorValidateAndSort(benchmark::State& run)
{
    YesDialogs dialogs;
    installDialogs(&dialogs);
    auto state = fullState(MaxQuotes);
    frmEdit window(*state);
    window.show();
    QApplication::processEvents();
    for (auto _ : run) {
        run.PauseTiming();
        window.spread()->sortRows(1, MaxQuotes, 2); // back to newest first
        run.ResumeTiming();
        benchmark::DoNotOptimize(window.ValidateQuotes());
    }
    installDialogs(nullptr);
}
BENCHMARK(EditorValidateAndSort)->Unit(benchmark::kMillisecond);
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
