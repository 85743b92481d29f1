#include "PlusColorNamer.h"

#include <climits>

#include "ColorToolsLog.h"

namespace ZVCT {
namespace {
// Indexes beyond int cannot be ink positions; they never match a stored name.
bool toKey(unsigned long index, int& key)
{
    if (index > static_cast<unsigned long>(INT_MAX))
        return false;
    key = int(index);
    return true;
}
} // namespace

bool PlusColorNamer::getInkName(unsigned long index, QString& name) const
{
    int key = 0;
    if (!toKey(index, key))
        return false;
    const auto it = m_inkNames.constFind(key);
    if (it == m_inkNames.constEnd())
        return false;
    name = it.value();
    return true;
}

void PlusColorNamer::setInkName(unsigned long index, const QString& name)
{
    int key = 0;
    if (!toKey(index, key)) {
        logColorError(ZVCT_LOCATION, QStringLiteral("PlusColorNamer::setInkName(): Bad ink index %1.").arg(index));
        return;
    }
    m_inkNames.insert(key, name);
}
} // namespace ZVCT
