#include "MultiLogger.h"

#include "LogStream.h"

MultiLogger* MultiLogger::_instance = nullptr;
QMap<int, LogStream*> MultiLogger::_streams;

namespace {

// The registry outlives every instance; its streams go when the program ends. Defined after the
// map, so it runs while the map is still there.
struct ReleaseStreamsAtExit {
    ~ReleaseStreamsAtExit() { MultiLogger::releaseRegistry(); }
} releaseStreamsAtExit;

} // namespace

MultiLogger::~MultiLogger() { }

bool MultiLogger::addStream(int number, const QString& name)
{
    if (_streams.contains(number))
        return false;
    _streams.insert(number, new LogStream(name));
    return true;
}

bool MultiLogger::queryStream(QVector<LogStream*>& out)
{
    out.clear();
    for (LogStream* stream : qAsConst(_streams))
        out.append(stream);
    return !out.isEmpty();
}

bool MultiLogger::deleteStream(int number)
{
    const auto it = _streams.find(number);
    if (it == _streams.end())
        return false;
    LogStream* stream = it.value();
    _streams.erase(it);
    delete stream;
    return true;
}

bool MultiLogger::deleteAllStreams()
{
    qDeleteAll(_streams);
    _streams.clear();
    return true;
}

MultiLogger* MultiLogger::getInstance()
{
    if (!_instance)
        _instance = new MultiLogger;
    return _instance;
}

LogStream* MultiLogger::getStream(int number)
{
    return _streams.value(number, nullptr);
}

void MultiLogger::resetForTests()
{
    releaseRegistry();
}

void MultiLogger::releaseRegistry()
{
    qDeleteAll(_streams);
    _streams.clear();
    delete _instance;
    _instance = nullptr;
}
