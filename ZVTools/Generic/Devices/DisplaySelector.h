// The process-wide list of the connected displays and the index of the display the user works on.
#ifndef VELQUOR_DISPLAYSELECTOR_H
#define VELQUOR_DISPLAYSELECTOR_H

#include <QList>
#include <QObject>
#include <QString>

#include "DisplayEntry.h"

class DisplaySelector : public QObject {
public:
    // Created empty with no display chosen on first use; kept for the run.
    static DisplaySelector* getInstance();
    // Empties the list and chooses no display, so a test starts afresh.
    static void resetForTests();

    QList<DisplayEntry>& getDisplays();
    // Also marks the listed displays connected in their device records.
    void setDisplays(const QList<DisplayEntry>& displays);
    // Ignored for an index outside the list or an empty name.
    void setTechnologyType(int index, const QString& name);
    // Empty for an index outside the list.
    QString getTechnologyType(int index) const;
    // The current display's correction-matrix name; empty while no display is chosen.
    QString getCurrentDisplayName() const;

    // The pages write the chosen entry's display id here.
    int currentIndex = -1;

private:
    DisplaySelector() = default;

    QList<DisplayEntry> m_displays;
};

#endif
