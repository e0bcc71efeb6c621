#include "platform/Parallel.h"

#include <algorithm>

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

bool parallelFor(std::size_t count, const std::function<void(std::size_t)>& body,
                 const std::atomic<bool>* cancel)
{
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
