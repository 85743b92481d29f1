// How far a measured quantity is from its target while the user turns a monitor control: a
// vertical bar with a thumb, up and down arrows and a check mark. A level is in [-1, 1]: 0 on
// target, positive too high (turn down), negative too low.
#ifndef VELQUOR_QUALITYINDICATOR_H
#define VELQUOR_QUALITYINDICATOR_H

#include <QPixmap>
#include <QWidget>

class QLabel;

// The bar: the thumb at the top for +1, in the middle for 0, at the bottom for -1.
class QualityIndicator_IndicatorV : public QWidget {
    Q_OBJECT
public:
    explicit QualityIndicator_IndicatorV(QWidget* parent = nullptr);

    double level() const { return m_level; }
    bool isShown() const { return m_shown; }
    // Where the thumb is drawn for the current level (clamping it as painting does).
    int thumbY();

public slots:
    void setQualityLevel(double xLevel);
    // The thumb disappears at the next paint.
    void clearIndicator();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_thumb;
    bool m_shown = false;
    double m_level = 0.0;
};

class QualityIndicatorV : public QWidget {
    Q_OBJECT
public:
    explicit QualityIndicatorV(QWidget* parent = nullptr);

    QualityIndicator_IndicatorV* bar() const { return m_bar; }

signals:
    void clearIndicator();
    void upVisible(bool visible);
    void downVisible(bool visible);
    void okVisible(bool visible);
    void setUpperPixmap(const QPixmap& pixmap);
    void setLowerPixmap(const QPixmap& pixmap);

public slots:
    void setQualityLevel(double xLevel);
    void setIndicatorImages(const QString& xUpper, const QString& xLower);
    // Hides the thumb with the widget.
    void hide();

private:
    QualityIndicator_IndicatorV* m_bar = nullptr;
};

class QualityIndicatorRGB : public QWidget {
    Q_OBJECT
public:
    explicit QualityIndicatorRGB(QWidget* parent = nullptr);

    QualityIndicator_IndicatorV* redBar() const { return m_redBar; }
    QualityIndicator_IndicatorV* greenBar() const { return m_greenBar; }
    QualityIndicator_IndicatorV* blueBar() const { return m_blueBar; }

    void setRedLevel(double level);
    void setGreenLevel(double level);
    void setBlueLevel(double level);

signals:
    void rUpVisible(bool visible);
    void rDownVisible(bool visible);
    void gUpVisible(bool visible);
    void gDownVisible(bool visible);
    void bUpVisible(bool visible);
    void bDownVisible(bool visible);
    void rOkVisible(bool visible);
    void gOkVisible(bool visible);
    void bOkVisible(bool visible);
    void clearIndicator();

public slots:
    void hide();

private:
    QualityIndicator_IndicatorV* m_redBar = nullptr;
    QualityIndicator_IndicatorV* m_greenBar = nullptr;
    QualityIndicator_IndicatorV* m_blueBar = nullptr;
};

#endif
