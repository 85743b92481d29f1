// The arithmetic shared by the pre-calibration pages: the matrix of the display's measured red,
// green and blue primaries and the conversions between XYZ and linear drive fractions through it.
// A colour is a row vector: XYZ = [r g b] * M, where row i of M is the XYZ of primary i.
#ifndef VELQUOR_PRECALBASEMODEL_H
#define VELQUOR_PRECALBASEMODEL_H

#include <QList>

#include "Patch.h"

class DisplayProfileOptionsInfo;
class Logger;

namespace ZVCT {
class XYZColorValue;
}

class PreCalBaseModel {
public:
    // The options are not owned; only their target white is read.
    explicit PreCalBaseModel(DisplayProfileOptionsInfo* options, const QList<ZVCT::Patch>& patches = {});
    virtual ~PreCalBaseModel();

    DisplayProfileOptionsInfo* options() const { return m_options; }
    // The primaries in the order red, green, blue.
    const QList<ZVCT::Patch>& patches() const { return m_patches; }
    virtual void setPatches(const QList<ZVCT::Patch>& patches);

    // The XYZ of the patch's emissive measurement, owned by the patch.
    static bool getXYZColorValue(const ZVCT::Patch& patch, ZVCT::XYZColorValue*& out);
    // xyz (X, Y, Z) into drive fractions of the primaries; rgb must be empty.
    bool calcRGBfromPrimaries(const QList<double>& xyz, QList<double>& rgb) const;
    // Row-major; false for a singular or nearly singular matrix.
    static bool invertMatrix3x3(const double matrix[9], double inverse[9]);

    static Logger* displayLog();

protected:
    // M from the measured primaries at positions 0 to 2.
    bool primariesMatrix(double matrix[9]) const;
    // The three patches with the RGB targets (255, 0, 0), (0, 255, 0), (0, 0, 255).
    QList<ZVCT::Patch> rebuildPrimaryPatches();

    QList<ZVCT::Patch> m_patches;

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
};

#endif
