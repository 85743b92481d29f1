// Puts the measurement-file readers at the disposal of the libraries below this one (the chart
// generator's stored linearization, the data-analysis model's CxF3 loads); start-up calls it with
// the other hooks.
#ifndef VELQUOR_MEASUREMENTFILEREADERS_H
#define VELQUOR_MEASUREMENTFILEREADERS_H

void installMeasurementFileReaders();

#endif
