#pragma once
// Drives a window opened with exec(): once the modal window is up, the queued step runs on it.
// A modal window that no step expects is closed and reported, so a test can never hang.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

class ModalDriver {
public:
    using Step = std::function<void(QWidget* modal)>;
    using Ready = std::function<bool(QWidget* modal)>;

    ModalDriver()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    ~ModalDriver() { EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " modal steps not run"; }

    // The next modal window that appears is handed to `step`, which must close it.
    void then(Step step) { m_steps.push_back({std::move(step), {}}); }
    // The same, for the first modal window that `ready` accepts: a window whose handler lets
    // pending events run may still be the modal one when the poll comes before the box it shows.
    void thenWhen(Ready ready, Step step) { m_steps.push_back({std::move(step), std::move(ready)}); }
    int unexpected() const { return m_unexpected; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == m_last)
            return;
        if (!m_steps.empty() && m_steps.front().ready && !m_steps.front().ready(modal))
            return;
        m_last = modal;
        if (m_steps.empty()) {
            ++m_unexpected;
            ADD_FAILURE() << "unexpected modal window: " << modal->windowTitle().toStdString();
            modal->close();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        Step step = std::move(m_steps.front().step);
        m_steps.pop_front();
        step(modal);
        // The step closed it; a later window may reuse the address.
        QTimer::singleShot(0, &m_timer, [this] { m_last = nullptr; });
    }

    struct Queued {
        Step step;
        Ready ready;
    };
    QTimer m_timer;
    std::deque<Queued> m_steps;
    QWidget* m_last = nullptr;
    int m_unexpected = 0;
};
