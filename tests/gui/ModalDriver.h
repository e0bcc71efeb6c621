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

    ModalDriver()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    ~ModalDriver() { EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " modal steps not run"; }

    // The next modal window that appears is handed to `step`, which must close it.
    void then(Step step) { m_steps.push_back({std::move(step), false}); }
    // As then(), for a window that the previous step makes appear over its own: the step waits
    // for a modal window other than the one the previous step was handed, so that a poll that
    // comes while the new window is still on its way does not hand it the old one again.
    void thenAnother(Step step) { m_steps.push_back({std::move(step), true}); }
    int unexpected() const { return m_unexpected; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == m_last)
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
        if (m_steps.front().another && modal == m_handled)
            return;
        Step step = std::move(m_steps.front().step);
        m_steps.pop_front();
        m_handled = modal;
        step(modal);
        // The step closed it; a later window may reuse the address.
        QTimer::singleShot(0, &m_timer, [this] { m_last = nullptr; });
    }

    QTimer m_timer;
    struct Queued {
        Step step;
        bool another;
    };
    std::deque<Queued> m_steps;
    QWidget* m_last = nullptr;
    QWidget* m_handled = nullptr; // the window the last step was handed
    int m_unexpected = 0;
};
