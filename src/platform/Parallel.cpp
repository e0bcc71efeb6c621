#include "platform/Parallel.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <malloc.h>
#include <mutex>
#include <sched.h>
#include <set>
#include <thread>
#include <vector>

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

// The cores the program may run on (its affinity, as a container or `taskset` sets it).
int machineCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The live ParallelLimits' workers; the smallest holds.
std::mutex limitsLock;
std::multiset<int> limits;
std::atomic<int> liveLimit{0}; // 0: none

int callsAtOnce()
{
    static const int cores = machineCores();
    const int limit = liveLimit.load(std::memory_order_relaxed);
    return limit > 0 ? limit : cores;
}

// One parallelFor's calls, claimed one at a time by the thread that asked for them and by the
// workers that join it. It lives on the asking thread's stack until every worker has left it.
struct Job {
    Job(const std::function<void(std::size_t)>& calls, std::size_t calling,
        const std::atomic<bool>* cancelled)
        : body(calls), count(calling), cancel(cancelled)
    {
    }
    const std::function<void(std::size_t)>& body;
    const std::size_t count;
    const std::atomic<bool>* const cancel;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> skipped{false};
    std::atomic<bool> failed{false};
    std::exception_ptr failure; // the first, kept by the call that set `failed`
    // The workers taking part; the asking thread returns once it is 0 and the job is withdrawn.
    std::mutex lock;
    std::condition_variable allLeft;
    int workers = 0;
};

// Claims and makes the job's calls until none is left. Once a call has failed, or the job is
// cancelled, the calls not yet started are left out.
void makeCalls(Job& job)
{
    for (;;) {
        const std::size_t i = job.next.fetch_add(1, std::memory_order_relaxed);
        if (i >= job.count)
            return;
        if (job.failed.load(std::memory_order_relaxed))
            continue;
        if (job.cancel != nullptr && job.cancel->load(std::memory_order_relaxed)) {
            job.skipped.store(true, std::memory_order_relaxed);
            continue;
        }
        try {
            job.body(i);
        } catch (...) {
            if (!job.failed.exchange(true))
                job.failure = std::current_exception();
        }
    }
}

// Threads of the program's own, one fewer than the cores (the asking thread is the other), made
// on the first job and kept for the program's life. A worker takes part in any job with calls
// left; the first callsAtOnce() - 1 of them alone, while a limit holds.
class Pool {
public:
    explicit Pool(int workers) : m_workers(workers) {}

    int workers() const { return m_workers; }

    void submit(Job& job)
    {
        std::call_once(m_started, [this] {
            if (m_workers > 0)
                std::thread([this] { work(0); }).detach();
        });
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_jobs.push_back(&job);
        }
        if (callsAtOnce() - 1 >= m_workers && job.count <= static_cast<std::size_t>(m_workers))
            for (std::size_t k = 1; k < job.count; ++k)
                m_wake.notify_one();
        else
            m_wake.notify_all();
    }

    // No worker joins the job after this.
    void withdraw(Job& job)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
    }

private:
    void work(int index)
    {
        // Each new worker makes the next two: the first job's workers start in a few steps, and
        // the asking thread makes one thread only.
        for (const int child : {2 * index + 1, 2 * index + 2})
            if (child < m_workers)
                std::thread([this, child] { work(child); }).detach();
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            Job* job = nullptr;
            if (index < callsAtOnce() - 1)
                for (Job* open : m_jobs)
                    if (open->next.load(std::memory_order_relaxed) < open->count) {
                        job = open;
                        break;
                    }
            if (job == nullptr) {
                m_wake.wait(guard);
                continue;
            }
            {
                const std::lock_guard<std::mutex> joined(job->lock);
                ++job->workers;
            }
            guard.unlock();
            makeCalls(*job);
            {
                // The last touch of the job: the asking thread can return only once it holds
                // the job's lock after this.
                const std::lock_guard<std::mutex> left(job->lock);
                if (--job->workers == 0)
                    job->allLeft.notify_all();
            }
            guard.lock();
        }
    }

    const int m_workers;
    std::once_flag m_started;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Job*> m_jobs; // the jobs submitted and not yet withdrawn
};

Pool& pool()
{
    // Never destroyed: a worker may still wait in it while the program ends.
    static Pool& kept = *new Pool(machineCores() - 1);
    return kept;
}
} // namespace

bool parallelFor(std::size_t count, const std::function<void(std::size_t)>& body,
                 const std::atomic<bool>* cancel)
{
    growWorkerHeapsInLargeSteps();
    Job job(body, count, cancel);
    if (count > 1 && callsAtOnce() > 1 && pool().workers() > 0) {
        pool().submit(job);
        makeCalls(job);
        pool().withdraw(job);
        std::unique_lock<std::mutex> guard(job.lock);
        job.allLeft.wait(guard, [&] { return job.workers == 0; });
    } else {
        makeCalls(job);
    }
    if (job.failure)
        std::rethrow_exception(job.failure);
    return !job.skipped.load();
}

int parallelWorkers()
{
    return callsAtOnce();
}

struct ParallelLimit::Control {
    explicit Control(int most) : calls(std::max(most, 1))
    {
        const std::lock_guard<std::mutex> guard(limitsLock);
        limits.insert(calls);
        liveLimit.store(*limits.begin());
    }
    ~Control()
    {
        const std::lock_guard<std::mutex> guard(limitsLock);
        limits.erase(limits.find(calls));
        liveLimit.store(limits.empty() ? 0 : *limits.begin());
    }
    int calls;
};

ParallelLimit::ParallelLimit(int workers) : m_control(std::make_unique<Control>(workers)) {}

ParallelLimit::~ParallelLimit() = default;
