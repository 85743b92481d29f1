// Work handed from any thread to the plug-in's main loop, optionally waiting until it has run.
#ifndef DEVICEPLUGINS_BASE_REMOTEOBJECTPERFORMER_H
#define DEVICEPLUGINS_BASE_REMOTEOBJECTPERFORMER_H

#include <memory>
#include <mutex>

#include "DevicePlugins/Base/RunLoop.h"
#include "ZevrinDevice/RefCountable.h"

namespace ZevrinDevice {

class RemoteObjectPerformer : public RefCountable {
public:
    RemoteObjectPerformer();
    // Without waiting the performer releases itself once it has run: the caller must not touch it
    // after this returns. With waiting the caller keeps its reference and releases it.
    void schedule(bool wait);
    void scheduleOnRunLoop(RunLoop& loop, bool wait);
    void internalPerform();
    bool performed() const;

    static void* runLoopDisplatObjectRetain(void* info);
    static void runLoopDisplatObjectRelease(void* info);

protected:
    ~RemoteObjectPerformer() override;
    virtual void perform() = 0;

private:
    static void __CFRunLoopPerformCallBack(RunLoopTimer* timer, void* info);
    void dropTimer();

    bool mReleaseAfterPerform = false;
    bool mPerformed = false;
    mutable std::recursive_mutex mMutex;
    std::shared_ptr<RunLoopTimer> mTimer;
};

} // namespace ZevrinDevice

#endif
