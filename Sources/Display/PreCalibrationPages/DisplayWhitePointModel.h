// The white-point adjustment loop: red, green and blue once, then white over and over; after each
// white the measured and target colour temperature and chromaticity and one indicator per channel.
#ifndef VELQUOR_DISPLAYWHITEPOINTMODEL_H
#define VELQUOR_DISPLAYWHITEPOINTMODEL_H

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include "Patch.h"

class DisplayProfileOptionsInfo;
class PreCalWhitePointModel;

namespace ZVCT {
class MeasuredColorValue;
}

class DisplayWhitePointModel : public QObject {
    Q_OBJECT
public:
    // Neither the options nor the calculations are owned.
    DisplayWhitePointModel(DisplayProfileOptionsInfo* options, PreCalWhitePointModel* preCalModel);

    // Pre-calibration chosen or the DDC adjustment failed, a target other than the native white,
    // and R, G, B gain controls on the display.
    bool shouldShowPage() const;
    int getDisplayIndex() const;
    QColor currentPatchColor() const;
    // False stops the loop: no display colour space, or the page was left.
    bool processMeasurement(const ZVCT::MeasuredColorValue& measurement);
    double getTargetColorTemperature() const;
    void updateWhitePoint();
    void logPrimaryMeasurements();
    void reset();
    void stopMeasuring();
    void stopAndFinish();

    int patchIndex() const { return m_patchIndex; }
    const QList<ZVCT::Patch>& primaryPatches() const { return m_primaryPatches; }
    const ZVCT::Patch& whitePatch() const { return m_whitePatch; }

signals:
    void sgUpdateRGBIndicators(double redIndicator, double greenIndicator, double blueIndicator);
    void sgEnableNextButton(bool bEnable);
    void sgUpdateTargetCCT(QString targetCCT);
    void sgUpdateTargetX(QString targetX);
    void sgUpdateTargetY(QString targetY);
    void sgUpdateCurrentCCT(QString currentCCT);
    void sgUpdateCurrentX(QString currentX);
    void sgUpdateCurrentY(QString currentY);

public slots:
    virtual void onPageShown();

private slots:
    bool onMeasurementThreadFinished();

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    PreCalWhitePointModel* m_preCalModel = nullptr;
    bool m_stopRequested = false;
    int m_patchIndex = 0;
    ZVCT::Patch m_whitePatch;
    QList<ZVCT::Patch> m_primaryPatches;
};

#endif
