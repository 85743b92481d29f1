#include "ProfileBuildThread.h"

namespace {

ProfileBuildThread::Factory& installedFactory()
{
    static ProfileBuildThread::Factory factory;
    return factory;
}

} // namespace

void ProfileBuildThread::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

ProfileBuildThread* ProfileBuildThread::create(int kind)
{
    const Factory& factory = installedFactory();
    return factory ? factory(kind) : nullptr;
}
