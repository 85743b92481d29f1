// Puts the measurement-file reader at the disposal of the libraries below this one (the chart
// generator's stored linearization); start-up calls it with the other hooks.
#ifndef VELQUOR_MEASUREMENTFILEREADERS_H
#define VELQUOR_MEASUREMENTFILEREADERS_H

void installMeasurementFileReaders();

#endif
