#pragma once

#include <QObject>

#include <functional>

#include "Color.h"
#include "IlluminationModeList.h"
#include "Kaleon/KLTypes.h"
#include "MeasuredColor.h"
#include "PatchLocation.h"

namespace ZVCT {
class ColorValue;
class MeasuredColorValue;

// One patch of a chart or measurement set: target values, measured values per illumination
// condition, its place on the chart and its number. Every value held here points back to the
// patch, and a copy re-points its own values to itself.
class Patch : public QObject {
    Q_OBJECT

public:
    Patch();
    // Deep copies of every value; QList relies on this when it detaches a patch list.
    Patch(const Patch& other);
    Patch& operator=(const Patch& other);
    ~Patch() override;

    void copy(const Patch& other);
    void init() { m_patchNumber = -1; }

    PatchLocation& location() { return m_location; }
    const PatchLocation& location() const { return m_location; }
    int patchNumber() const { return m_patchNumber; }
    void setPatchNumber(int number) { m_patchNumber = number; }

    const Color& targetColors() const { return m_targetColor; }
    const MeasuredColor& measuredColors() const { return m_measuredColor; }

    // Takes ownership and appends beside any target of the same space; false for null or for a
    // value the patch already holds.
    bool addTargetColor(ColorValue* value);
    // Appends a copy; false when the value cannot be copied.
    bool addTargetColor(const ColorValue& value);
    // Stores a copy in place of the target of the same space, or appends it; value stays the caller's.
    bool setTargetColor(const ColorValue* value);
    bool targetColor(ColorValue*& out) const;
    bool targetColor(ZVColorSpace space, ColorValue*& out) const;
    bool targetColorByIndex(unsigned long position, ColorValue*& out) const;
    void clearTargets();
    int deviceDependentCount() const;

    // Takes ownership and replaces the value of the same condition, or appends; null changes nothing.
    bool addMeasuredColor(MeasuredColorValue* value);
    // As addMeasuredColor, but false for null.
    bool setMeasuredColor(MeasuredColorValue* value);
    // A new measured value holding only value, in place of the whole value of that condition.
    bool addMeasuredColor(eIlluminationMode mode, ColorValue* value);
    // Into the held value of that condition in place of the value of the same space, else as
    // addMeasuredColor with a condition.
    bool setMeasuredColor(eIlluminationMode mode, ColorValue* value);
    bool measuredColor(eIlluminationMode mode, MeasuredColorValue*& out) const;
    bool measuredColorByIndex(unsigned long position, MeasuredColorValue*& out) const;
    // Deep copies of every value of the other colour in place of all measured values.
    bool setMeasuredColor(const MeasuredColor& colour);
    void clearMeasurements();

    // Conditions of the measured values in measurement order.
    IlluminationModeList mConditionList() const;
    // Short names joined by "/", for example "M0/M2".
    QString mConditionString() const;

    // Fills the display-colour caches of every value on every screen.
    void createAllRGB();
    // Asks the window the patch-viewer source gives, when it has the slot, to show the patch viewer
    // for this patch. Nothing happens until the main window has installed its source.
    void triggerPatchViewerDialog();
    // The main window installs the source of the window that shows the patch viewer (the active
    // one); an empty source removes it.
    static void setPatchViewerWindowSource(std::function<QObject*()> source);

signals:
    void sgShowPatchViewerDialog(int patchNumber);

private:
    Color m_targetColor;
    MeasuredColor m_measuredColor;
    PatchLocation m_location;
    int m_patchNumber = -1;
};
} // namespace ZVCT
