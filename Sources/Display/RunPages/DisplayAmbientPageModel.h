// The model of the ambient light page: it keeps the measured illuminance in the display options.
#ifndef VELQUOR_DISPLAYAMBIENTPAGEMODEL_H
#define VELQUOR_DISPLAYAMBIENTPAGEMODEL_H

#include <QObject>

class DisplayProfileOptionsInfo;

namespace ZVCT {
class MeasuredColorValue;
}

class DisplayAmbientPageModel : public QObject {
public:
    explicit DisplayAmbientPageModel(DisplayProfileOptionsInfo* options);

    // Stores the reading's illuminance; false, the options unchanged, when it has none (-1).
    bool processAmbientMeasurement(const ZVCT::MeasuredColorValue& reading);

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
};

#endif
