// One measurement set of the device framework, owned, read by colour space.
#ifndef VELQUOR_ZVMEASUREMENTSETWRAPPER_H
#define VELQUOR_ZVMEASUREMENTSETWRAPPER_H

#include <QList>

#include "ZevrinDevice/ZVMeasurement.h"

class IZVMeasurementSetWrapper {
public:
    virtual ~IZVMeasurementSetWrapper() = default;
    virtual int count() const = 0;
    virtual QList<double> labValues(int index) const = 0;
    virtual QList<double> xyzValues(int index) const = 0;
    virtual QList<double> spectralValues(int index) const = 0;
    // The first value; -1 when there is none.
    virtual double luxValue(int index) const = 0;
    virtual double luxUpperCaseValue(int index) const = 0;
    virtual int row(int index) const = 0;
    virtual int column(int index) const = 0;
    virtual QList<double> yxyValues(int index) const = 0;
    // The integer attribute of the measurement's first colour; -1 when absent.
    virtual int intAttribute(int index, ZVStringRef key) const = 0;
};

class ZVMeasurementSetWrapper : public IZVMeasurementSetWrapper {
public:
    // Takes the set over without retaining it; it is released with the wrapper.
    explicit ZVMeasurementSetWrapper(ZVMeasurementSetRef set);
    ~ZVMeasurementSetWrapper() override;
    ZVMeasurementSetWrapper(const ZVMeasurementSetWrapper&) = delete;
    ZVMeasurementSetWrapper& operator=(const ZVMeasurementSetWrapper&) = delete;

    int count() const override;
    QList<double> labValues(int index) const override;
    QList<double> xyzValues(int index) const override;
    QList<double> spectralValues(int index) const override;
    double luxValue(int index) const override;
    double luxUpperCaseValue(int index) const override;
    int row(int index) const override;
    int column(int index) const override;
    QList<double> yxyValues(int index) const override;
    int intAttribute(int index, ZVStringRef key) const override;

private:
    QList<double> values(int index, ZVStringRef space) const;
    ZVMeasurementRef measurementAt(int index) const;

    ZVMeasurementSetRef m_set;
};

#endif
