// The choices of one tab-delimited file: the chart's colour space and which data fields a line holds.
#ifndef VELQUOR_TABDELIMITEDINFO_H
#define VELQUOR_TABDELIMITEDINFO_H

#include <QObject>

class TabDelimitedInfo : public QObject {
public:
    TabDelimitedInfo();
    // Copies the four fields only, never the object's name or parent.
    TabDelimitedInfo& operator=(const TabDelimitedInfo& other);

    // The chart's TestChartColorSpace: 0 RGB, 1 CMYK, 2 to 5 CMYK with 1 to 4 extra inks; -1 unset.
    int inkColorSpace = -1;
    bool inkColors = true;
    bool lab = false;
    bool spectrum = false;
};

#endif
