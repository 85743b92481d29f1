// The older product's dialect with the spectra of one illumination mode; also reads the
// reference files of scanner targets.
#ifndef VELQUOR_CGATSFORMAVEX5SPECTRALFILE_H
#define VELQUOR_CGATSFORMAVEX5SPECTRALFILE_H

#include "CGATSFormavex5File.h"

class CGATSFormavex5SpectralFile : public CGATSFormavex5File {
public:
    int readReference(const QString& path, QList<ZVCT::Patch>& patches) override;
    bool writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode) override;
    // 1, or 2 and 3 for the Mosaix24 and MosaixSG references.
    int targetKind() override;

    int targetKindValue = 1;
};

#endif
