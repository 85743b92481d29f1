// Small pieces shared by the library: exception and interface destructors, the pacing factor,
// the system version.
#include <QFile>
#include <QStringList>

#include <sys/utsname.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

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
    if (!text)
        return 1.0;
    // Read in the C locale: strtod would stop at the '.' of "0.01" in a locale of decimal commas.
    double value = 1.0;
    const char* end = text + std::strlen(text);
    const auto read = std::from_chars(text, end, value);
    return read.ec == std::errc() && read.ptr == end && value >= 0 && value <= 100 ? value : 1.0;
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
