// What the exchange dialog tests share: the widget application, and an answer given to the next
// modal dialog the code under test runs.
#ifndef VELQUOR_MODALANSWER_H
#define VELQUOR_MODALANSWER_H

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace ExchangeTest {

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "MeasurementExchange_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

// Runs the action on the first modal dialog that is shown while the object lives; a dialog that
// never comes leaves answered() false.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QDialog*)> action)
        : m_action(std::move(action))
    {
        ensureApplication();
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            m_timer.stop();
            m_answered = true;
            m_action(dialog);
        });
        m_timer.start();
    }

    bool answered() const { return m_answered; }

private:
    std::function<void(QDialog*)> m_action;
    QTimer m_timer;
    bool m_answered = false;
};

} // namespace ExchangeTest

#endif
