/*
 * Keeps chart patches in a map of named groups and derives one flat list from it. The groups are
 * the source: the methods that change them here end in rebuildAll, which writes the flat list
 * anew. In the other direction, setAllPatches cuts a flat list into groups by the three stored
 * counts, so these must be set before it is called.
 */
#include "PatchCollection.h"

namespace ZVCT {

const QString groupAll = QStringLiteral("All");
const QString groupCore = QStringLiteral("Core");
const QString groupImage = QStringLiteral("Image");
const QString groupSpot = QStringLiteral("Spot");
const QString groupChromavel = QStringLiteral("Chromavel");

PatchCollection::PatchCollection(QObject* parent)
    : QObject(parent)
{
    reset();
}

PatchCollection::PatchCollection(const PatchCollection& other)
    : QObject(nullptr)
{
    assign(other);
}

PatchCollection& PatchCollection::operator=(const PatchCollection& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

void PatchCollection::assign(const PatchCollection& other)
{
    // This empties the current object before other is read, so other must be a different object;
    // operator= checks that before calling.
    reset();
    m_groups = other.m_groups;
    rebuildAll();
    m_coreCount = other.groupSize(groupCore);
    m_imageCount = other.groupSize(groupImage);
    m_spotCount = other.groupSize(groupSpot);
}

void PatchCollection::reset()
{
    m_groups.clear();
    m_groups.insert(groupCore, QList<Patch>());
    m_groups.insert(groupImage, QList<Patch>());
    m_groups.insert(groupSpot, QList<Patch>());
    m_groups.insert(groupChromavel, QList<Patch>());
    m_coreCount = 0;
    m_imageCount = 0;
    m_spotCount = 0;
    m_all.clear();
}

int PatchCollection::groupSize(const QString& name) const
{
    const auto it = m_groups.constFind(name);
    // Looking up with constFind avoids the insertion that operator[] would make for a missing
    // name.
    return it == m_groups.constEnd() ? 0 : it->size();
}

QList<Patch>& PatchCollection::group(const QString& name)
{
    // The reference is valid only while the group exists; removeGroup and reset end it.
    return m_groups[name];
}

QList<Patch>& PatchCollection::allPatches()
{
    // Patches added or removed through this reference do not reach the groups, and the next
    // rebuildAll discards the change.
    return m_all;
}

const QList<Patch>& PatchCollection::allPatches() const
{
    return m_all;
}

void PatchCollection::setGroup(const QString& name, const QList<Patch>& patches)
{
    m_groups.insert(name, patches);
    rebuildAll();
}

void PatchCollection::appendToGroup(const QString& name, const QList<Patch>& patches)
{
    // A missing group is created here. The counts stay as they are.
    m_groups[name].append(patches);
    rebuildAll();
}

void PatchCollection::removeGroup(const QString& name)
{
    m_groups.remove(name);
    rebuildAll();
}

void PatchCollection::setAllPatches(const QList<Patch>& patches)
{
    if (qint64(m_coreCount) + m_imageCount + m_spotCount == 0) {
        m_coreCount = patches.size();
        m_groups.insert(groupCore, patches);
    } else {
        // Counts come from files: a negative one takes nothing rather than the rest of the list,
        // and the slice ends are computed wide so that huge counts cannot overflow.
        const qint64 size = patches.size();
        // Each slice starts where the previous one ends and stops at the list's end. Counts of
        // 100, 20 and 10 with 125 patches give 100 Core, 20 Image and 5 Spot.
        const qint64 core = qBound<qint64>(0, m_coreCount, size);
        const qint64 imageEnd = qBound<qint64>(core, core + qMax(0, m_imageCount), size);
        const qint64 spotEnd = qBound<qint64>(imageEnd, imageEnd + qMax(0, m_spotCount), size);
        m_groups.insert(groupCore, patches.mid(0, int(core)));
        m_groups.insert(groupImage, patches.mid(int(core), int(imageEnd - core)));
        m_groups.insert(groupSpot, patches.mid(int(imageEnd), int(spotEnd - imageEnd)));
    }
    // The flat list is cleared only now, after the slices are copied, so patches may be the list
    // returned by allPatches.
    rebuildAll();
}

void PatchCollection::rebuildAll()
{
    m_all.clear();
    // QMap iterates by key, so a group named "Extra" would land between Core and Image.
    for (auto it = m_groups.constBegin(); it != m_groups.constEnd(); ++it)
        m_all.append(it.value());
}
} // namespace ZVCT
