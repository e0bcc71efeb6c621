// What the user waits for after clicking Convert in the custom converter: a vendor's daily file of
// 5,550 trading days with a line of column names read, split, rebuilt and written to disk
// (keeping every record, or only the latest 500), and the quote file saved beside a data folder
// of many files, where the writer also looks for temporaries of dead saves.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "convert/basConvertCustom.h"
#include "platform/Dates.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {
// A folder of its own under the temporary folder, removed at the end.
class BenchFolder {
public:
    BenchFolder()
        : m_path(fs::temp_directory_path() /
                 ("ondara-bench-" + std::to_string(::getpid()) + "-" + std::to_string(s_next++)))
    {
        fs::create_directories(m_path);
    }
    ~BenchFolder()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    static inline int s_next = 0;
    fs::path m_path;
};

// The vendor's file: a header line, then 5,550 days from 1985-01-02 with ISO dates.
std::string vendorFile()
{
    std::string text = "\"Date\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\r\n";
    const Date first{std::chrono::year{1985} / 1 / 2};
    for (int i = 0; i < 5550; ++i) {
        const std::string date = formatDate(addDays(first, i)); // mm/dd/yy
        const std::string iso = (date[6] >= '3' ? "19" : "20") + date.substr(6, 2) + "-" +
                                date.substr(0, 2) + "-" + date.substr(3, 2);
        text += iso + "," + std::to_string(300 + i % 50) + ".25," + std::to_string(302 + i % 50) +
                ".50," + std::to_string(298 + i % 50) + ".00," + std::to_string(300 + i % 50) +
                ".75," + std::to_string(1000 + i % 700) + "\r\n";
    }
    return text;
}

CustomSettings vendorSettings(const std::string& source, const std::string& dest)
{
    CustomFormatInput input;
    input.NumFields = "6";
    input.DateFormat = "yyyy/mm/dd";
    input.FieldRoles = {"",       "date",     "open",     "high",     "low",     "close",
                        "volume", "not used", "not used", "not used", "not used"};
    CustomSettings settings;
    CheckCustomInput(source, dest, input, settings);
    return settings;
}

void BM_ConvertVendorFile(benchmark::State& state)
{
    BenchFolder folder;
    const std::string source = folder.file("vendor.csv");
    writeFileAtomically(source, vendorFile());
    const std::string dest = folder.file("Vendor.Txt");
    const CustomSettings settings = vendorSettings(source, dest);
    ConvertOptions options;
    options.FirstLineHoldsNames = true;
    options.KeepLatestQuotes = state.range(0) != 0;
    for (auto _ : state) {
        ConvertFileNames names;
        const bool converted = ConvertCustomFile(names, source, dest, settings, options).Value;
        benchmark::DoNotOptimize(converted);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 5550);
    state.SetLabel(options.KeepLatestQuotes ? "latest 500 kept" : "every record kept");
}
BENCHMARK(BM_ConvertVendorFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Saving a 500-line quote file into a data folder that holds `range(0)` other files.
void BM_SaveBesideManyFiles(benchmark::State& state)
{
    BenchFolder folder;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        std::fclose(std::fopen(folder.file("Other" + std::to_string(i) + ".Txt").c_str(), "w"));
    const std::string text(500 * 60, 'x');
    const std::string target = folder.file("Q.Txt");
    for (auto _ : state)
        writeFileAtomically(target, text);
}
BENCHMARK(BM_SaveBesideManyFiles)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
} // namespace
