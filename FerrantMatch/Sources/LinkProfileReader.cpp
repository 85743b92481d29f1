#include "LinkProfileReader.h"

#include <QFileInfo>

#include "Logger.h"
#include "PathUtilities.h"

LinkProfileReader::~LinkProfileReader()
{
    close();
}

void LinkProfileReader::logError(const QString& location, const QString& text) const
{
    Logger::getLogger(QStringLiteral("LinkLog.txt"))->error(location, text);
}

bool LinkProfileReader::open(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    close();
    KLStatus status = KL_FAILURE;
    ZVUniStringRef file = toZVUniString(path);
    ZVLinkRef link = ZVLinkOpen(file, &status);
    ZVUniStringRelease(file);
    if (link && status == KL_SUCCESS) {
        m_link = link;
        return true;
    }
    // A handle that comes with an error is not kept.
    if (link) {
        KLStatus ignored = KL_SUCCESS;
        ZVLinkClose(link, &ignored);
    }
    logError(VELQUOR_LOCATION, QStringLiteral("Failed to open the link profile. Error code: %1").arg(status));
    return false;
}

int LinkProfileReader::inputColorSpace() const
{
    KLStatus status = KL_SUCCESS;
    return m_link ? int(ZVGetLinkInputColorSpace(m_link, &status)) : int(kZVColorSpaceUnset);
}

int LinkProfileReader::outputColorSpace() const
{
    KLStatus status = KL_SUCCESS;
    return m_link ? int(ZVGetLinkOutputColorSpace(m_link, &status)) : int(kZVColorSpaceUnset);
}

int LinkProfileReader::inputChannelCount() const
{
    const int space = inputColorSpace();
    return space == kZVColorSpaceCMYK ? 4 : space == kZVColorSpaceRGB ? 3 : -1;
}

int LinkProfileReader::outputChannelCount() const
{
    return outputColorSpace() == kZVColorSpaceCMYK ? 4 : -1;
}

bool LinkProfileReader::inputCurve(QList<double>& values) const
{
    if (!m_link) {
        logError(VELQUOR_LOCATION, QStringLiteral("Link profile is not open."));
        return false;
    }
    const double* data = nullptr;
    int count = 0;
    KLStatus status = KL_FAILURE;
    if (!ZVGetLinkInputCurve(m_link, &data, &count, &status) || status != KL_SUCCESS || !data || count < 0) {
        logError(VELQUOR_LOCATION, QStringLiteral("Failed to read the input curve. Error code: %1").arg(status));
        return false;
    }
    values.clear();
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return true;
}

bool LinkProfileReader::renderedData(QList<double>& values, int& gridPoints) const
{
    if (!m_link) {
        logError(VELQUOR_LOCATION, QStringLiteral("Link profile is not open."));
        return false;
    }
    const double* data = nullptr;
    int count = 0;
    int grid = 0;
    KLStatus status = KL_FAILURE;
    if (!ZVGetLinkRenderedData(m_link, &data, &count, &grid, &status) || status != KL_SUCCESS || !data || count < 0) {
        logError(VELQUOR_LOCATION, QStringLiteral("Failed to read the look up table. Error code: %1").arg(status));
        return false;
    }
    values.clear();
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    gridPoints = grid;
    return true;
}

bool LinkProfileReader::close()
{
    if (!m_link)
        return true;
    KLStatus status = KL_FAILURE;
    ZVLinkClose(m_link, &status);
    m_link = nullptr;
    return status == KL_SUCCESS;
}
