// A self-painted button with a check mark, a spinning progress wheel, a small progress bar, an
// update wheel and a numeric badge, all driven by its slots and timers. The step buttons of the
// workflow bar derive from it.
#ifndef VELQUOR_ZVGLOSSYBUTTON_H
#define VELQUOR_ZVGLOSSYBUTTON_H

#include <QAbstractButton>
#include <QColor>

class QPainter;
class QPropertyAnimation;
class QTimer;

class ZVGlossyButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(double backColorLimit READ backColorLimit WRITE setBackColorLimit)
    Q_PROPERTY(bool useCheck READ useCheck WRITE setUseCheck)
    Q_PROPERTY(bool isGreen READ isGreen WRITE setIsGreen)
    Q_PROPERTY(bool doMouseHover READ doMouseHover WRITE setDoMouseHover)
    Q_PROPERTY(double iconCheckSize READ iconCheckSize WRITE setIconCheckSize)

public:
    explicit ZVGlossyButton(QWidget* parent = nullptr);
    ~ZVGlossyButton() override;

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double backColorLimit() const { return m_backColorLimit; }
    void setBackColorLimit(double limit);
    bool useCheck() const { return m_useCheck; }
    void setUseCheck(bool use);
    bool isGreen() const { return m_isGreen; }
    void setIsGreen(bool green);
    bool doMouseHover() const { return m_doMouseHover; }
    void setDoMouseHover(bool hover) { m_doMouseHover = hover; }
    double iconCheckSize() const { return m_iconCheckSize; }
    void setIconCheckSize(double size);
    bool showMetaInfo() const { return m_showMetaInfo; }
    void setShowMetaInfo(bool show);

    void startUpdateAnimation(int durationMs);
    void runUpdateTimer(bool run);

    // For tests and the step panel: the state the painting reads.
    QString metaInfo() const { return m_metaInfo; }
    int spinFrame() const { return m_spinFrame; }
    int updateTick() const { return m_updateTick; }
    int progressValue() const { return m_progressValue; }
    bool isSpinRunning() const { return m_spinRunning; }
    bool isUpdateRunning() const { return m_updateRunning; }
    QPropertyAnimation* checkAnimation() const { return m_checkAnimation; }
    QPropertyAnimation* hoverAnimation() const { return m_hoverAnimation; }

    QSize sizeHint() const override;

    // The painting of paintEvent; baseEdition paints the body and background of the base edition,
    // which this build never shows.
    void paintButton(QPainter& painter, bool baseEdition);

public slots:
    void onRunProgressTimer(bool run);
    void onUpdateMetaInfo(const QString& metaInfoStr);
    void onUpdateProgressValue(int value);
    void timesupForProgressTimer();
    void timesupForUpdateTimer();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPropertyAnimation* m_checkAnimation = nullptr;
    QPropertyAnimation* m_hoverAnimation = nullptr;
    QColor m_color { 0, 0, 0, 255 };
    double m_backColorLimit = 0.0;
    QString m_metaInfo;
    QTimer* m_progressTimer = nullptr;
    QTimer* m_updateTimer = nullptr;
    int m_spinFrame = 0;
    int m_updateTick = 0;
    int m_progressValue = -1;
    bool m_isGreen = false;
    bool m_useCheck = false;
    bool m_showMetaInfo = false;
    double m_iconCheckSize = 0.0;
    bool m_doMouseHover = true;
    bool m_spinRunning = false;
    bool m_updateRunning = false;
    int m_updateDuration = 0;
};

#endif
