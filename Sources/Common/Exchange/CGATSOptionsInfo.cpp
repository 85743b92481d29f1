#include "CGATSOptionsInfo.h"

CGATSOptionsInfo::CGATSOptionsInfo() = default;

CGATSOptionsInfo& CGATSOptionsInfo::operator=(const CGATSOptionsInfo& other)
{
    if (this == &other)
        return *this;
    SelectedCGATSVersion = other.SelectedCGATSVersion;
    SelectedMeasurementCondition = other.SelectedMeasurementCondition;
    cieIlluminant = other.cieIlluminant;
    cieObserver = other.cieObserver;
    WriteSampleID = other.WriteSampleID;
    WriteSAMPLE_NAME = other.WriteSAMPLE_NAME;
    WriteSAMPLE_NAMELocationCode = other.WriteSAMPLE_NAMELocationCode;
    WriteXYZ = other.WriteXYZ;
    WritexyY = other.WritexyY;
    WriteInkColorValues = other.WriteInkColorValues;
    WriteLab = other.WriteLab;
    WriteLch = other.WriteLch;
    WriteSpectrum = other.WriteSpectrum;
    WriteDensity = other.WriteDensity;
    WriteMinusPaper = other.WriteMinusPaper;
    UsePeriodSeparator = other.UsePeriodSeparator;
    Use0_1Scale = other.Use0_1Scale;
    Use380_730Range = other.Use380_730Range;
    return *this;
}
