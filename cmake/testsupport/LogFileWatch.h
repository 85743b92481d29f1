// What a test adds to one of the program's log files: the file's size is taken at construction
// and only what follows it is read back.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "Customization.h"
#include "Logger.h"
#include "PathUtilities.h"

class LogFileWatch {
public:
    // suffix follows the edition's product name: "Logger.txt" is the main log, "DisplayLogger.txt"
    // the display log.
    explicit LogFileWatch(const QString& suffix = QStringLiteral("Logger.txt"))
        : m_path(QDir(PathUtilities::logFolder()).filePath(Customization::getInstance()->applicationName() + suffix))
    {
        // The logger appends to what earlier runs wrote; only what follows is read back.
        Logger::getLogger(QFileInfo(m_path).fileName());
        m_start = QFileInfo(m_path).size();
    }

    QString added() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_start))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    QStringList lines() const { return added().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    // Whether (how often) an added line holds text.
    bool contains(const QString& text) const { return count(text) > 0; }
    int count(const QString& text) const
    {
        int found = 0;
        for (const QString& line : lines())
            found += line.contains(text) ? 1 : 0;
        return found;
    }

    // The texts of the error lines added, without time, level and location.
    QStringList errors() const
    {
        QStringList texts;
        for (const QString& line : lines()) {
            if (line.contains(QLatin1String("  ERROR  ")))
                texts << line.mid(line.indexOf(QLatin1String(" : ")) + 3);
        }
        return texts;
    }

private:
    QString m_path;
    qint64 m_start = 0;
};
