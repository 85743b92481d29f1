/*
 * Pushes a cursor onto Qt's application-wide override stack and pops it once, in release() or else
 * in the destructor.
 */
#include "OverrideCursor.h"

#include <QCursor>
#include <QGuiApplication>

OverrideCursor::OverrideCursor(Qt::CursorShape shape)
{
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

OverrideCursor::~OverrideCursor()
{
    release();
}

void OverrideCursor::release()
{
    if (m_active)
        QGuiApplication::restoreOverrideCursor();
    m_active = false;
}
