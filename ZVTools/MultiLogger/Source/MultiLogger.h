#pragma once

#include <QMap>
#include <QString>
#include <QVector>

class LogStream;

// Program-wide registry of numbered log streams. The streams belong to the class, not to an
// instance: destroying a MultiLogger leaves them in place until the program ends.
class MultiLogger {
public:
    virtual ~MultiLogger();

    virtual bool addStream(int number, const QString& name);
    virtual bool queryStream(QVector<LogStream*>& out);
    virtual bool deleteStream(int number);
    virtual bool deleteAllStreams();

    static MultiLogger* getInstance();
    static LogStream* getStream(int number);

    // Deletes every stream and the instance, so each test starts from an empty registry.
    static void resetForTests();
    // Deletes every stream and the instance; also run when the program ends.
    static void releaseRegistry();

protected:
    static MultiLogger* _instance;
    static QMap<int, LogStream*> _streams;
};
