// The small lock switch of the main window, painted from images.
#ifndef VELQUOR_QBRENLOCHECKABLEBUTTON_H
#define VELQUOR_QBRENLOCHECKABLEBUTTON_H

#include <QPushButton>

class QBrenloCheckableButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool useLockIcon READ useLockIcon WRITE setUseLockIcon)

public:
    explicit QBrenloCheckableButton(QWidget* parent = nullptr);

    bool useLockIcon() const { return m_useLockIcon; }
    void setUseLockIcon(bool use);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_useLockIcon = true;
};

#endif
