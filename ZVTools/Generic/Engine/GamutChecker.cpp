/*
 * Extracts a profile's gamut boundary once and then tests single colours against it.
 * setActiveProfile() must succeed first: it stores the boundary that isOutOfGamut() reads, and a
 * further call replaces it. A failure, in the extraction or in a test, ends in the log and in an
 * answer of false.
 */
#include "GamutChecker.h"

#include <QVector>

#include <vector>

#include "Customization.h"
#include "Kaleon/KLGamut.h"
#include "Kaleon/KLString.h"
#include "KaleonEngine.h"
#include "Logger.h"

namespace {

// The finest grid and the profile's own round-trip threshold.
constexpr int kBoundaryQuality = 3;
constexpr double kDefaultThreshold = 0;
const QString kIsOutOfGamut = QStringLiteral("GamutChecker::isOutOfGamut()");

Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

// The result is the caller's to release; m_profilePath keeps it until the next profile or the
// destructor.
ZVUniStringRef wideEngineString(const QString& text)
{
    const QVector<uint> ucs4 = text.toUcs4();
    std::vector<wchar_t> wide(ucs4.begin(), ucs4.end());
    // toUcs4() adds no terminator, and the engine gets a bare pointer without a length.
    wide.push_back(0);
    return ZVUniStringCreateFromWide(wide.data());
}

} // namespace

GamutChecker::~GamutChecker()
{
    releaseBoundary();
    ZVUniStringRelease(m_profilePath);
}

void GamutChecker::releaseBoundary()
{
    ZVGamutBoundary3DRelease(m_boundary);
    m_boundary = nullptr;
    m_active = false;
}

bool GamutChecker::setActiveProfile(const QString& path)
{
    // The old boundary goes first, so a failed extraction cannot leave the previous profile
    // answering.
    releaseBoundary();
    ZVUniStringRelease(m_profilePath);
    m_profilePath = wideEngineString(path);
    KLStatus status = KL_FAILURE;
    m_boundary = ZVExtractGamutBoundary3DFromProfile(m_profilePath, kBoundaryQuality, kDefaultThreshold, &status);
    m_active = m_boundary && status == KL_SUCCESS;
    // A boundary that came back along with a failing status is still owned here, so it is released
    // before the pointer is cleared.
    if (!m_active) {
        ZVGamutBoundary3DRelease(m_boundary);
        m_boundary = nullptr;
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("ZVExtractGamutBoundary3DFromProfile() failed for profile %1; error: %2")
                .arg(path, KaleonEngine::statusName(status)));
    }
    return m_active;
}

bool GamutChecker::isOutOfGamut(ZVColorRef color) const
{
    if (!m_active) {
        mainLog()->info(QStringLiteral("%1: No active profile.").arg(kIsOutOfGamut));
        return false;
    }
    KLStatus status = KL_FAILURE;
    bool inside = true;
    try {
        inside = ZVColorInGamut(m_boundary, color, &status);
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("%1: Unexpected exception computing ZVColorInGamut().").arg(kIsOutOfGamut));
        return false;
    }
    if (status != KL_SUCCESS) {
        // A colour that cannot be tested is not reported as out of gamut.
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("%1: ZVColorInGamut() failed; error: %2")
                .arg(kIsOutOfGamut, KaleonEngine::statusName(status)));
        return false;
    }
    return !inside;
}
