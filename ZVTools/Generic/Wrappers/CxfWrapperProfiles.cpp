// The CxF3 text a finished profile carries.
#include <QApplication>
#include <QObject>

#include "Customization.h"
#include "CxfWrapper.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLString.h"
#include "PathUtilities.h"
#include "PromptService.h"

QString CxfWrapper::profileCxfData(const QString& path)
{
    ZVUniStringRef enginePath = toZVUniString(path);
    KLStatus status = KL_FAILURE;
    ZVUniStringRef text = ZVProfileGetCxfDataBuffer(enginePath, &status);
    const QString result = status == KL_SUCCESS ? fromZVUniString(text) : QString();
    ZVUniStringRelease(text);
    ZVUniStringRelease(enginePath);
    return result;
}

bool CxfWrapper::checkProfileHasCxfData(const QString& path)
{
    if (!profileCxfData(path).isEmpty())
        return true;
    PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
        QObject::tr("This profile lacks CxF data\nand cannot be modified or optimized further."));
    return false;
}
