// The picture-and-text panels of the instrument pages: the calibration panel of the hand-held
// spectrophotometer, and the instruction panels of the hand-held, the scanning table and the chart
// reader. Each shows its instrument over a mirrored reflection with one grey text below.
#ifndef VELQUOR_INSTRUMENTINSTRUCTIONS_H
#define VELQUOR_INSTRUMENTINSTRUCTIONS_H

#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

class ReflectionContainerWidget;

// The picture area a panel scales into: anything narrower than 350 or lower than 200 is replaced
// as a whole by 350 x 200.
QSize instructionPictureArea(const QSize& available);

// The calibration panel's base: the instrument picture as loaded, as shown, and the label showing it.
class DeviceBaseCalibration : public QWidget {
public:
    explicit DeviceBaseCalibration(QWidget* parent = nullptr);
    ~DeviceBaseCalibration() override;

    // Picks the attached instrument's picture, scales it into the panel and shows it.
    virtual void updateDeviceImage() = 0;
    // The picture again, then one pass of the device events, so the picture follows the instrument
    // that has just come online.
    void refresh();

    const QPixmap& devicePixmap() const { return m_devicePixmap; }
    const QPixmap& scaledPixmap() const { return m_scaledPixmap; }
    QLabel* pictureLabel() const { return m_pictureLabel; }

protected:
    // Loads path, scales it into the container and shows it there.
    void showPicture(const QString& path, ReflectionContainerWidget* container);

    QPixmap m_devicePixmap;
    QPixmap m_scaledPixmap;
    QLabel* m_pictureLabel;
};

// The panels' common form: the picture frame holding the reflection container, the text, a spacer.
class InstructionForm {
public:
    void setupUi(QWidget* widget, const char* formName, const QSize& size, const char* frameName,
        const char* frameLayoutName, const char* containerName, const QString& text, int spacing);

    QWidget* mainWidget = nullptr;
    QWidget* pictureFrame = nullptr;
    ReflectionContainerWidget* container = nullptr;
    QLabel* secondDisplayInstructionsLabel = nullptr;
};

// The hand-held's calibration panel: the white-plate picture of the attached generation.
class SpectrelCalibration : public DeviceBaseCalibration {
public:
    explicit SpectrelCalibration(QWidget* parent = nullptr);
    void updateDeviceImage() override;
    const InstructionForm& form() const { return m_form; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    InstructionForm m_form;
};

// A panel with one picture chosen at each resize.
class InstructionPanel : public QWidget {
public:
    const InstructionForm& form() const { return m_form; }
    const QPixmap& scaledPixmap() const { return m_scaledPixmap; }
    QLabel* pictureLabel() const { return m_pictureLabel; }
    virtual QString picturePath() const = 0;

protected:
    explicit InstructionPanel(QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;

    InstructionForm m_form;
    QPixmap m_picture;
    QString m_loadedPath;
    QPixmap m_scaledPixmap;
    QLabel* m_pictureLabel = nullptr;
};

// How to scan a chart row by row with the hand-held.
class SpectrelInstructions : public InstructionPanel {
public:
    explicit SpectrelInstructions(QWidget* parent = nullptr);
    QString picturePath() const override;
};

// The scanning table and its chart.
class RailvoInstructions : public InstructionPanel {
public:
    explicit RailvoInstructions(QWidget* parent = nullptr);
    QString picturePath() const override;
};

// A sheet being fed into the chart reader.
class SheetraInstructions : public InstructionPanel {
public:
    explicit SheetraInstructions(QWidget* parent = nullptr);
    QString picturePath() const override;
};

#endif
