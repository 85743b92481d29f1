/*
 * Describes a viewing light and turns it into the engine illuminant that Lab conversions need. The
 * constructors fix the kind, and for a standard or daylight light they compute the curve at once.
 * The class keeps no engine illuminant: createEngineIlluminant() branches on the kind and builds a
 * new one per call. prepareLightingConversion() pairs it with a Lab definition and hands both over
 * in owning handles. Failures on that path come back as text for the caller to log, whereas a
 * failed curve computation is silent.
 */
#include "ViewingIlluminant.h"

#include <QCoreApplication>

#include "ColorEngineHandles.h"
#include "Kaleon/KLString.h"
#include "KaleonString.h"
#include "OptionNameTables.h"

ViewingIlluminant::ViewingIlluminant() = default;

ViewingIlluminant::ViewingIlluminant(ZVIlluminantType type)
    : illuminantType(type)
    , kind(0)
{
    // The initialisers must have set illuminantType and kind by now: updateName() looks up the
    // first and computeCurve() branches on the second.
    updateName();
    computeCurve();
}

ViewingIlluminant::ViewingIlluminant(double kelvin)
    : illuminantType(kZVIlluminantDaylight)
    , cctKelvin(kelvin)
    , kind(1)
{
    computeCurve();
}

ViewingIlluminant::ViewingIlluminant(const ZVCT::SpectralColorValue& curve)
    : illuminantType(0)
    , spectralCurve(curve)
    , kind(2)
{
}

ZVIlluminantType ViewingIlluminant::standardIlluminant() const
{
    // Daylight and curve lights fill illuminantType too, so kind decides whether it counts as a
    // standard illuminant.
    return kind == 0 ? illuminantType : -1;
}

double ViewingIlluminant::colorTemperature() const
{
    return kind == 1 ? cctKelvin : -1.0;
}

void ViewingIlluminant::updateName()
{
    const QMap<int, QString> names = standardIlluminantNames();
    const auto found = names.constFind(illuminantType);
    illuminantName
        = found != names.constEnd() ? found.value() : QCoreApplication::translate("ViewingIlluminant", "Unknown");
}

void ViewingIlluminant::computeCurve()
{
    KLStatus status = KL_SUCCESS;
    ZVCT::EngineHandles::Illuminant illuminant;
    if (kind == 0)
        illuminant.reset(ZVIlluminantCreateForStandard(illuminantType, &status));
    else if (kind == 1)
        illuminant.reset(ZVIlluminantCreateForDaylight(cctKelvin, &status));
    else
        return;
    // Users of the curve handle an empty one and report it themselves.
    if (!illuminant || status != KL_SUCCESS)
        return;
    // 380 to 730 nm in steps of 10 makes 36 samples. spectralCurve is assigned only on success, so
    // after a failure it is still as constructed.
    const ZVCT::EngineHandles::Color curve(ZVComputeIlluminantCurve(illuminant.get(), 380.0, 730.0, 10.0, &status));
    if (curve && status == KL_SUCCESS)
        spectralCurve = curve.get();
}

_ZVIlluminant* createEngineIlluminant(const ViewingIlluminant& viewing, const QString& caller, QString& message)
{
    KLStatus status = KL_SUCCESS;
    ZVCT::EngineHandles::Illuminant illuminant;
    QString call;
    switch (viewing.type()) {
    case 0:
        illuminant.reset(ZVIlluminantCreateForStandard(viewing.standardIlluminant(), &status));
        call = QStringLiteral("ZVIlluminantCreateForStandard");
        break;
    case 1:
        illuminant.reset(ZVIlluminantCreateForDaylight(viewing.colorTemperature(), &status));
        call = QStringLiteral("ZVIlluminantCreateForDaylight");
        break;
    case 2: {
        // zvUpdate() runs on a local copy, which leaves the caller's const illuminant alone.
        ZVCT::SpectralColorValue curve(viewing.spectralCurve);
        illuminant.reset(ZVIlluminantCreateForCustom(curve.zvUpdate(), &status));
        call = QStringLiteral("ZVIlluminantCreateForCustom");
        break;
    }
    default:
        message = QStringLiteral("Unknown illuminant type");
        return nullptr;
    }
    if (status != KL_SUCCESS || !illuminant) {
        message = QStringLiteral("%1: %2() failed").arg(caller, call);
        return nullptr;
    }
    // Only a curve light passes its name to the engine; a name given to the other kinds with
    // setName() stays in the ViewingIlluminant.
    if (viewing.type() == 2) {
        KaleonString name(viewing.name());
        ZVIlluminantSetName(illuminant.get(), name.toUniString(), &status);
        if (status != KL_SUCCESS) {
            message.clear();
            return nullptr;
        }
    }
    // Ownership passes to the caller here. On the failure returns above, the handle still holds
    // the illuminant and frees it.
    return illuminant.release();
}

bool prepareLightingConversion(const ViewingIlluminant& viewing, const QString& caller,
    ZVCT::EngineHandles::Definition& definition, ZVCT::EngineHandles::Illuminant& illuminant, QString& message)
{
    definition.reset(ZVCreateD502degLabColorSpaceDefinition());
    if (!definition) {
        message = QStringLiteral("%1: ZVCreateD502degLabColorSpaceDefinition() failed.").arg(caller);
        return false;
    }
    // The handle takes ownership at once. On null, message already holds the text for the caller
    // and must not be overwritten.
    illuminant.reset(createEngineIlluminant(viewing, caller, message));
    if (!illuminant)
        return false;
    KLStatus status = KL_SUCCESS;
    ZVSetColorSpaceDefinitionObserverCurve(definition.get(), kZVObserver2Degree, &status);
    if (status != KL_SUCCESS) {
        message = QStringLiteral("%1: ZVSetColorSpaceDefinitionObserverCurve() failed.").arg(caller);
        return false;
    }
    return true;
}

QMap<int, ViewingIlluminant> standardViewingIlluminants()
{
    // Built anew on each call, with an engine curve computed for each of the 12 types, so a caller
    // that needs it repeatedly does better to keep the result.
    QMap<int, ViewingIlluminant> map;
    for (int type : { kZVIlluminantD50, kZVIlluminantD65, kZVIlluminantA, kZVIlluminantF1, kZVIlluminantF2,
             kZVIlluminantF3, kZVIlluminantF7, kZVIlluminantF8, kZVIlluminantF9, kZVIlluminantF10, kZVIlluminantF11,
             kZVIlluminantF12 })
        map.insert(type, ViewingIlluminant(ZVIlluminantType(type)));
    return map;
}
