// The settings page's model: the black-generation curve of the current record and the proposed
// link name. It reads and writes the record of the current device-link workflow.
#ifndef VELQUOR_LINKPROFILESETTINGSMODEL_H
#define VELQUOR_LINKPROFILESETTINGSMODEL_H

#include <QList>
#include <QObject>
#include <QString>

#include "BlackCoordinate.h"

class LinkProfileSettingsModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kCurvePoints = 200;

    using QObject::QObject;

    // 200 points (black amount, position) of the record's preset curve; all zero when the engine
    // gives fewer than two points.
    void updateBlackCurve();
    // LinkProfileName from both profiles' base names (29 characters each, joined by "_"), always
    // within the name rule. False when both names are set and equal, or without the workflow.
    bool composeLinkProfileName();
    // The link-name rule: 1 to 60 of letters, digits, blank, "." "_" "-" "+" ",".
    static bool passesNameRule(const QString& name);
    // The engine's preset level of a BlackCurve index.
    static int presetLevel(int blackCurve);

signals:
    void sgUpdateCurve(const QList<BlackCoordinate>& curve);
};

#endif
