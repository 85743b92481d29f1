// A label that draws its own short text centred over an optional lock image (the ink channels of
// the patch-set pages).
#ifndef VELQUOR_LOCKLABEL_H
#define VELQUOR_LOCKLABEL_H

#include <QLabel>

class LockLabel : public QLabel {
public:
    explicit LockLabel(QWidget* parent = nullptr);
    ~LockLabel() override = default;

    QString lockText() const { return m_lockText; }
    void setLockText(const QString& text);
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_lockText;
    bool m_locked = false;
};

#endif
