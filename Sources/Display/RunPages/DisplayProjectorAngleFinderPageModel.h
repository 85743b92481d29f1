// The projector aim check: white, black, a bright middle window and four half-black images are
// measured, and the luminance ratios tell whether the instrument points at the screen's centre.
#ifndef VELQUOR_DISPLAYPROJECTORANGLEFINDERPAGEMODEL_H
#define VELQUOR_DISPLAYPROJECTORANGLEFINDERPAGEMODEL_H

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>

#include "MeasuredColorValue.h"
#include "Patch.h"

class DisplayProfileOptionsInfo;

// The image shown (as a position) or the outcome of a check (as a result).
enum eDeviceOrientationCheck : int {
    eOrientationIdle = 0,
    eOrientationWhite = 1,
    eOrientationBlack = 2,
    eOrientationMiddle = 3,
    eOrientationLeft = 4,
    eOrientationRight = 5,
    eOrientationHigh = 6,
    eOrientationLow = 7,
    eOrientationLeftHigh = 8,
    eOrientationRightHigh = 9,
    eOrientationLeftLow = 10,
    eOrientationRightLow = 11,
    eOrientationTooFar = 12,
    eOrientationNoData = 13,
};

class DisplayProjectorAngleFinderPageModel : public QObject {
    Q_OBJECT
public:
    explicit DisplayProjectorAngleFinderPageModel(DisplayProfileOptionsInfo* options);

    // Projector profiling runs (workflow types 2 and 4).
    virtual bool shouldShowPage();
    QColor currentPatchColor() const;
    int getDisplayIndex() const;
    // True when the page shall measure again.
    bool processMeasurement(const ZVCT::MeasuredColorValue& measurement);
    void continueAnyhow();
    void restartPositions();
    void reset();
    // A measured patch against the white reference, for the display log.
    void logDeltaEForWhite(double deltaE, double maxDeltaE, const ZVCT::MeasuredColorValue& whitePatch,
        const ZVCT::MeasuredColorValue& patchMeasured, int position) const;
    // The result of the four half images: 0 centred, 4 to 11 the direction, 13 without data.
    int evaluate() const;

    int failedChecks() const { return m_failedChecks; }
    void setFailedChecks(int count) { m_failedChecks = count; }
    int position() const { return m_position; }

signals:
    void sgMeasurementsDone(bool ok);
    void sgShowNextBarState(eDeviceOrientationCheck barPosition);
    void sgRelocateDevice(eDeviceOrientationCheck resultPosition);
    void sgWhitePatchFailed();

public slots:
    virtual void onPageShown();

private:
    bool processPosition(const ZVCT::MeasuredColorValue& measurement);
    bool luminance(int position, double& Y) const;
    void showPosition(int position);

    DisplayProfileOptionsInfo* m_options = nullptr;
    int m_failedChecks = 0;
    QMap<int, ZVCT::MeasuredColorValue> m_positionMeasurements;
    int m_position = 0;
    QList<ZVCT::Patch> m_patches;
    ZVCT::MeasuredColorValue m_whiteReference { eIlluminationEmissive, nullptr };
};

#endif
