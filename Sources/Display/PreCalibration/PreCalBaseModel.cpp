/*
 * Builds a 3x3 matrix from measured red, green and blue patches and uses its inverse to express an
 * XYZ colour in fractions of those primaries. getXYZColorValue reads one patch, primariesMatrix
 * stacks three readings as rows, and calcRGBfromPrimaries inverts the matrix and multiplies. A
 * failure at any stage passes up as false.
 */
#include "PreCalBaseModel.h"

#include <cmath>

#include "Customization.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "RgbColorValue.h"
#include "XYZColorValue.h"

PreCalBaseModel::PreCalBaseModel(DisplayProfileOptionsInfo* options, const QList<ZVCT::Patch>& patches)
    : m_patches(patches)
    , m_options(options)
{
}

PreCalBaseModel::~PreCalBaseModel() = default;

Logger* PreCalBaseModel::displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// patches() hands out a reference to m_patches, so a caller can pass the model's own list back in;
// there is nothing to copy then.
void PreCalBaseModel::setPatches(const QList<ZVCT::Patch>& patches)
{
    if (&patches != &m_patches)
        m_patches = patches;
}

bool PreCalBaseModel::getXYZColorValue(const ZVCT::Patch& patch, ZVCT::XYZColorValue*& out)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured
        || !measured->colorValue(kZVColorSpaceXYZ, value) || !value || !value->toXYZ(out) || !out) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("PreCalBaseModel::getXYZColorValue() - Could not get XYZ measurement for patch"));
        return false;
    }
    return true;
}

bool PreCalBaseModel::invertMatrix3x3(const double m[9], double inverse[9])
{
    // Cofactors of the first row give the determinant; the rest complete the adjugate.
    const double c00 = m[4] * m[8] - m[5] * m[7];
    const double c01 = m[5] * m[6] - m[3] * m[8];
    const double c02 = m[3] * m[7] - m[4] * m[6];
    const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    // Also catches the all-zero matrix, which the relative test below would let through because
    // its threshold would be 0 too.
    if (det == 0.0)
        return false;
    double sum = 0.0;
    for (int i = 0; i < 9; ++i)
        sum += std::fabs(m[i]);
    // The limit scales with the mean magnitude of the elements: with a mean of 50, a determinant
    // smaller than 0.00006 in magnitude is refused.
    if (std::fabs(det) < 1.2e-6 * (sum / 9.0))
        return false;
    // The adjugate is the transposed cofactor matrix, so c00, c01 and c02 run down the first
    // column.
    const double adjugate[9] = {
        c00,
        m[2] * m[7] - m[1] * m[8],
        m[1] * m[5] - m[2] * m[4],
        c01,
        m[0] * m[8] - m[2] * m[6],
        m[2] * m[3] - m[0] * m[5],
        c02,
        m[1] * m[6] - m[0] * m[7],
        m[0] * m[4] - m[1] * m[3],
    };
    for (int i = 0; i < 9; ++i)
        inverse[i] = adjugate[i] / det;
    return true;
}

bool PreCalBaseModel::primariesMatrix(double matrix[9]) const
{
    if (m_patches.size() < 3) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("PreCalBaseModel::getXYZColorValue() - Could not get XYZ measurement for patch"));
        return false;
    }
    for (int row = 0; row < 3; ++row) {
        ZVCT::XYZColorValue* xyz = nullptr;
        if (!getXYZColorValue(m_patches.at(row), xyz))
            return false;
        matrix[row * 3] = xyz->X();
        matrix[row * 3 + 1] = xyz->Y();
        matrix[row * 3 + 2] = xyz->Z();
    }
    return true;
}

bool PreCalBaseModel::calcRGBfromPrimaries(const QList<double>& xyz, QList<double>& rgb) const
{
    double matrix[9];
    double inverse[9];
    if (xyz.size() < 3 || !primariesMatrix(matrix))
        return false;
    if (!invertMatrix3x3(matrix, inverse)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Matrix of primaries not invertable"));
        return false;
    }
    // As colours are row vectors, component i uses column i of the inverse. The measured XYZ of
    // the red primary itself gives about (1, 0, 0).
    rgb = { 0.0, 0.0, 0.0 };
    for (int i = 0; i < 3; ++i)
        rgb[i] = xyz[0] * inverse[i] + xyz[1] * inverse[3 + i] + xyz[2] * inverse[6 + i];
    return true;
}

// Discards the current patches together with their measurements. The new ones carry only targets
// and have to be measured before primariesMatrix can use them.
QList<ZVCT::Patch> PreCalBaseModel::rebuildPrimaryPatches()
{
    m_patches.clear();
    static const double primaries[3][3] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    for (const auto& rgb : primaries) {
        ZVCT::Patch patch;
        patch.addTargetColor(ZVCT::RgbColorValue(rgb[0], rgb[1], rgb[2]));
        m_patches.append(patch);
    }
    return m_patches;
}
