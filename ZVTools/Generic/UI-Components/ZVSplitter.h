// The main window's splitter, with the first pane's size in pixels as an animatable property.
#ifndef VELQUOR_ZVSPLITTER_H
#define VELQUOR_ZVSPLITTER_H

#include <QList>
#include <QSplitter>

class QPropertyAnimation;

class ZVSplitter : public QSplitter {
    Q_OBJECT
    Q_PROPERTY(double ratio READ ratio WRITE setRatio)

public:
    explicit ZVSplitter(QWidget* parent = nullptr);
    ~ZVSplitter() override;

    double ratio() const { return m_ratio; }
    void setRatio(double ratio);
    // Animates the first pane to the first entry of sizes over 800 ms.
    virtual void animateSizes(const QList<int>& sizes);

    QPropertyAnimation* ratioAnimation() const { return m_animation; }

private:
    double m_ratio = 0.0;
    QPropertyAnimation* m_animation = nullptr;
};

#endif
