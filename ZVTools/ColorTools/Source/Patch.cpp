/*
 * Keeps a patch's target and measured colours and sees that the values in them point back to the
 * patch. A value is offered to m_targetColor or m_measuredColor first and gets its parent only
 * after the container has taken it, so a refused value is not re-parented. Look-ups hand out
 * pointers to the held values, not copies, so a caller can change a value even through a const
 * patch. The patch viewer is reached through one source function shared by all patches, and the
 * link to its window lasts for a single request.
 */
#include "Patch.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <memory>
#include <utility>

#include "ColorValue.h"
#include "DeviceDependentColorValue.h"
#include "MeasuredColorValue.h"

namespace ZVCT {
namespace {
int screenCount()
{
    // Without an application object, or with one that has no GUI, the cast gives null and the
    // count is 0, so createAllRGB() does nothing.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::screens().size() : 0;
}
} // namespace

Patch::Patch() = default;

// QObject cannot be copied, so the base starts fresh: signal connections and the QObject parent
// stay with the other patch, and only the fields in copy() come over.
Patch::Patch(const Patch& other)
    : QObject()
{
    copy(other);
}

Patch& Patch::operator=(const Patch& other)
{
    copy(other);
    return *this;
}

Patch::~Patch() = default;

void Patch::copy(const Patch& other)
{
    if (&other == this)
        return;
    m_patchNumber = other.m_patchNumber;
    m_location = other.m_location;
    m_targetColor = other.m_targetColor;
    m_measuredColor = other.m_measuredColor;
    // The copies come without a patch; they belong to this one now.
    m_targetColor.setParentPatch(this);
    m_measuredColor.setParentPatch(this);
}

bool Patch::addTargetColor(ColorValue* value)
{
    // The colour refuses a value it already holds: holding it twice would delete it twice.
    if (!m_targetColor.addColorValue(value))
        return false;
    value->setParentPatch(this);
    return true;
}

bool Patch::addTargetColor(const ColorValue& value)
{
    // The unique_ptr owns the copy until the pointer overload has accepted it. A refusal therefore
    // deletes the copy, and release() runs only once the colour is the owner.
    std::unique_ptr<ColorValue> copied(ColorValue::colorValueFactory(&value));
    if (!copied || !addTargetColor(copied.get()))
        return false;
    copied.release();
    return true;
}

bool Patch::setTargetColor(const ColorValue* value)
{
    // The copy is made here rather than by the colour's assignment, so a value that cannot be
    // copied is not reported as stored.
    ColorValue* copied = value ? ColorValue::colorValueFactory(value) : nullptr;
    // Leaving before the colour is touched keeps the target held so far when value is null or
    // cannot be copied.
    if (!copied)
        return false;
    m_targetColor.setColorValue(copied);
    copied->setParentPatch(this);
    return true;
}

bool Patch::targetColor(ColorValue*& out) const
{
    return m_targetColor.colorValue(out);
}

bool Patch::targetColor(ZVColorSpace space, ColorValue*& out) const
{
    return m_targetColor.colorValue(space, out);
}

bool Patch::targetColorByIndex(unsigned long position, ColorValue*& out) const
{
    // The comparison is made in unsigned long, so a negative index passed by a caller turns into a
    // huge one and is refused, and the cast to int below stays in range.
    if (position >= static_cast<unsigned long>(m_targetColor.size())) {
        out = nullptr;
        return false;
    }
    out = m_targetColor.at(int(position));
    return true;
}

void Patch::clearTargets()
{
    m_targetColor.releaseAllColors();
}

int Patch::deviceDependentCount() const
{
    int count = 0;
    // The class decides, not the colour space: values of classes derived from
    // DeviceDependentColorValue count too.
    for (const ColorValue* value : m_targetColor) {
        if (dynamic_cast<const DeviceDependentColorValue*>(value))
            ++count;
    }
    return count;
}

bool Patch::addMeasuredColor(MeasuredColorValue* value)
{
    if (value)
        setMeasuredColor(value);
    return true;
}

bool Patch::setMeasuredColor(MeasuredColorValue* value)
{
    // Null is refused here, which is why value can be used without a check of its own below.
    if (!m_measuredColor.setMeasuredColorValue(value))
        return false;
    value->setParentPatch(this);
    return true;
}

bool Patch::addMeasuredColor(eIlluminationMode mode, ColorValue* value)
{
    if (!value)
        return false;
    // The unique_ptr deletes the new measured value when it refuses the colour; after that,
    // release() hands it on to the patch.
    auto measured = std::make_unique<MeasuredColorValue>(mode, this);
    if (!measured->addColorValue(value))
        return false;
    return setMeasuredColor(measured.release());
}

bool Patch::setMeasuredColor(eIlluminationMode mode, ColorValue* value)
{
    MeasuredColorValue* held = nullptr;
    // With nothing held for the mode, a new measured value is made, and addMeasuredColor() does
    // the null check. Otherwise only one space is replaced: if M0 holds values in two spaces,
    // setting one leaves the other in place, while addMeasuredColor() would leave M0 with the new
    // one alone.
    if (!m_measuredColor.measuredColorValue(mode, held))
        return addMeasuredColor(mode, value);
    if (!value)
        return false;
    return held->setColorValue(value);
}

bool Patch::measuredColor(eIlluminationMode mode, MeasuredColorValue*& out) const
{
    return m_measuredColor.measuredColorValue(mode, out);
}

bool Patch::measuredColorByIndex(unsigned long position, MeasuredColorValue*& out) const
{
    return m_measuredColor.measuredColorByIndex(position, out);
}

bool Patch::setMeasuredColor(const MeasuredColor& colour)
{
    if (&colour == &m_measuredColor)
        return true;
    m_measuredColor = colour;
    m_measuredColor.setParentPatch(this);
    return true;
}

void Patch::clearMeasurements()
{
    m_measuredColor.releaseAllMeasuredColors();
}

IlluminationModeList Patch::mConditionList() const
{
    IlluminationModeList modes;
    for (const MeasuredColorValue* value : m_measuredColor)
        modes << value->measurementCondition();
    return modes;
}

QString Patch::mConditionString() const
{
    return mConditionList().toString(eIllumStringShort);
}

void Patch::createAllRGB()
{
    // The results of displayRGB() are dropped, as the calls are made for the caches they fill,
    // once per value for each screen index from 0.
    const int screens = screenCount();
    for (int screen = 0; screen < screens; ++screen) {
        for (int i = m_targetColor.size() - 1; i >= 0; --i)
            m_targetColor.at(i)->displayRGB(screen);
        for (int i = m_measuredColor.size() - 1; i >= 0; --i) {
            const Color& values = m_measuredColor.at(i)->colorValues();
            for (int j = values.size() - 1; j >= 0; --j)
                values.at(j)->displayRGB(screen);
        }
    }
}

namespace {
std::function<QObject*()>& patchViewerWindowSource()
{
    // A static inside the function is built on first use, so a source can be installed at any
    // time, whatever the order in which global objects are set up.
    static std::function<QObject*()> source;
    return source;
}
} // namespace

void Patch::setPatchViewerWindowSource(std::function<QObject*()> source)
{
    patchViewerWindowSource() = std::move(source);
}

void Patch::triggerPatchViewerDialog()
{
    const std::function<QObject*()>& source = patchViewerWindowSource();
    QObject* window = source ? source() : nullptr;
    if (!window)
        return;
    // Only the main window has the slot; asking first keeps other windows out of Qt's warnings.
    if (window->metaObject()->indexOfSlot("onShowPatchViewerDialog(int)") < 0)
        return;
    // The window is known only as a QObject, hence the connection by signature. It is removed
    // again after the emit; if it stayed, a second request to the same window would run the slot
    // twice.
    const QMetaObject::Connection connection
        = connect(this, SIGNAL(sgShowPatchViewerDialog(int)), window, SLOT(onShowPatchViewerDialog(int)));
    if (!connection)
        return;
    // A patch that has no number yet (-1) asks for nothing.
    if (m_patchNumber >= 0)
        emit sgShowPatchViewerDialog(m_patchNumber);
    disconnect(connection);
}
} // namespace ZVCT
