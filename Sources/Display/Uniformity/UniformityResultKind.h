// The rows a uniformity grid cell can show and the tints of a judged cell.
#ifndef VELQUOR_UNIFORMITYRESULTKIND_H
#define VELQUOR_UNIFORMITYRESULTKIND_H

#include <QString>

// The values are stored by the results page and must not change.
enum UniformityResultKind : int {
    Luminance = 0,
    LuminanceDifference = 2,
    DeltaE = 6,
    DeltaEJudgement = 7,
    DeltaEab = 8,
    DeltaEabJudgement = 9,
};

namespace UniformityStyle {
inline QString pass()
{
    return QStringLiteral("background-color: rgba(0, 255, 0, 50); color: rgb(50, 50, 50);");
}
inline QString fail()
{
    return QStringLiteral("background-color: rgba(255, 0, 0, 50); color: rgb(50, 50, 50);");
}
inline QString cell()
{
    return QStringLiteral("background-color: rgb(255, 255, 255); color: rgb(100, 100, 100);");
}
inline QString transparent()
{
    return QStringLiteral("background-color: transparent;");
}
} // namespace UniformityStyle

#endif
