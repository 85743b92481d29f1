// The numeric input of the settings pages: a slider, a down arrow, a text field and an up arrow
// over one value between two limits, shown with fixed decimals or as the name of its position.
#ifndef VELQUOR_BRENLOSTYLESLIDERWIDGET_H
#define VELQUOR_BRENLOSTYLESLIDERWIDGET_H

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace Ui {
class BrenloStyleSliderWidget;
}
class QLineEdit;
class QPushButton;
class QSlider;

class BrenloStyleSliderWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(float data READ data WRITE setData)
    Q_PROPERTY(float upperLimit READ upperLimit WRITE setUpperLimit)
    Q_PROPERTY(float lowerLimit READ lowerLimit WRITE setLowerLimit)
    Q_PROPERTY(int numDecimal READ numDecimal WRITE setNumDecimal)
    Q_PROPERTY(bool useZeroValueAsFirstValue READ useZeroValueAsFirstValue WRITE setUseZeroValueAsFirstValue)
    Q_PROPERTY(bool useText READ useText WRITE setUseText)

public:
    explicit BrenloStyleSliderWidget(QWidget* parent = nullptr);
    ~BrenloStyleSliderWidget() override;

    float data() const;
    void setData(float value);
    float upperLimit() const { return m_upperLimit; }
    void setUpperLimit(float limit);
    float lowerLimit() const { return m_lowerLimit; }
    void setLowerLimit(float limit);
    int numDecimal() const { return m_numDecimal; }
    void setNumDecimal(int decimals);
    bool useZeroValueAsFirstValue() const { return m_useZeroValueAsFirstValue; }
    void setUseZeroValueAsFirstValue(bool use);
    bool useText() const { return m_useText; }
    void setUseText(bool use);
    QStringList textList() const { return m_textList; }
    void setTextList(const QStringList& names);

    // The stored value as it is, without the zero-position rule of data().
    float storedValue() const { return m_value; }

    QSlider* slider() const;
    QLineEdit* textField() const;
    QPushButton* upButton() const;
    QPushButton* downButton() const;

    virtual void showValue(float value);

signals:
    void dataChanged(float data);

public slots:
    void setFocus();

private slots:
    void on_btnUp_clicked();
    void on_btnDown_clicked();
    void on_horizontalSlider_actionTriggered(int action);
    void on_horizontalSlider_valueChanged(int value);
    void on_horizontalSlider_sliderReleased();
    void on_lineEdit_editingFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateControls();
    double scale() const;
    // The field's number, or none when the text is none.
    std::optional<float> textValue() const;
    void userChanged();

    float m_value = 50.0f;
    float m_upperLimit = 100.0f;
    float m_lowerLimit = 0.0f;
    int m_numDecimal = 0;
    bool m_useText = false;
    QStringList m_textList;
    Ui::BrenloStyleSliderWidget* ui;
    bool m_sliderActionPending = false;
    bool m_useZeroValueAsFirstValue = false;
};

// The ambient-light monitoring modes the display profile pages offer.
QMap<int, QString> ambientMonitoringModeNames();

#endif
