// The PostScript job that installs a device link on a network printer as a colour mode: a
// template of the program's resources with the mode's name, the link's grid, its encode table
// (input curves) and its render table filled in. Errors go to "FerrantLog.txt".
#ifndef VELQUOR_VCDUTIL_H
#define VELQUOR_VCDUTIL_H

#include <QList>
#include <QObject>
#include <QString>

class LinkProfileReader;

class VCDUtil : public QObject {
    Q_OBJECT
public:
    static VCDUtil* instance();

    // The job for the link at linkPath, written to outputPath (whose base name is the mode's name)
    // through a temporary file. password is the printer's job password (digits; empty for the
    // default 0). Only CMYK -> CMYK and RGB -> CMYK links with a complete table in 0..1 are taken.
    bool createColorModeJob(const QString& linkPath, const QString& outputPath, const QString& password = QString());
    // Fills the placeholders from the open link; false when its tables cannot be used.
    bool fillTemplate(
        QString& text, const QString& outputPath, LinkProfileReader* reader, const QString& password = QString());
    // One array per channel of the channel-interleaved samples, 24 values a line.
    static QString encodeTableText(const QList<double>& values, int channels);
    // One packed hex entry per node, 24 entries a hex string.
    static QString renderTableText(const QList<double>& values, int channels);
    // A colour-mode name the job may carry: [A-Za-z0-9 ._+,-], 1 to 60, not beginning with ".".
    static bool isValidModeName(const QString& name);

private:
    VCDUtil() = default;
    void logError(const QString& location, const QString& text) const;
};

#endif
