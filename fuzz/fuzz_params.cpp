// Feeds arbitrary bytes to the cycle parameter file reader, each time on a fresh state.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "model/basDisk.h"
#include "platform/RuntimeError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto state = std::make_unique<ProgramState>();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const int count = parseParameterText(*state, text);
        if (count < 0 || count > MaxCycles)
            __builtin_trap();
        CycleParameters rows{};
        for (std::size_t i = 1; i <= static_cast<std::size_t>(MaxCycles); ++i) {
            const CycleRecord& c = state->Cycles[i];
            rows[i] = {c.Weight, c.Period, c.Shift, c.Decay};
        }
        // What was read writes back to a text that reads into the same rows.
        const auto again = std::make_unique<ProgramState>();
        if (parseParameterText(*again, parameterFileText(rows)) != MaxCycles)
            __builtin_trap();
        for (std::size_t i = 1; i <= static_cast<std::size_t>(MaxCycles); ++i) {
            const CycleRecord& a = state->Cycles[i];
            const CycleRecord& b = again->Cycles[i];
            if (a.Weight != b.Weight || a.Period != b.Period || a.Shift != b.Shift ||
                a.Decay != b.Decay)
                __builtin_trap();
        }
    } catch (const RuntimeError&) {
        // Truncated records and an eleventh record are ordinary outcomes of a bad file.
    }
    return 0;
}
