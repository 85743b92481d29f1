// The one way the program connects a signal to a slot by their signature strings (SIGNAL/SLOT).
#ifndef VELQUOR_CHECKEDCONNECT_H
#define VELQUOR_CHECKEDCONNECT_H

#include <QObject>

// A connection that fails shows as Qt's own warning and is counted.
void checkedConnect(const QObject* sender, const char* signal, const QObject* receiver, const char* slot,
    Qt::ConnectionType type = Qt::AutoConnection);

// How many checkedConnect calls failed in this process, so tests can see a mistyped signature.
int checkedConnectFailures();
void resetCheckedConnectFailures();

#endif
