// The rows a uniformity grid cell can show and the tints of a judged cell.
#ifndef VELQUOR_UNIFORMITYRESULTKIND_H
#define VELQUOR_UNIFORMITYRESULTKIND_H

#include <QString>

#include <cmath>

// The values are stored by the results page and must not change.
enum UniformityResultKind : int {
    Luminance = 0,
    LuminanceDifference = 2,
    DeltaE = 6,
    DeltaEJudgement = 7,
    DeltaEab = 8,
    DeltaEabJudgement = 9,
};

// A luminance in whole cd/m2, rounded, as every uniformity page shows it.
inline int shownLuminance(double luminance)
{
    return static_cast<int>(std::lround(luminance));
}

// Opaque tints: a translucent one takes the page's colour under it and its text may fade into it.
namespace UniformityStyle {
inline QString pass()
{
    return QStringLiteral("background-color: rgb(200, 240, 200); color: rgb(20, 60, 20);");
}
inline QString fail()
{
    return QStringLiteral("background-color: rgb(250, 205, 205); color: rgb(110, 10, 10);");
}
inline QString cell()
{
    return QStringLiteral("background-color: rgb(255, 255, 255); color: rgb(60, 60, 60);");
}
inline QString transparent()
{
    return QStringLiteral("background-color: transparent;");
}
} // namespace UniformityStyle

#endif
