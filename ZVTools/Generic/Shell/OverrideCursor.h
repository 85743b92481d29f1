// A cursor shape for the application while the object lives, such as the wait cursor around a
// long operation. Nested objects restore the cursors in reverse order.
#ifndef VELQUOR_OVERRIDECURSOR_H
#define VELQUOR_OVERRIDECURSOR_H

#include <QObject>

class OverrideCursor : public QObject {
public:
    explicit OverrideCursor(Qt::CursorShape shape);
    ~OverrideCursor() override;

    // Restores the cursor before the object ends, as before a box the user must see; once only.
    void release();

    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;

private:
    bool m_active = true;
};

#endif
