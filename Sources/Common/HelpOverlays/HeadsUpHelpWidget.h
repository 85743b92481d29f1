// A hint overlay that a page fades in over the area it explains (the patch sources of profile
// optimisation, the scanner targets); the page names the key of its show-at-startup flag.
#ifndef VELQUOR_HEADSUPHELPWIDGET_H
#define VELQUOR_HEADSUPHELPWIDGET_H

#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include "ui_OptimizeGuiHintForm.h"

class HeadsUpHelpWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int opacity READ opacity WRITE setOpacity)

public:
    static constexpr int shownOpacity = 200;

    explicit HeadsUpHelpWidget(QWidget* parent = nullptr);
    ~HeadsUpHelpWidget() override;

    void fadeIn();
    void fadeOut();
    // True for an empty key, else the stored flag (true when never written).
    bool showAtStartup() const;
    int opacity() const { return m_opacity; }
    void setOpacity(int opacity);

    QPropertyAnimation* fadeAnimation() { return m_animation; }

    QString settingsKey;
    Ui::OptimizeGuiHintForm ui;

public slots:
    void finishAnimation();
    void timesup();

private slots:
    void on__showAtStartupCheckBox_stateChanged(int state);
    void on__closeButton_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_opacity = 0;
    QTimer* m_timer = nullptr;
    QPropertyAnimation* m_animation = nullptr;
};

#endif
