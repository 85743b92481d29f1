/*
 * Reads a profile file whole and registers its bytes with the engine for as long as the object
 * lives. The constructor opens, reads and holds in that order and stops at the first failure.
 * m_read keeps the outcome, from which refusal() later picks its sentence, while a non-null m_hold
 * alone marks success.
 */
#include "HeldProfile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>

#include "Kaleon/KLProfile.h"
#include "KaleonString.h"
#include "MainLog.h"

HeldProfile::HeldProfile(const QString& path)
    : m_path(path)
{
    if (!filesave::openPlainFile(m_file, path, QIODevice::ReadOnly, m_read))
        return;
    m_read = filesave::readPlainFile(m_file, qint64(ZVProfileLargestFileBytes()), m_bytes);
    if (m_read != filesave::PlainRead::Read)
        return;
    KaleonString enginePath(path);
    KLStatus status = KL_FAILURE;
    // The file read, by its descriptor: not whatever the path names by now.
    m_hold = ZVProfileHoldCreate(enginePath.toUniString(), m_file.handle(), m_bytes.constData(),
        static_cast<unsigned long long>(m_bytes.size()), &status);
    if (!m_hold || status != KL_SUCCESS) {
        ZVProfileHoldRelease(m_hold);
        m_hold = nullptr;
        // Recorded as a failed read, so refusal() treats a profile the engine would not hold like
        // one that could not be read.
        m_read = filesave::PlainRead::Failed;
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The profile %1 could not be held: status %2.").arg(path).arg(int(status)));
    }
}

HeldProfile::~HeldProfile()
{
    // Runs before the members are destroyed, so the hold ends while m_bytes and m_file still
    // exist.
    ZVProfileHoldRelease(m_hold);
}

QString HeldProfile::refusal() const
{
    if (isHeld() || m_read == filesave::PlainRead::Unopened)
        return QString();
    const QString door = filesave::plainFileRefusal(m_read, m_path);
    if (!door.isEmpty())
        return door;
    const QString name = QFileInfo(m_path).fileName();
    // Shifting by 20 turns bytes into whole megabytes: 8388608 gives 8.
    if (m_read == filesave::PlainRead::TooLarge)
        return QCoreApplication::translate(
            "HeldProfile", "The file %1 is larger than %2 MB, far beyond any ICC profile.")
            .arg(name)
            .arg(ZVProfileLargestFileBytes() >> 20);
    return QCoreApplication::translate("HeldProfile", "The file %1 could not be read.").arg(name);
}
