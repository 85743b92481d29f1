// The reference data of one scanner run: which reference file was read for the scanned target,
// its kind and production date. Reading checks the kind against the scan before anything of the
// workflow's patch list is changed.
#ifndef VELQUOR_SCANNERREFERENCEMODEL_H
#define VELQUOR_SCANNERREFERENCEMODEL_H

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

#include "Patch.h"

class QTemporaryDir;

class ScannerReferenceModel : public QObject {
public:
    ScannerReferenceModel();
    ~ScannerReferenceModel() override;

    // Reads, checks and pairs a reference into the current scanner workflow; false with the
    // reason in error. A refused file leaves the model and the patch list as they were.
    bool loadReferenceFile(const QString& path, QString& error);
    QString referenceFilePath() const { return filePath; }
    bool thirdCropPoint(QPoint& point) const;
    bool fourthCropPoint(QPoint& point) const;
    // Back to no reference; the private copy of a compressed reference goes with it.
    void clear();

    // The HCT charts are sampled 29 fields per row; each reference patch names its field.
    static bool matchPatchesByPosition(
        const QList<ZVCT::Patch>& scanned, const QList<ZVCT::Patch>& reference, QList<ZVCT::Patch>& matched);
    // 288 IT8 patches without columns 20 to 22 of the first eight rows: 264.
    static QList<ZVCT::Patch> shortIT8Layout(const QList<ZVCT::Patch>& patches);
    // The reference code of the readers minus 2; -1 for any other code.
    static int targetTypeFromReferenceCode(int code);
    // Whether a reference of one kind serves a scan of another: its own kind, and a maker's 35 mm
    // film reference for the same maker's 4x5 film.
    static bool referenceServesScan(int referenceType, int scanType);

    int targetType = -1;
    QString filePath;
    QString productionDate;
    bool isLoaded = false;

private:
    bool decompressReferenceFile(const QString& path, QString& temporaryPath);
    bool readReferenceFile(const QString& path, QString& error);

    // Holds the unpacked copy of a compressed reference while it is the loaded one.
    std::unique_ptr<QTemporaryDir> m_unpackFolder;
    std::unique_ptr<QTemporaryDir> m_pendingFolder;
};

#endif
