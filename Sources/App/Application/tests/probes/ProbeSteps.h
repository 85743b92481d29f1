// What the end-to-end probes do as a user does: wait for the program, click a button, choose in a
// box with the keyboard.
#ifndef VELQUOR_PROBESTEPS_H
#define VELQUOR_PROBESTEPS_H

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>

template <typename Done> bool waitFor(Done done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done())
            return true;
    }
    return false;
}

template <typename Widget> Widget* topLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Widget*>(widget))
            return found;
    return nullptr;
}

inline void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    QCoreApplication::processEvents();
}

// A choice in a box as the keyboard makes it; false when the box does not offer the text.
inline bool chooseText(QComboBox* box, const QString& wanted)
{
    const int target = box ? box->findText(wanted, Qt::MatchExactly) : -1;
    if (target < 0 || !box->isVisible() || !box->isEnabled())
        return false;
    box->setFocus();
    for (int steps = 0; steps < 2 * box->count() && box->currentIndex() != target; ++steps) {
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::processEvents();
    }
    return box->currentText() == wanted;
}

#endif
