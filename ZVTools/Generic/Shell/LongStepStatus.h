// What a long step (the monitor's tables going back) tells the user while it runs: one line for
// the whole program, shown on every main window's status line whichever window is active, that no
// menu's or widget's tip replaces until the step ends. GUI thread only.
#ifndef VELQUOR_LONGSTEPSTATUS_H
#define VELQUOR_LONGSTEPSTATUS_H

#include <QObject>
#include <QString>
#include <QStringList>

class LongStepStatus : public QObject {
    Q_OBJECT
public:
    static LongStepStatus* instance();

    // The line of the innermost step under way; empty when none is.
    QString text() const { return m_lines.isEmpty() ? QString() : m_lines.last(); }
    bool isShown() const { return !m_lines.isEmpty(); }

    // Says the line while the object lives; nested steps say theirs, and the outer one's comes back.
    class Scoped {
    public:
        explicit Scoped(const QString& line);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;
    };

signals:
    // The line to show now; empty once no step is under way.
    void sgChanged(const QString& line);

private:
    LongStepStatus() = default;
    void push(const QString& line);
    void pop();
    void tell();

    QStringList m_lines;
};

#endif
