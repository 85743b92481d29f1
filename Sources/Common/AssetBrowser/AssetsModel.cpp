/*
 * Holds the profile cache and finds a profile's folder by searching the cached values.
 */
#include "AssetsModel.h"

#include <QDir>

#include "MainLog.h"

AssetsModel::AssetsModel(CxfWrapper* cxfWrapper)
    : QObject(nullptr)
    , m_cxfWrapper(cxfWrapper)
{
}

AssetsModel::~AssetsModel() = default;

QString AssetsModel::getProfileFolder(const QString& fileName) const
{
    for (auto it = profileCache.cbegin(); it != profileCache.cend(); ++it) {
        // Compares the full name, extension and case included, because the key lacks both.
        // "/p/A.icc" answers "A.icc" with "/p" plus the separator.
        if (it.value().fileName() == fileName)
            return it.value().path() + QDir::separator();
    }
    if (profileCache.isEmpty())
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "The asset tree builder is not part of this build: no profile is listed, '%1' has no folder.")
                .arg(fileName));
    return QString();
}
