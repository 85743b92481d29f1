// Tells whether colours lie outside the gamut of one profile.
#ifndef VELQUOR_GAMUTCHECKER_H
#define VELQUOR_GAMUTCHECKER_H

#include <QString>

#include "Kaleon/KLTypes.h"

class GamutChecker {
public:
    GamutChecker() = default;
    GamutChecker(const GamutChecker&) = delete;
    GamutChecker& operator=(const GamutChecker&) = delete;
    ~GamutChecker();

    // Computes the profile's gamut boundary; false leaves the checker inactive.
    bool setActiveProfile(const QString& path);
    // False when no profile is active or the colour cannot be tested.
    bool isOutOfGamut(ZVColorRef color) const;
    bool isActive() const { return m_active; }

private:
    void releaseBoundary();

    ZVGamutBoundary3DRef m_boundary = nullptr;
    bool m_active = false;
    ZVUniStringRef m_profilePath = nullptr;
};

#endif
