// Answers the modal windows a test opens: each modal that shows is handed to the next queued
// step (which must close it), or closed at once when no step is queued. Every caption is noted.
#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace pako::test {

class ModalDriver : public QObject {
public:
    QStringList captions;

    ModalDriver()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    void then(std::function<void(QWidget*)> step) { m_steps.push_back(std::move(step)); }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_handled)
            return;
        m_handled = modal;
        captions << modal->windowTitle();
        if (m_steps.empty()) {
            modal->close();
        } else {
            auto step = std::move(m_steps.front());
            m_steps.pop_front();
            step(modal);
        }
    }

    QTimer m_timer;
    std::deque<std::function<void(QWidget*)>> m_steps;
    QPointer<QWidget> m_handled;  // each modal is answered once
};

}  // namespace pako::test
