// The display profiling options as far as their CxF3 storage reads them: whether linear video
// lookup tables stand in for gamma settings, and the build of the engine's display parameters,
// which the display workflow installs.
#ifndef VELQUOR_DISPLAYPROFILEOPTIONSINFO_H
#define VELQUOR_DISPLAYPROFILEOPTIONSINFO_H

#include <functional>

#include "Kaleon/KLDisplayProfile.h"

class DisplayProfileOptionsInfo {
public:
    using ParamsMaker = std::function<ZVProfileDisplayParamsRef(const DisplayProfileOptionsInfo&, int workflowType)>;

    bool useLinearVideoLUT() const { return m_useLinearVideoLUT; }
    void setUseLinearVideoLUT(bool on) { m_useLinearVideoLUT = on; }

    void setParamsMaker(ParamsMaker maker) { m_maker = std::move(maker); }
    // New parameters the caller releases; null, with a line in the display log, without a maker or
    // when the maker fails.
    ZVProfileDisplayParamsRef createProfileDisplayParams(int workflowType) const;

private:
    bool m_useLinearVideoLUT = false;
    ParamsMaker m_maker;
};

#endif
