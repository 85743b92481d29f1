// The edition object's selector factory lives here, with the selectors: the edition library sits
// below this one in the link order and may not refer to it.
#include "Customization.h"
#include "OrdvaneCustomization.h"
#include "RGPhosphorMatrixSelector.h"

DeviceMatrixSelector* Customization::createDeviceMatrixSelector() const
{
    if (qobject_cast<const OrdvaneCustomization*>(this))
        return new RGPhosphorMatrixSelector(nullptr);
    return new DeviceMatrixSelector(nullptr);
}
