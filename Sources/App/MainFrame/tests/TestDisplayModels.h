// The display records and their page-model factory, as start-up makes them; a test declares them
// before its window so that they outlive it.
#ifndef VELQUOR_TESTDISPLAYMODELS_H
#define VELQUOR_TESTDISPLAYMODELS_H

#include "DisplayMeasurementInfo.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayUniformityInfo.h"

struct TestDisplayModels {
    DisplayMeasurementInfo measurement;
    DisplayQAReferenceInfo qaReference;
    DisplayUniformityInfo uniformity;
    DisplayModelFactory factory { DisplayProfileOptionsInfo::getInstance(), &measurement, &qaReference, &uniformity };
};

#endif
