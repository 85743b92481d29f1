#include "PrinterQAInfo.h"

#include "OptionTables.h"

namespace {
const QString kReferenceFileNameKey = QStringLiteral("ReferenceFileName");
const QString kControlWedgeTypeKey = QStringLiteral("ControlWedgeType");
} // namespace

PrinterQAInfo::PrinterQAInfo() = default;

PrinterQAInfo& PrinterQAInfo::operator=(const PrinterQAInfo& other)
{
    if (this == &other)
        return *this;
    controlWedgeType = other.controlWedgeType;
    controlWedgePatches = other.controlWedgePatches;
    referenceFileName = other.referenceFileName;
    referencePatches = other.referencePatches;
    return *this;
}

void PrinterQAInfo::reset()
{
    controlWedgeType = -1;
    referenceFileName.clear();
    controlWedgePatches.clear();
    referencePatches.clear();
}

QMap<QString, QString> PrinterQAInfo::toAttributeMap() const
{
    QMap<QString, QString> map;
    map.insert(kReferenceFileNameKey, referenceFileName);
    map.insert(kControlWedgeTypeKey, controlWedgeNames().value(controlWedgeType));
    return map;
}

bool PrinterQAInfo::fromAttributeMap(const QMap<QString, QString>& map)
{
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        if (entry.key() == kReferenceFileNameKey) {
            referenceFileName = entry.value();
        } else if (entry.key() == kControlWedgeTypeKey) {
            const QMap<int, QString> wedges = controlWedgeNames();
            controlWedgeType = 0;
            for (auto wedge = wedges.cbegin(); wedge != wedges.cend(); ++wedge) {
                if (wedge.value() == entry.value()) {
                    controlWedgeType = wedge.key();
                    break;
                }
            }
        }
    }
    return true;
}
