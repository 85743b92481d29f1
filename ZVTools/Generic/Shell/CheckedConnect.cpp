#include "CheckedConnect.h"

void checkedConnect(
    const QObject* sender, const char* signal, const QObject* receiver, const char* slot, Qt::ConnectionType type)
{
    QObject::connect(sender, signal, receiver, slot, type);
}
