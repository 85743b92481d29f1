#include "LinkProfileSettingsModel.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

#include "KaleonSDKWrapper.h"
#include "LinkProfileWorkflow.h"
#include "WorkFlow.h"

bool LinkProfileSettingsModel::passesNameRule(const QString& name)
{
    static const QRegularExpression rule(QStringLiteral("\\A[A-Za-z0-9 ._+,-]{1,60}\\z"));
    return rule.match(name).hasMatch();
}

int LinkProfileSettingsModel::presetLevel(int blackCurve)
{
    switch (blackCurve) {
    case 0:
        return 3;
    case 1:
        return 1;
    case 2:
        return 5;
    default:
        return -1;
    }
}

void LinkProfileSettingsModel::updateBlackCurve()
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    if (!workflow)
        return;
    const LinkProfileInfo& info = workflow->linkProfileInfo();
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    QList<BlackCoordinate> preset
        = engine->presetBlackCurve(info.maxBlack, double(info.blackStart), presetLevel(info.blackCurve));
    if (info.blackStart == 0 && !preset.isEmpty())
        preset.removeFirst();
    std::vector<double> first, second;
    for (const BlackCoordinate& p : preset) {
        first.push_back(p.x());
        second.push_back(p.y());
    }
    std::vector<double> positions(kCurvePoints), output(kCurvePoints, 0.0);
    for (int k = 0; k < kCurvePoints; ++k)
        positions[size_t(k)] = double(k / 2);
    // Fewer than two points are no curve: the outputs stay zero.
    if (first.size() >= 2)
        engine->blackCurveInterpolation(
            first.data(), second.data(), int(first.size()), positions.data(), output.data(), kCurvePoints);
    QList<BlackCoordinate> curve;
    for (int k = 0; k < kCurvePoints; ++k)
        curve.append(BlackCoordinate(output[size_t(k)], positions[size_t(k)]));
    emit sgUpdateCurve(curve);
}

bool LinkProfileSettingsModel::composeLinkProfileName()
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    if (!workflow)
        return false;
    LinkProfileInfo info = workflow->linkProfileInfo();
    // Characters outside the name rule become "_", so any file name gives a usable link name.
    auto part = [](const QString& path, const QString& fallback) {
        QString base = QFileInfo(path).completeBaseName().left(29);
        static const QRegularExpression outside(QStringLiteral("[^A-Za-z0-9 ._+,-]"));
        base.replace(outside, QStringLiteral("_"));
        return base.isEmpty() ? fallback : base;
    };
    info.linkProfileName = part(info.sourceProfile, QStringLiteral("Source")) + QLatin1Char('_')
        + part(info.destinationProfile, QStringLiteral("Destination"));
    workflow->setLinkProfileInfo(info);
    return info.sourceProfile.isEmpty() || info.destinationProfile.isEmpty()
        || info.sourceProfile != info.destinationProfile;
}
