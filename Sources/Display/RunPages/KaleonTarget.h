// Which patches the profiling loop shows next: the engine's display profile object proposes the
// initial patches and, once it holds measurements, the ones it wants next; it also gives the
// uniformity patches. Every patch's only target is a device RGB value.
#ifndef VELQUOR_KALEONTARGET_H
#define VELQUOR_KALEONTARGET_H

#include <QList>

#include "Kaleon/KLDisplayProfile.h"
#include "Patch.h"

class KaleonTarget {
public:
    KaleonTarget() = default;
    virtual ~KaleonTarget();
    KaleonTarget(const KaleonTarget&) = delete;
    KaleonTarget& operator=(const KaleonTarget&) = delete;

    // Borrowed: the owner keeps the object alive and hands it again before every request.
    void setProfileObject(ZVDisplayProfileObjectRef object) { m_profileObject = object; }
    ZVDisplayProfileObjectRef profileObject() const { return m_profileObject; }

    // Appends the next patches (the list is not emptied).
    virtual bool nextList(QList<ZVCT::Patch>& patches);
    // Replaces the list by the uniformity patches.
    virtual bool getUniformityPatches(QList<ZVCT::Patch>& patches);

private:
    ZVDisplayProfileObjectRef m_profileObject = nullptr;
};

// Five fixed colours, for running the loop without the engine's proposals.
class TestTarget : public KaleonTarget {
public:
    TestTarget();
    ~TestTarget() override;

    bool nextList(QList<ZVCT::Patch>& patches) override;
    // The same five colours, appended like nextList.
    bool getUniformityPatches(QList<ZVCT::Patch>& patches) override;

private:
    ZVColorRef m_colours[5] = {};
};

#endif
