// A picture as a patch set: the colour engine picks representative colours from a thumbnail of
// it, and each becomes a patch with its Lab value and its device value through the target profile.
#ifndef VELQUOR_IMAGEPATCHSETMODEL_H
#define VELQUOR_IMAGEPATCHSETMODEL_H

#include "BasePatchSetModel.h"

class ImagePatchSetModel : public BasePatchSetModel {
    Q_OBJECT
public:
    ImagePatchSetModel();
    ~ImagePatchSetModel() override;

    // Stored patches of a saved set, without their picture; announces them.
    virtual void restorePatches(const PatchList_t& patches);

    // Takes count colours from the picture; the path and count are kept, so a later profile
    // change takes them again.
    void loadPatchesFromImage(const QString& imageFilePath, int count);
    // The 80-pixel-high thumbnail, in a folder of its own in the temporary folder; empty when it
    // cannot be made. The caller removes both.
    QString createThumbnail(const QString& imageFilePath);
    bool extractImageColors(const QString& thumbnailPath, int count);
    // Records the picture of restored patches; extracts nothing.
    void setImageFilePath(const QString& imageFilePath);

    QString imageFilePath() const { return m_imageFilePath; }
    int patchCount() const { return m_patchCount; }
    // Why the last picture could not be read at all (too large, not a picture); empty otherwise.
    QString pictureFailure() const { return m_pictureFailure; }

signals:
    void sgPatchesExtractedFromImage(bool success, QString imageFilePath);

protected:
    void updatePatchesForProfile() override;

private:
    QString m_imageFilePath;
    QString m_pictureFailure;
    int m_patchCount = 0;
};

#endif
