// The brightness pre-calibration loop: the red, green and blue primaries once, then white again
// and again; after each white the target and the reachable luminance and the indicator level.
#ifndef VELQUOR_DISPLAYMEASUREPRECALBRIGHTNESSMODEL_H
#define VELQUOR_DISPLAYMEASUREPRECALBRIGHTNESSMODEL_H

#include <QColor>
#include <QList>
#include <QObject>

#include "Patch.h"

class DisplayProfileOptionsInfo;
class PreCalBrightnessModel;

namespace ZVCT {
class MeasuredColorValue;
}

class DisplayMeasurePreCalBrightnessModel : public QObject {
    Q_OBJECT
public:
    // Neither the options nor the calculator is owned.
    DisplayMeasurePreCalBrightnessModel(DisplayProfileOptionsInfo* options, PreCalBrightnessModel* calculator);

    // Whether the run shows the page: pre-calibration or DDC chosen, a brightness control, and a
    // target other than the native luminance unless the native one moved with the white point.
    bool shouldShowPage() const;
    // The white measured after the white-point adjustment differs from the native luminance by
    // more than 3 cd/m2.
    bool isNativeLuminanceChanged() const;
    double getTargetLuminance() const;
    int getDisplayIndex() const;
    QColor currentPatchColor() const;
    // False stops the loop: no usable colour space, or the page was left.
    bool processMeasurement(const ZVCT::MeasuredColorValue& measurement);
    void stopMeasuring();

    int index() const { return m_index; }
    const QList<ZVCT::Patch>& primaries() const { return m_primaries; }
    const ZVCT::Patch& whitePatch() const { return m_whitePatch; }

signals:
    void sgHidePage();
    void sgUpdateBrightnessIndicator(double level);
    void sgUpdateCurrentLuminance(int luminance);
    void sgUpdateTargetLuminance(int luminance);
    void sgEnableNextButton(bool enable);

public slots:
    virtual void onPageShown();

private slots:
    bool onMeasurementThreadFinished();

private:
    void updateLuminance();
    void logPrimaries();

    DisplayProfileOptionsInfo* m_options = nullptr;
    PreCalBrightnessModel* m_calculator = nullptr;
    bool m_stopRequested = false;
    int m_index = 0;
    ZVCT::Patch m_whitePatch;
    QList<ZVCT::Patch> m_primaries;
};

#endif
