#pragma once
// Work spread over the machine's cores, for the analyses that repeat one computation many times
// (surrogate series, origins, windows, files). The pool is oneTBB's work-stealing scheduler:
// the program keeps no threads of its own.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

// Runs body(i) for every i in 0..count-1 on the pool and returns when every call has ended. Once
// `cancel` reads true no further call starts; the calls already running end as they would (a
// body that runs long should look at the flag itself). Returns false when it was cancelled
// before every call had started. The calls for different i run at the same time, in any order,
// so body must share nothing mutable between them except through its own i. A failure thrown by
// one call is thrown again here after the others have ended.
bool parallelFor(std::size_t count, const std::function<void(std::size_t)>& body,
                 const std::atomic<bool>* cancel = nullptr);

// How many calls the pool runs at once: the machine's cores, or a ParallelLimit's workers.
int parallelWorkers();

// While it lives, the pool runs at most `workers` calls at once (at least 1): a command line's
// --jobs, or a benchmark on one core.
class ParallelLimit {
public:
    explicit ParallelLimit(int workers);
    ~ParallelLimit();
    ParallelLimit(const ParallelLimit&) = delete;
    ParallelLimit& operator=(const ParallelLimit&) = delete;

private:
    struct Control;
    std::unique_ptr<Control> m_control;
};
