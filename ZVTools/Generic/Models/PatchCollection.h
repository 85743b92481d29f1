// The patches of a printer test chart in named groups, with one flattened list of all of them.
#ifndef VELQUOR_PATCHCOLLECTION_H
#define VELQUOR_PATCHCOLLECTION_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "Patch.h"

namespace ZVCT {

// Group names. "All" is never a key: callers use it to name the flattened list.
extern const QString groupAll;
extern const QString groupCore;
extern const QString groupImage;
extern const QString groupSpot;
// A brand spot-colour group: created empty on reset and never filled.
extern const QString groupChromavel;

// Groups are kept in ascending key order; after every change of the groups the flattened list is
// their concatenation in that order, so with the built-in groups it holds Core, Image, Spot.
class PatchCollection : public QObject {
public:
    explicit PatchCollection(QObject* parent = nullptr);
    // No parent; both run assign.
    PatchCollection(const PatchCollection& other);
    PatchCollection& operator=(const PatchCollection& other);
    ~PatchCollection() override = default;

    // The counts become the sizes of the other's Core, Image and Spot groups, not its counts.
    void assign(const PatchCollection& other);
    // The four built-in groups, empty; counts 0; the flattened list emptied.
    void reset();

    // 0 for a missing group; never inserts one.
    int groupSize(const QString& name) const;
    // Inserts an empty group for a missing name. Changing the list does not touch the
    // flattened list until rebuildAll.
    QList<Patch>& group(const QString& name);
    QList<Patch>& allPatches();
    const QList<Patch>& allPatches() const;
    const QMap<QString, QList<Patch>>& groups() const { return m_groups; }

    void setGroup(const QString& name, const QList<Patch>& patches);
    void appendToGroup(const QString& name, const QList<Patch>& patches);
    void removeGroup(const QString& name);
    // Cuts one flat list into Core, Image and Spot by the three counts (all into Core, counting
    // them, while the counts are all 0); patches beyond the last slice are dropped.
    void setAllPatches(const QList<Patch>& patches);
    void rebuildAll();

    // The counts that split a flat list; not kept equal to the group sizes.
    int coreCount() const { return m_coreCount; }
    void setCoreCount(int count) { m_coreCount = count; }
    int imageCount() const { return m_imageCount; }
    void setImageCount(int count) { m_imageCount = count; }
    int spotCount() const { return m_spotCount; }
    void setSpotCount(int count) { m_spotCount = count; }

private:
    QMap<QString, QList<Patch>> m_groups;
    QList<Patch> m_all;
    int m_coreCount = 0;
    int m_imageCount = 0;
    int m_spotCount = 0;
};
} // namespace ZVCT

#endif
