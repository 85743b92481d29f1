// Reads a device-link profile through the colour engine for the printer colour-mode job: its two
// colour spaces, its input curves and its table rendered at the table's nodes (first input
// slowest, interleaved by output channel). Lines go to "LinkLog.txt".
#ifndef VELQUOR_LINKPROFILEREADER_H
#define VELQUOR_LINKPROFILEREADER_H

#include <QList>
#include <QObject>
#include <QString>

#include "Kaleon/KLLinkReader.h"

class LinkProfileReader : public QObject {
    Q_OBJECT
public:
    LinkProfileReader() = default;
    ~LinkProfileReader() override;

    // False at once for a path that does not exist; an open link is closed first.
    bool open(const QString& path);
    // 29 when no link is open.
    int inputColorSpace() const;
    int outputColorSpace() const;
    // 4 for CMYK, 3 for RGB input; -1 for anything else or no link.
    int inputChannelCount() const;
    // 4 for CMYK output; -1 for anything else or no link.
    int outputChannelCount() const;
    // 256 values per input channel, interleaved by channel; the list stays as it was on false.
    bool inputCurve(QList<double>& values) const;
    bool renderedData(QList<double>& values, int& gridPoints) const;
    bool close();

private:
    void logError(const QString& location, const QString& text) const;

    ZVLinkRef m_link = nullptr;
};

#endif
