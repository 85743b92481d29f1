// The monitor maker's edition's correction selector.
#ifndef VELQUOR_RGPHOSPHORMATRIXSELECTOR_H
#define VELQUOR_RGPHOSPHORMATRIXSELECTOR_H

#include "DeviceMatrixSelector.h"

class RGPhosphorMatrixSelector : public DeviceMatrixSelector {
    Q_OBJECT
public:
    explicit RGPhosphorMatrixSelector(QObject* parent = nullptr);

    // The technology of the edition maker's own monitors.
    virtual QString defaultTechnologyType() const;
};

#endif
