#include "ObserverThread.h"

ObserverThread::ObserverThread(QObject* parent)
    : QThread(parent)
{
}
