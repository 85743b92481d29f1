// The printing standards' charts and reference data sets of the display QA pages, compiled into this
// library under ":/standards/<folder>/<name>"; the folder is the workspace folder of the CMYK colour
// space the file belongs in ("WedgeLayouts", "TestCharts", "ReferenceMeasurements").
#ifndef VELQUOR_STANDARDDATA_H
#define VELQUOR_STANDARDDATA_H

#include <QStringList>

// Registers them with Qt's resource system; safe to call any number of times.
void ensureStandardData();
// Each file as "<folder>/<name>", under ":/standards/".
QStringList standardDataFiles();

#endif
