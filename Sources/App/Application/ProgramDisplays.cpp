/*
 * Fills the display selector, then refills it on each screen signal; with the application as
 * context, both connections end with it.
 */
#include "ProgramDisplays.h"

#include <QGuiApplication>
#include <QScreen>

#include "DisplayListFill.h"

void startDisplayList(QGuiApplication& application)
{
    fillDisplaySelector();
    QObject::connect(&application, &QGuiApplication::screenAdded, &application, [] { fillDisplaySelector(); });
    QObject::connect(&application, &QGuiApplication::screenRemoved, &application, [] { fillDisplaySelector(); });
}
