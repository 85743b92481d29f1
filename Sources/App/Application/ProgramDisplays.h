// The display selector's list for the run: filled from the engine's display list once the
// application has its screens, and again whenever Qt reports a screen added or removed.
#ifndef VELQUOR_PROGRAMDISPLAYS_H
#define VELQUOR_PROGRAMDISPLAYS_H

class QGuiApplication;

void startDisplayList(QGuiApplication& application);

#endif
