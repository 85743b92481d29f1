// Which colorimeter correction selector an edition uses, and the factory that makes one.
#ifndef VELQUOR_DISPLAYMATRIXSELECTORKIND_H
#define VELQUOR_DISPLAYMATRIXSELECTORKIND_H

class DeviceMatrixSelector;

enum class DisplayMatrixSelectorKind {
    // The recorded matrix, else the technology list's.
    Standard,
    // The monitor maker's own selector.
    RGPhosphor
};

// A new selector of that kind, owned by the caller.
DeviceMatrixSelector* makeDeviceMatrixSelector(DisplayMatrixSelectorKind kind);

#endif
