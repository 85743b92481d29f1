// The image page: a drop area for a picture, the picture beside the grid of its colours, and the
// buttons to load a picture and to remove its patches.
#ifndef VELQUOR_IMAGEPATCHSETVIEW_H
#define VELQUOR_IMAGEPATCHSETVIEW_H

#include <QRect>
#include <QStringList>

#include <memory>

#include "BasePatchSetView.h"

class ImagePatchSetModel;
class QGraphicsScene;
class QShowEvent;
namespace Ui {
class ImagePatchSetForm;
}

class ImagePatchSetView : public BasePatchSetView {
    Q_OBJECT
public:
    static constexpr int kDropHintPage = 0;
    static constexpr int kDisplayPage = 1;
    // The colours taken from a dropped or opened picture.
    static constexpr int kImageColorCount = 20;

    // The model stays its owner's.
    ImagePatchSetView(ImagePatchSetModel* model, QWidget* parent);
    ~ImagePatchSetView() override;

    PatchList_t& patches() override;
    Ui::ImagePatchSetForm* form() const { return m_form.get(); }
    QRect imageRect() const { return m_imageRect; }
    // The suffixes the page takes, in the order the user is told them.
    static QStringList supportedSuffixes();

protected slots:
    void resizeView() override;
    void onUpdateView() override;

private slots:
    void on__loadImgBtn_clicked(bool checked);
    void on__removeImgBtn_clicked(bool checked);
    void on__imgDropAreaWidget_filesDropped(QStringList& files);
    void onPatchesExtractedFromImage(bool success, QString imageFilePath);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadImageFile(const QString& imageFilePath);
    void notifyPatchesChanged();

    std::unique_ptr<Ui::ImagePatchSetForm> m_form;
    ImagePatchSetModel* m_model = nullptr;
    QGraphicsScene* m_patchScene = nullptr;
    QGraphicsScene* m_imageScene = nullptr;
    QRect m_imageRect;
    QString m_lastFolder;
};

#endif
