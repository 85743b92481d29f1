// The display ICC profile step's model over the shared options and measurement records. The
// display profile build comes with that step: until then no profile is made.
#ifndef VELQUOR_DISPLAYICCPROFILEMODEL_H
#define VELQUOR_DISPLAYICCPROFILEMODEL_H

#include <QString>

#include "IccProfileModel.h"

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;

class DisplayIccProfileModel : public UnbuiltIccProfileModel {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayIccProfileModel(
        DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurement; }

    bool startProfileCreation() override;

public slots:
    void onDisplayMeasurementsUpdated(const QString&) { }
    void onDisplayNameChanged(const QString&) { }

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
};

#endif
