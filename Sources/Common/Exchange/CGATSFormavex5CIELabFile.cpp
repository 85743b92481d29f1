/*
 * Exports one illumination mode with sample names and Lab values but no spectrum, leaving file
 * handling and output to writeConditionWith.
 */
#include "CGATSFormavex5CIELabFile.h"

#include "CGATSOptionsInfo.h"

bool CGATSFormavex5CIELabFile::writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode)
{
    CGATSOptionsInfo options;
    options.SelectedCGATSVersion = 4;
    options.WriteSAMPLE_NAME = true;
    options.WriteSAMPLE_NAMELocationCode = true;
    options.WriteLab = true;
    options.WriteSpectrum = false;
    return writeConditionWith(path, chart, illuminationMode, options);
}
