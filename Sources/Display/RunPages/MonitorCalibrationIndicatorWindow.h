// What the user reads and presses during a full-screen run page: a narrow dark frame in the
// page's top-left corner with a title, a picture, a task line, the page's own widgets, the
// quality indicators, a progress bar and Previous/Next.
#ifndef VELQUOR_MONITORCALIBRATIONINDICATORWINDOW_H
#define VELQUOR_MONITORCALIBRATIONINDICATORWINDOW_H

#include <QFrame>
#include <QPixmap>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QualityIndicatorRGB;
class QualityIndicatorV;

class MonitorCalibrationIndicatorWindow : public QFrame {
    Q_OBJECT
public:
    explicit MonitorCalibrationIndicatorWindow(QWidget* page);

    void setTitle(const QString& title) { emit setTitleSignal(title); }
    void setImage(const QPixmap& image) { emit setImageSignal(image); }
    void setTask(const QPixmap& image) { emit setTaskSignal(image); }
    void setNextButtonEnabled(bool enabled);
    void setPreviousButtonEnabled(bool enabled);
    // Below the window's own content, above the buttons.
    void addWidget(QWidget* widget);
    void setQualityLevel(double level);
    void setQualityIndicatorVisible(bool visible);
    void setRGBIndicators(double red, double green, double blue);
    void setRGBIndicatorVisible(bool visible);
    void setProgressBarVisible(bool visible);
    // Into the screen corner farthest from the rectangle to keep clear.
    void placeAwayFrom(const QRect& screen, const QRect& avoid);

    virtual void move(const QPoint& position);
    virtual void move(int x, int y);

    QualityIndicatorV* qualityIndicator() const { return m_qualityIndicator; }
    QualityIndicatorRGB* rgbIndicator() const { return m_rgbIndicator; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QPushButton* previousButton() const { return m_previousButton; }
    QPushButton* nextButton() const { return m_nextButton; }
    QVBoxLayout* column() const { return m_column; }

signals:
    void setTitleSignal(const QString& xTitle);
    void setImageSignal(const QPixmap& xImage);
    void setTaskSignal(const QPixmap& xImage);
    void sgPreviousPageClicked();
    void sgNextPageClicked();

protected:
    // The window swallows the page's mouse handling.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The run pages hide the pointer; over this window it shows.
    void enterEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createButtonBar();
    void reapplyPosition() { move(pos()); }

    QWidget* m_buttonBar = nullptr;
    QVBoxLayout* m_column = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QualityIndicatorV* m_qualityIndicator = nullptr;
    QualityIndicatorRGB* m_rgbIndicator = nullptr;
    QPushButton* m_previousButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    bool m_qualityIndicatorSized = false;
};

// One picture centred on a point, asking the user to put the instrument there.
class PlaceDeviceInCenterWindow : public QFrame {
public:
    explicit PlaceDeviceInCenterWindow(QWidget* parent);
    ~PlaceDeviceInCenterWindow() override;

    virtual void showPlacementImage(const QPoint& centre, bool projector);
    virtual void showImageCentredAt(const QPoint& centre, const QString& imagePath);

    QLabel* imageLabel() const { return m_imageLabel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_imageLabel = nullptr;
};

#endif
