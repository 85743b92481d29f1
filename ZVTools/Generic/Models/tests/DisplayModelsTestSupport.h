// What the display model tests share: the lines a log received while a test ran, and patches
// with emissive readings.
#ifndef VELQUOR_DISPLAYMODELSTESTSUPPORT_H
#define VELQUOR_DISPLAYMODELSTESTSUPPORT_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "Customization.h"
#include "Logger.h"
#include "Patch.h"
#include "PathUtilities.h"

class LogLines {
public:
    explicit LogLines(const char* suffix)
        : m_path(QDir(PathUtilities::logFolder()).filePath(Customization::getInstance()->applicationName() + suffix))
    {
        // The logger opens, and empties, its file on first use; from then on we only read what follows.
        Logger::getLogger(QFileInfo(m_path).fileName());
        m_start = QFileInfo(m_path).size();
    }

    QStringList added() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_start))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString m_path;
    qint64 m_start = 0;
};

// A patch whose emissive reading holds the given value, taken over.
inline ZVCT::Patch patchMeasuredAs(ZVCT::ColorValue* emissive)
{
    ZVCT::Patch patch;
    patch.addMeasuredColor(eIlluminationEmissive, emissive);
    return patch;
}

#endif
