// Small pieces shared by the library: exception and interface destructors, the pacing factor,
// the system version.
#include <QFile>
#include <QStringList>

#include <sys/utsname.h>

#include <cstdlib>

#include "Pacing.h"
#include "CalException.h"
#include "IMessageObserver.h"
#include "MacOSVersion.h"
#include "ObserverThread.h"

namespace ColorCalibration {

CalException::~CalException() = default;
MeasureException::~MeasureException() = default;
IMessageObserver::~IMessageObserver() = default;

ObserverThread::ObserverThread(QObject* parent)
    : QThread(parent)
{
}

double pacingFactor()
{
    const char* text = std::getenv("VELQUOR_PACING");
    if (!text || !*text)
        return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end && *end == '\0' && value >= 0 && value <= 100 ? value : 1.0;
}

bool MacOSVersion::fields(unsigned& major, unsigned& minor, unsigned& patch)
{
    struct utsname name;
    if (::uname(&name) != 0)
        return false;
    return fromRelease(QString::fromLatin1(name.release), major, minor, patch);
}

bool MacOSVersion::fromRelease(const QString& release, unsigned& major, unsigned& minor, unsigned& patch)
{
    // "6.1.0-18-amd64": the three leading numbers.
    QString numbers = release;
    const int dash = numbers.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        numbers.truncate(dash);
    const QStringList parts = numbers.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    unsigned values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].toUInt(&ok);
        if (!ok)
            return false;
    }
    major = values[0];
    minor = values[1];
    patch = values[2];
    return true;
}

} // namespace ColorCalibration
