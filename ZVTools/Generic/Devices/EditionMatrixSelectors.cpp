#include "DisplayMatrixSelectorKind.h"
#include "RGPhosphorMatrixSelector.h"

DeviceMatrixSelector* makeDeviceMatrixSelector(DisplayMatrixSelectorKind kind)
{
    if (kind == DisplayMatrixSelectorKind::RGPhosphor)
        return new RGPhosphorMatrixSelector(nullptr);
    return new DeviceMatrixSelector(nullptr);
}
