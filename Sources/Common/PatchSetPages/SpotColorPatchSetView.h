// The spot-colour page: a drop area for colours and CxF colour libraries, the grid of the colours
// collected, and the buttons to load a library and to remove every colour.
#ifndef VELQUOR_SPOTCOLORPATCHSETVIEW_H
#define VELQUOR_SPOTCOLORPATCHSETVIEW_H

#include <QStringList>

#include <memory>

#include "BasePatchSetView.h"
#include "ColorArrayData.h"

class QGraphicsScene;
class QShowEvent;
class SpotColorPatchSetModel;
namespace Ui {
class SpotColorPatchSetForm;
}

class SpotColorPatchSetView : public BasePatchSetView {
    Q_OBJECT
public:
    static constexpr int kDropHintPage = 0;
    static constexpr int kDisplayPage = 1;

    // The model stays its owner's.
    SpotColorPatchSetView(SpotColorPatchSetModel* model, QWidget* parent);
    ~SpotColorPatchSetView() override;

    PatchList_t& patches() override;
    Ui::SpotColorPatchSetForm* form() const { return m_form.get(); }

public slots:
    void on__spotDropAreaWidget_filesDropped(QStringList& files);
    // The colours are the drop's: released here once the model has read them.
    void on__spotDropAreaWidget_colorsDropped(ZVColorVec_t& colors);

protected slots:
    void resizeView() override;
    void onUpdateView() override;

private slots:
    void on__loadSpotBtn_clicked(bool checked);
    void on__removeSpotBtn_clicked(bool checked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadSpotColorFile(const QString& filePath);
    void notifyPatchesChanged();

    SpotColorPatchSetModel* m_model = nullptr;
    std::unique_ptr<Ui::SpotColorPatchSetForm> m_form;
    QGraphicsScene* m_patchScene = nullptr;
    QString m_lastFolder;
};

#endif
