#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

#include "Kaleon/KLTypes.h"
#include "ViewingIlluminant.h"

namespace ZVCT {
class MeasuredColorValue;
}

// The viewing light of a printer profiling workflow: the illuminant under which the printer
// profile is computed and colours convert to Lab with chromatic adaptation.
class LightingInfo {
public:
    // In an attribute map: the file name, without extension, of a saved illuminant measurement.
    static constexpr const char* VIEWING_ILLUMINANT_KEY = "ViewingIlluminant";

    // The view illuminant is undefined.
    LightingInfo() = default;

    void reset();
    // Name and curve come from the standard illuminant.
    void setStandardIlluminant(ZVIlluminantType type);
    // Always empty: the lighting reaches a profile as its view illuminant, not as attributes.
    QMap<QString, QString> toAttributeMap() const;

    // "<name> | <kind> | <payload>": the kind's name among the illuminant sources, then the
    // standard illuminant's name, the temperature in kelvin, or the samples, 4 decimals each.
    QString viewIlluminantToString() const;
    // On success the illuminant held by the pointer, if any, is deleted and replaced by a new
    // one. On failure, logged to the main log, the pointer and its illuminant stay as they were.
    static bool viewIlluminantFromString(const QString& text, ViewingIlluminant*& illuminant);
    // For every "ViewingIlluminant" entry: saves the view illuminant's curve as an ambient
    // measurement "<folder><value>.cxf" unless that file exists, and names the illuminant after
    // the value. Always true.
    bool exportViewIlluminant(const QMap<QString, QString>& attributes, const QString& folder);

    // Whether the text form can carry a name the user typed: "|" separates its fields.
    static bool isStorableIlluminantName(const QString& name);

    ViewingIlluminant viewIlluminant;
};

// The measured colour as a CxF3 document in a UTF-8 text file; false, with nothing written, when
// the document cannot be made or the file cannot be written.
bool saveMeasuredColorAsText(const ZVCT::MeasuredColorValue& measured, const QString& path);
// What saveMeasuredColorAsText writes with; GenericWrappers installs its CxF3 writer.
using AmbientCxfWriter = std::function<bool(const ZVCT::MeasuredColorValue&, QString&)>;
void setAmbientCxfWriter(AmbientCxfWriter writer);

// White luminance in cd/m2 of presets 0 to 4 (80, 100, 120, 160, 250); -1 for any other.
int luminancePresetValue(int index);
// The preset of a luminance; -1 for one that is none.
int luminancePresetIndex(int value);

// Black-point choices of display profiling, built on the first request.
QMap<int, QString> blackPointNames();
// What a display luminance can be matched to; built on every call.
QMap<int, QString> luminanceMatchTargetNames(bool ambientOnly);

// The luminance choices of the display settings page.
class LuminanceSourceTypes : public QObject {
public:
    // Key and text in the order shown; key -1 is a separator.
    static QList<QPair<int, QString>> options(bool savedAvailable, bool measurementAvailable, bool hideSaved);
};

// Forgets the black-point table, so a test starts from a fresh run.
void resetLightingTablesForTests();
