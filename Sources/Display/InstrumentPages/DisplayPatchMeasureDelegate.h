// How a hosting page adapts a single display measurement to its purpose: the texts shown, whether
// the result may be saved, whether a reading is acceptable, and where a kept reading goes.
#ifndef VELQUOR_DISPLAYPATCHMEASUREDELEGATE_H
#define VELQUOR_DISPLAYPATCHMEASUREDELEGATE_H

#include <QObject>
#include <QString>

namespace ZVCT {
class MeasuredColorValue;
class YxyColorValue;
} // namespace ZVCT

class DisplayPatchMeasureDelegate : public QObject {
    Q_OBJECT
public:
    DisplayPatchMeasureDelegate() = default;

    virtual bool isLuminanceMeasurement() const = 0;
    virtual bool isWhite() const = 0;
    virtual bool isValidMeasurement(const ZVCT::YxyColorValue& yxy) const = 0;

    // Empty texts leave the page's own.
    QString buttonText;
    QString instructionText;
    // A style-sheet colour for the patch window; empty gives white.
    QString patchColor;
    bool allowSave = true;

signals:
    void sgKeepMeasurement(ZVCT::MeasuredColorValue& mc);
};

// The white luminance: a reading brighter than 10 cd/m2.
class WhiteLuminanceMeasureDelegate : public DisplayPatchMeasureDelegate {
    Q_OBJECT
public:
    bool isLuminanceMeasurement() const override { return true; }
    bool isWhite() const override { return false; }
    bool isValidMeasurement(const ZVCT::YxyColorValue& yxy) const override;
};

// The white point: any reading with a chromaticity.
class WhitePatchMeasureDelegate : public DisplayPatchMeasureDelegate {
    Q_OBJECT
public:
    bool isLuminanceMeasurement() const override { return false; }
    bool isWhite() const override { return true; }
    bool isValidMeasurement(const ZVCT::YxyColorValue& yxy) const override;
};

// The black luminance: a black patch darker than 10 cd/m2; the reading is not saved.
class BlackLuminanceMeasureDelegate : public DisplayPatchMeasureDelegate {
    Q_OBJECT
public:
    BlackLuminanceMeasureDelegate();
    bool isLuminanceMeasurement() const override { return true; }
    bool isWhite() const override { return false; }
    bool isValidMeasurement(const ZVCT::YxyColorValue& yxy) const override;
};

#endif
