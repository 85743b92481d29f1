// What the exchange dialog tests share: the widget application, and an answer given to the next
// modal dialog or box the code under test runs through the prompt service.
#ifndef VELQUOR_MODALANSWER_H
#define VELQUOR_MODALANSWER_H

#include <QApplication>
#include <QDialog>

#include <functional>
#include <utility>

#include "PromptService.h"

namespace ExchangeTest {

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "Exchange_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

// Runs the action on the first dialog or box that the prompt service is asked to run while the
// object lives, shown but not entered modally, and gives its result; a dialog that never comes
// leaves answered() false. Later dialogs run as they would in the program.
class ModalAnswer : public MessageBoxPromptService {
public:
    explicit ModalAnswer(std::function<void(QDialog*)> action)
        : m_action(std::move(action))
        , m_previous(PromptService::instance())
    {
        ensureApplication();
        PromptService::setInstance(this);
    }
    ~ModalAnswer() override { PromptService::setInstance(m_previous); }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    int exec(QDialog& dialog) override
    {
        if (m_answered)
            return MessageBoxPromptService::exec(dialog);
        m_answered = true;
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        m_action(&dialog);
        dialog.hide();
        return dialog.result();
    }

    bool answered() const { return m_answered; }

private:
    std::function<void(QDialog*)> m_action;
    PromptService* m_previous;
    bool m_answered = false;
};

} // namespace ExchangeTest

#endif
