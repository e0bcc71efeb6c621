#include "platform/Parallel.h"

#include <algorithm>
#include <malloc.h>
#include <mutex>

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace {
// Each worker allocates from a heap of its own, which the C library grows a few pages at a time
// by default; every growth takes the process's lock on its address space, which stalls the page
// faults of every other worker. Grown 16 MB at a time (address space only: a page costs memory
// once it is touched), the heaps of a batch of a thousand files grow a handful of times.
void growWorkerHeapsInLargeSteps()
{
    static std::once_flag once;
    std::call_once(once, [] { ::mallopt(M_TOP_PAD, 16 << 20); });
}
} // namespace

bool parallelFor(std::size_t count, const std::function<void(std::size_t)>& body,
                 const std::atomic<bool>* cancel)
{
    growWorkerHeapsInLargeSteps();
    std::atomic<bool> skipped{false};
    // One call a task: the calls are long (a whole series, file or window each), so the
    // scheduler's balancing matters more than the cost of a task.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
                                  skipped.store(true, std::memory_order_relaxed);
                                  return;
                              }
                              body(i);
                          }
                      });
    return !skipped.load();
}

int parallelWorkers()
{
    return static_cast<int>(
        tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
}

struct ParallelLimit::Control {
    explicit Control(int workers)
        : control(tbb::global_control::max_allowed_parallelism,
                  static_cast<std::size_t>(std::max(workers, 1)))
    {
    }
    tbb::global_control control;
};

ParallelLimit::ParallelLimit(int workers) : m_control(std::make_unique<Control>(workers)) {}

ParallelLimit::~ParallelLimit() = default;
