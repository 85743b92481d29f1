// Reference reflectance spectra of the neutral greys N8, N6.5, N5 and N3.5 on high-gloss and
// matte paper, against which optical-brightener compensation compares the measured greys.
#ifndef VELQUOR_GLOSSLEVELS_H
#define VELQUOR_GLOSSLEVELS_H

#include <QMap>
#include <QObject>
#include <QString>

#include "SpectralColorValue.h"

// -1 "Unknown", 0 "High Gloss", 1 "Matte"; untranslated, as the attribute maps store them.
extern const QMap<int, QString> glossLevelNames;

class GlossLevels : public QObject {
public:
    explicit GlossLevels(QObject* parent = nullptr);
    ~GlossLevels() override = default;

    // Each value is owned here and gets its 36 samples (380 to 730 nm, ZVGA) on first request.
    ZVCT::SpectralColorValue* highGlossN8();
    ZVCT::SpectralColorValue* highGlossN65();
    ZVCT::SpectralColorValue* highGlossN5();
    ZVCT::SpectralColorValue* highGlossN35();
    ZVCT::SpectralColorValue* matteN8();
    ZVCT::SpectralColorValue* matteN65();
    ZVCT::SpectralColorValue* matteN5();
    ZVCT::SpectralColorValue* matteN35();

private:
    ZVCT::SpectralColorValue m_highGlossN8;
    ZVCT::SpectralColorValue m_highGlossN65;
    ZVCT::SpectralColorValue m_highGlossN5;
    ZVCT::SpectralColorValue m_highGlossN35;
    ZVCT::SpectralColorValue m_matteN8;
    ZVCT::SpectralColorValue m_matteN65;
    ZVCT::SpectralColorValue m_matteN5;
    ZVCT::SpectralColorValue m_matteN35;
};

#endif
