// The full-screen window the display measurements paint their patches into. The colour is filled
// unconverted: without a colour-managing compositor the values reach the display as they are.
#ifndef VELQUOR_SCREENPATCHESPAINTER_H
#define VELQUOR_SCREENPATCHESPAINTER_H

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QScreen;

class ScreenPatchesPainter : public QWidget {
    Q_OBJECT
public:
    explicit ScreenPatchesPainter(QWidget* parent = nullptr);

    void setColorToDraw(const QColor& color);
    void setStartPainting(bool start);
    // Only stored: the next repaint paints the quarter at the origin.
    void setNpcSupported(bool supported);
    // Stored only; no text is drawn over the patch.
    void setMessage(const QString& message);
    void hideMessage();
    // The measurement pages call it from their paint events; nothing is left for it to do here.
    void refresh(int page, const QColor& color, int value, bool flag);

    // The display a measuring run profiles: every patch window shows its colours for that display,
    // also one without a screen of its own (simulated). -1, the default: the display the window
    // stands on.
    static void setMeasuredDisplay(int display);
    static int measuredDisplay();

    QColor colorToDraw() const { return m_color; }
    bool isPainting() const { return m_painting; }
    bool npcSupported() const { return m_npcSupported; }
    QString message() const { return m_message; }
    bool messageShown() const { return m_messageShown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void paintNow();
    void publish(const QRect& painted, bool painting);

    QColor m_color { Qt::black };
    bool m_painting = false;
    bool m_npcSupported = false;
    QString m_message;
    bool m_messageShown = false;
    // The display the colour is published for, and the screen it was found for.
    bool m_displayKnown = false;
    QScreen* m_displayScreen = nullptr;
    int m_display = 0;
    // The area last published for the painted colour, as a share of the window; null until then.
    QRectF m_publishedArea;
};

#endif
