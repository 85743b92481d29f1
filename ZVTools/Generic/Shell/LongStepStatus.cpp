#include "LongStepStatus.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusTipEvent>

LongStepStatus* LongStepStatus::instance()
{
    static LongStepStatus* status = new LongStepStatus;
    return status;
}

LongStepStatus::Scoped::Scoped(const QString& line)
{
    instance()->push(line);
}

LongStepStatus::Scoped::~Scoped()
{
    instance()->pop();
}

void LongStepStatus::push(const QString& line)
{
    m_lines.append(line);
    tell();
}

void LongStepStatus::pop()
{
    if (!m_lines.isEmpty())
        m_lines.removeLast();
    tell();
}

void LongStepStatus::tell()
{
    const QString line = text();
    emit sgChanged(line);
    // A main window that does not listen shows it as a tip; the program's own keeps it against
    // the tips that follow.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window)) {
            QStatusTipEvent tip(line);
            QApplication::sendEvent(window, &tip);
        }
}
