// The RGB-primaries choice of a display target colour space: a standard set, the display's own
// primaries, or custom primaries given in xy (kind 7) or u'v' (kind 8).
#ifndef VELQUOR_RGBPRIMARIES_H
#define VELQUOR_RGBPRIMARIES_H

#include <QMap>
#include <QObject>
#include <QString>

class RGBPrimaries : public QObject {
public:
    explicit RGBPrimaries(int kind);

    int kind() const { return m_kind; }
    bool isCustom() const;
    // Only custom kinds keep primaries; any other kind gives false and changes nothing.
    bool setCustomPrimaries(double redX, double redY, double greenX, double greenY, double blueX, double blueY);
    // x then y (or u' then v') of each primary; other kinds give false and leave the arrays alone.
    bool customPrimaries(double red[2], double green[2], double blue[2]) const;

private:
    int m_kind;
    double m_redX = 0;
    double m_redY = 0;
    double m_greenX = 0;
    double m_greenY = 0;
    double m_blueX = 0;
    double m_blueY = 0;
};

// Keys 0 to 10 as the kinds of RGBPrimaries; built on the first call that finds it empty.
QMap<int, QString>& rgbPrimariesNames();

#endif
