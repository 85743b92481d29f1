// How the chart generator reads a stored linearization: the measurement-file reader lives in a
// library above this one and installs itself here (installMeasurementFileReaders).
#ifndef VELQUOR_LINEARIZATIONRESULTSREADER_H
#define VELQUOR_LINEARIZATIONRESULTSREADER_H

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

#include "Patch.h"

// The file's patches (targets and measurements) and custom attributes; false when it cannot be read.
using LinearizationResultsReader
    = std::function<bool(const QString& path, QList<ZVCT::Patch>& patches, QMap<QString, QString>& attributes)>;

// Empty until installed.
LinearizationResultsReader& linearizationResultsReader();

#endif
