// The image pages of scanner profiling: load the target scan (step 53), select the reference
// (54) and crop the target (55). All three show the one scene the scanner pages share.
#ifndef VELQUOR_SCANNERTARGETPAGES_H
#define VELQUOR_SCANNERTARGETPAGES_H

#include <QRect>
#include <QWidget>

#include "WorkflowTypes.h"
#include "ui_ScannerLoadTargetForm.h"
#include "ui_ScannerReferenceForm.h"
#include "ui_ScannerTargetForm.h"

class HeadsUpHelpWidget;
class ImageViewerScene;
class QGraphicsScene;
class QGraphicsView;
class ScannerProfileWorkflow;

// The base of the three image pages.
class TargetView : public QWidget {
public:
    explicit TargetView(QWidget* parent = nullptr);

    virtual void setupGraphicsView(QGraphicsScene* scene, QGraphicsView* view);
    virtual void fitSceneInView(QGraphicsScene* scene, QGraphicsView* view);

    // The scene all scanner pages share, made by the first that asks.
    static ImageViewerScene* sharedScene();
    // The current scanner workflow when no build of it runs; otherwise null after telling the user.
    static ScannerProfileWorkflow* idleWorkflow();
};

class ScannerLoadTargetView : public TargetView {
    Q_OBJECT
public:
    explicit ScannerLoadTargetView(QWidget* parent = nullptr);
    ~ScannerLoadTargetView() override;

    // The first page made: the one every new scanner workflow resets.
    static ScannerLoadTargetView* mainPage();

    void resetPage();
    virtual void showGuiHint();
    void loadTargetImage(const QString& path);
    int currentTargetType() const { return m_currentType; }
    Ui::ScannerLoadTargetForm& form() { return ui; }
    HeadsUpHelpWidget* hint() const { return m_hint; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);

public slots:
    void on_cbTargetType_activated(int index);
    void on_btnRotateClockwise_clicked();
    void on_btnRotateAntiClockwise_clicked();
    void on_btnAutoCrop_clicked();
    void on_btnManualCrop_clicked();
    void on_btnEraseCrop_clicked();
    void onEraseCropPoints();
    void onCropPointAdded();
    void onResizeImage();
    void promptAndLoadImage();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fillTargetTypes();
    void showTargetPreview(int type);
    bool confirmWorkflowReset();
    bool checkImageCompression();
    void checkScanResolution();
    void showAutoCropWarning(bool show);
    void placeCropMarks();
    void rotateImage(double angle);
    void resetZoomAndFit();
    void selectCurrentType();
    // Where the hint stands, in the control column's frame.
    QRect hintArea() const;

    Ui::ScannerLoadTargetForm ui;
    ImageViewerScene* m_scene = nullptr;
    HeadsUpHelpWidget* m_hint = nullptr;
    bool m_hintPending = false;
    int m_showCount = 0;
    int m_currentType = 2;
    bool m_manualCrop = false;
};

class ScannerReferenceView : public TargetView {
    Q_OBJECT
public:
    explicit ScannerReferenceView(QWidget* parent = nullptr);
    ~ScannerReferenceView() override;

    static ScannerReferenceView* mainPage();
    void resetZoom() { onResetZoom(); }
    Ui::ScannerReferenceForm& form() { return ui; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);

public slots:
    void on_btnSelectReference_clicked();
    QPoint getFocusRectangleOrigin();
    void onUpdateView();
    void onResetZoom();
    void onResizeImage();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::ScannerReferenceForm ui;
    ImageViewerScene* m_scene = nullptr;
};

class ScannerTargetView : public TargetView {
    Q_OBJECT
public:
    explicit ScannerTargetView(QWidget* parent = nullptr);

    void placeCropMarks();
    Ui::ScannerTargetForm& form() { return ui; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);

public slots:
    void on_autoCropButton_clicked();
    void on_manualCropButton_clicked();
    void on_eraseButton_clicked();
    void onCropPointAdded();
    void onAutoCropComplete();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::ScannerTargetForm ui;
    ImageViewerScene* m_scene = nullptr;
};

#endif
