#pragma once
// A long piece of work of a window, run off the window's thread so that the window stays usable:
// the job counts what it has done in an atomic counter, which a timer on the window's thread
// reads every ProgressInterval milliseconds (the progress bar), and reads a cancel flag between
// its steps. When the job ends, `finished` receives what it handed back, on the window's thread;
// a run stopped by stop() (the window closing) hands back nothing.
//
// Whatever the job reads must outlive it: the window keeps it until `finished` ran or stop()
// returned, and stops the run before it goes (its destructor and done()):
//     BackgroundRun<Outcome> m_job{this, [this](int done) { ... },
//                                  [this](Outcome outcome) { ... }};
//     m_job.start([quotes = std::span(m_runQuotes)](std::atomic<int>* done,
//                                                   const std::atomic<bool>* cancel) { ... });
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <functional>
#include <utility>

template <class Result> class BackgroundRun {
public:
    // How often the progress is read, in milliseconds.
    static constexpr int ProgressInterval = 50;

    using Job = std::function<Result(std::atomic<int>* done, const std::atomic<bool>* cancel)>;

    // `progress` and `finished` run on the thread of `context`, and only while it lives.
    BackgroundRun(QObject* context, std::function<void(int done)> progress,
                  std::function<void(Result)> finished)
        : m_progress(std::move(progress)), m_finished(std::move(finished))
    {
        m_poll.setInterval(ProgressInterval);
        QObject::connect(&m_poll, &QTimer::timeout, context, [this] { m_progress(m_done.load()); });
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, context,
                         [this] { runFinished(); });
    }
    ~BackgroundRun() { stop(); }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    // Whether a run is under way (also while its end waits to be handed over).
    bool running() const { return m_future.isRunning() || m_running; }

    // Starts `job` on the thread pool with the counter at 0 and the cancel flag down.
    void start(Job job)
    {
        m_done = 0;
        m_cancelled = false;
        m_running = true;
        m_future = QtConcurrent::run([job = std::move(job), done = &m_done, cancel = &m_cancelled] {
            return job(done, cancel);
        });
        m_watcher.setFuture(m_future);
        m_poll.start();
    }

    // Asks the job to stop; it ends at its next step and hands back what it has.
    void cancel() { m_cancelled = true; }

    // Cancels the run and waits for it to end; what it hands back is dropped.
    void stop()
    {
        if (!m_future.isValid() && !m_running)
            return;
        m_cancelled = true;
        m_future.waitForFinished();
        m_future = {};
        m_running = false;
        m_poll.stop();
    }

private:
    void runFinished()
    {
        if (!m_running)
            return; // stopped
        Result result = m_future.result();
        m_future = {};
        m_running = false;
        m_poll.stop();
        m_finished(std::move(result));
    }

    std::function<void(int)> m_progress;
    std::function<void(Result)> m_finished;
    std::atomic<int> m_done{0};
    std::atomic<bool> m_cancelled{false};
    bool m_running = false;
    QFuture<Result> m_future;
    QFutureWatcher<Result> m_watcher;
    QTimer m_poll;
};
