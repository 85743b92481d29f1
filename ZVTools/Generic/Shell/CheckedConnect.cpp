/*
 * Wraps QObject::connect and counts the calls that make no connection; the counter is atomic, so
 * failures on several threads are all counted.
 */
#include "CheckedConnect.h"

#include <atomic>

namespace {
std::atomic<int> failedConnections { 0 };
}

void checkedConnect(
    const QObject* sender, const char* signal, const QObject* receiver, const char* slot, Qt::ConnectionType type)
{
    if (!QObject::connect(sender, signal, receiver, slot, type))
        ++failedConnections;
}

int checkedConnectFailures()
{
    return failedConnections.load();
}

void resetCheckedConnectFailures()
{
    failedConnections = 0;
}
