// The older product's dialect with the CIELab values of one illumination mode.
#ifndef VELQUOR_CGATSFORMAVEX5CIELABFILE_H
#define VELQUOR_CGATSFORMAVEX5CIELABFILE_H

#include "CGATSFormavex5File.h"

class CGATSFormavex5CIELabFile : public CGATSFormavex5File {
public:
    bool writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode) override;
};

#endif
