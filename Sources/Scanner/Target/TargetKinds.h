// The sixteen scanner target kinds: their names, labels and constants, and the own crop and grids
// of the two Mosaix kinds and the HutchColor HCT family.
#ifndef VELQUOR_TARGETKINDS_H
#define VELQUOR_TARGETKINDS_H

#include "TargetImage.h"

class ZevrinMosaix24Image : public TargetImage {
public:
    explicit ZevrinMosaix24Image(const QString& path);
    int targetType() const override { return 0; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 300; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 45; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 50; }
    bool autoCrop() override;
    bool extractPatches(QGraphicsScene* scene) override;
    bool colorPatchGrid(QList<QPoint>& corners) override;
    QList<QColor> extractColors(QList<QPoint>& cropCorners, int columns, int rows) override;

protected:
    QString m_name;
    QString m_description;
};

class ZevrinMosaixSGImage : public TargetImage {
public:
    explicit ZevrinMosaixSGImage(const QString& path);
    int targetType() const override { return 1; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 300; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 45; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 50; }
    bool autoCrop() override;
    bool extractPatches(QGraphicsScene* scene) override;
    bool colorPatchGrid(QList<QPoint>& corners) override;
    QList<QColor> extractColors(QList<QPoint>& cropCorners, int columns, int rows) override;

protected:
    QString m_name;
    QString m_description;
};

class ZevrinReflectiveImage : public TargetImage {
public:
    explicit ZevrinReflectiveImage(const QString& path);
    int targetType() const override { return 2; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 200; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 45; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 50; }

protected:
    QString m_name;
    QString m_description;
};

class ZevrinTransmissiveImage : public TargetImage {
public:
    explicit ZevrinTransmissiveImage(const QString& path);
    int targetType() const override { return 3; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 300; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 50; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 75; }

protected:
    QString m_name;
    QString m_description;
};

class KodakReflectiveImage : public TargetImage {
public:
    explicit KodakReflectiveImage(const QString& path);
    int targetType() const override { return 4; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 200; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 50; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 80; }

protected:
    QString m_name;
    QString m_description;
};

class KodakTransmissiveImage : public TargetImage {
public:
    explicit KodakTransmissiveImage(const QString& path);
    int targetType() const override { return 5; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 300; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 50; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 80; }

protected:
    QString m_name;
    QString m_description;
};

class Kodak35mmTransmissiveImage : public TargetImage {
public:
    explicit Kodak35mmTransmissiveImage(const QString& path);
    int targetType() const override { return 6; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 800; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 100; }
    int grayRampSideMargin() const override { return 40; }
    int grayRampHeight() const override { return 85; }
    int grayRampWhiteTolerance() const override { return 80; }

protected:
    QString m_name;
    QString m_description;
};

class VestrandReflectiveImage : public TargetImage {
public:
    explicit VestrandReflectiveImage(const QString& path);
    int targetType() const override { return 7; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 200; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 45; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 50; }

protected:
    QString m_name;
    QString m_description;
};

class Vestrand4x5TransmissiveImage : public TargetImage {
public:
    explicit Vestrand4x5TransmissiveImage(const QString& path);
    int targetType() const override { return 8; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 300; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 50; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 75; }

protected:
    QString m_name;
    QString m_description;
};

class Vestrand35mmTransmissiveImage : public TargetImage {
public:
    explicit Vestrand35mmTransmissiveImage(const QString& path);
    int targetType() const override { return 9; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 800; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 50; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 75; }

protected:
    QString m_name;
    QString m_description;
};

class LaserSoftReflectiveImage : public TargetImage {
public:
    explicit LaserSoftReflectiveImage(const QString& path);
    int targetType() const override { return 10; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 200; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 45; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 50; }

protected:
    QString m_name;
    QString m_description;
};

class LaserSoft4x5TransmissiveImage : public TargetImage {
public:
    explicit LaserSoft4x5TransmissiveImage(const QString& path);
    int targetType() const override { return 11; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 300; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 50; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 75; }

protected:
    QString m_name;
    QString m_description;
};

class LaserSoft35mmTransmissiveImage : public TargetImage {
public:
    explicit LaserSoft35mmTransmissiveImage(const QString& path);
    int targetType() const override { return 12; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 800; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 50; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 75; }

protected:
    QString m_name;
    QString m_description;
};

class HutchColorHCTReflectiveImage : public TargetImage {
public:
    explicit HutchColorHCTReflectiveImage(const QString& path);
    int targetType() const override { return 13; }
    const QString& targetName() const override { return m_name; }
    const QString& targetDescription() const override { return m_description; }
    int recommendedResolution() const override { return 200; }
    int engineTargetType(int patchCount) const override;
    int autoCropThreshold() const override { return 150; }
    int grayRampSideMargin() const override { return 45; }
    int grayRampHeight() const override { return 120; }
    int grayRampWhiteTolerance() const override { return 50; }
    bool extractPatches(QGraphicsScene* scene) override;
    bool colorPatchGrid(QList<QPoint>& corners) override;
    QList<QColor> extractColors(QList<QPoint>& cropCorners, int columns, int rows) override;
    // Takes the 98 cells without a patch out of a 22 x 29 grid list of four points per cell.
    static void removeNonPatchCells(QList<QPoint>& points);
    static void removeCellRange(QList<QPoint>& points, int firstRow, int firstColumn, int lastRow, int lastColumn);

protected:
    QString m_name;
    QString m_description;
};

// The two transparency HCT kinds differ only in their type, resolution and strings.
class HutchColorHCTTransmissiveImage : public HutchColorHCTReflectiveImage {
public:
    explicit HutchColorHCTTransmissiveImage(const QString& path);
    int targetType() const override { return 14; }
    int recommendedResolution() const override { return 300; }
};

class HutchColorHCT35mmTransmissiveImage : public HutchColorHCTReflectiveImage {
public:
    explicit HutchColorHCT35mmTransmissiveImage(const QString& path);
    int targetType() const override { return 15; }
    int recommendedResolution() const override { return 800; }
};

#endif
