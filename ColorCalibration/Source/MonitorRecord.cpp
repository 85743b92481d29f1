/*
 * Stores the calibration tables of a preset as XML, the preset and uniformity switches as a short
 * text, and a mark holding the hash of the tables file, all named after one monitor's serial. The
 * constructor turns the serial and the shared folder into a path prefix, and an empty prefix keeps
 * the instance methods away from the disk. A keep writes the tables first and then the mark, so
 * held() can later tell whether the two still belong together. files() takes a snapshot of one
 * preset's files and restoreFiles() puts it back. Trouble is reported by returning false, and a
 * CalException is caught here.
 */
#include "MonitorRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <memory>

#include "CalException.h"
#include "CalibrationFile.h"
#include "FileSave/FileSave.h"
#include "FileSave/SaveFile.h"
#include "Logger.h"

namespace ColorCalibration {

namespace {

// Guards g_folder, which setFolder and folder may touch from different threads; the string is
// copied while the lock is held.
QMutex g_folderMutex;
QString g_folder;

Logger* log()
{
    return Logger::getInstance();
}

// Callers test this before they build a path, so no file is named after another preset number.
bool knownPreset(int preset)
{
    return preset == ColorCalibrator::PRESET_CAL1 || preset == ColorCalibrator::PRESET_CAL2
        || preset == ColorCalibrator::PRESET_CAL3;
}

// A regular file of at most `limit` bytes; a link, a folder or a larger file is no record.
bool fitsRecord(const QString& path, qint64 limit)
{
    const QFileInfo info(path);
    // A missing file is the normal case before the first keep, so it returns false without a log
    // line.
    if (!info.exists())
        return false;
    if (info.isSymLink() || !info.isFile() || info.size() > limit) {
        log()->error(QLatin1String(CC_LOCATION),
            QStringLiteral("The monitor record '%1' is ignored: not a file of its size.").arg(path));
        return false;
    }
    return true;
}

} // namespace

void MonitorRecord::setFolder(const QString& folder)
{
    QMutexLocker lock(&g_folderMutex);
    g_folder = folder;
}

QString MonitorRecord::folder()
{
    QMutexLocker lock(&g_folderMutex);
    return g_folder;
}

MonitorRecord::MonitorRecord(const QString& serial)
    : _serial(serial.trimmed())
{
    // The serial names the files: letters, digits and a few marks only.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]{0,31}$"));
    // The folder is read once here, so a later setFolder affects new objects and not this one.
    // Both early returns leave _folder empty, which is what isUsable() tests.
    const QString root = folder();
    if (root.isEmpty())
        return;
    // The pattern takes 1 to 32 characters and no dot or slash, so a serial such as "../x" cannot
    // name a path outside the folder.
    if (!safe.match(_serial).hasMatch()) {
        log()->error(QLatin1String(CC_LOCATION),
            QStringLiteral("The monitor's serial '%1' cannot name its record; nothing is kept.").arg(_serial.left(40)));
        return;
    }
    // Both "/data" and "/data/" become "/data/", so the path methods can append a file name
    // directly.
    _folder = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
}

// Serial AB12 and preset 5 give AB12-preset5.xml. The second arg call also scans the inserted
// serial for markers, but the constructor's pattern admits no percent sign.
QString MonitorRecord::tablesPath(int preset) const
{
    return _folder + QStringLiteral("%1-preset%2.xml").arg(_serial).arg(preset);
}

QString MonitorRecord::heldPath(int preset) const
{
    return _folder + QStringLiteral("%1-preset%2-held.txt").arg(_serial).arg(preset);
}

// The word and space, 64 hex digits and the newline make 72 bytes, which fits kMaxHeldSize. If
// this text changes, marks already on disk stop matching in held().
QByteArray MonitorRecord::heldText(const QByteArray& tables)
{
    return "tables " + QCryptographicHash::hash(tables, QCryptographicHash::Sha256).toHex() + '\n';
}

QString MonitorRecord::switchesPath() const
{
    return _folder + _serial + QStringLiteral("-switches.txt");
}

bool MonitorRecord::makeFolder() const
{
    if (filesave::makePrivateFolders(QFile::encodeName(_folder).toStdString()))
        return true;
    log()->error(
        QLatin1String(CC_LOCATION), QStringLiteral("The monitor record folder '%1' cannot be made.").arg(_folder));
    return false;
}

bool MonitorRecord::tables(int preset, CalibrationState& into) const
{
    if (!isUsable() || !knownPreset(preset))
        return false;
    const QString path = tablesPath(preset);
    if (!fitsRecord(path, kMaxTablesSize))
        return false;
    // An exception and a plain false from read() both end at the log line below, so the caller
    // sees one kind of failure.
    try {
        // A file of another monitor, or of no monitor, is refused by its header.
        std::unique_ptr<CalibrationReader> reader(CalibrationReader::factory(path, _serial));
        if (reader->read(&into))
            return true;
    } catch (const CalException& e) {
        log()->error(QLatin1String(CC_LOCATION), e.message());
    }
    log()->error(
        QLatin1String(CC_LOCATION), QStringLiteral("The monitor record '%1' is ignored: it cannot be read.").arg(path));
    return false;
}

bool MonitorRecord::keepTables(int preset, CalibrationState& from) const
{
    if (!isUsable() || !knownPreset(preset) || !makeFolder())
        return false;
    // The writer works on the caller's state, so these two fields are swapped for the record's own
    // values and put back below, also after a CalException.
    const QString identifier = from.displayIdentifier;
    const QString profile = from.profilePath;
    from.displayIdentifier = _serial;
    // The file names what it keeps in place of a profile.
    from.profilePath = QFileInfo(tablesPath(preset)).completeBaseName();
    bool kept = false;
    try {
        std::unique_ptr<CalibrationWriter> writer(CalibrationWriter::factory(&from, CAL_VAL_SCHEMA_10));
        writer->setOwnerOnly(true);
        kept = writer->write(tablesPath(preset));
    } catch (const CalException& e) {
        log()->error(QLatin1String(CC_LOCATION), e.message());
    }
    from.displayIdentifier = identifier;
    from.profilePath = profile;
    // After a failed write an older mark must not vouch for the tables, so it is removed and
    // held() answers false.
    if (!kept) {
        forgetHeld(preset);
        return false;
    }
    return markHeld(preset);
}

bool MonitorRecord::markHeld(int preset) const
{
    if (!isUsable() || !knownPreset(preset))
        return false;
    // The file is read back and its bytes on disk are hashed, not the state in memory, because
    // held() compares against the same bytes later.
    const Files now = files(preset);
    const QByteArray mark = heldText(now.tables);
    if (now.hasTables
        && filesave::saveWhole(QFile::encodeName(heldPath(preset)).toStdString(), mark.constData(),
            size_t(mark.size()), 0600))
        return true;
    log()->error(
        QLatin1String(CC_LOCATION), QStringLiteral("The monitor record '%1' cannot be saved.").arg(heldPath(preset)));
    forgetHeld(preset);
    return false;
}

bool MonitorRecord::held(int preset) const
{
    if (!isUsable() || !knownPreset(preset))
        return false;
    // One changed byte in the tables file gives another hash and so false; a missing mark or an
    // oversized file gives false too.
    const Files now = files(preset);
    return now.hasTables && now.hasHeld && now.held == heldText(now.tables);
}

bool MonitorRecord::forgetHeld(int preset) const
{
    // Nothing can be marked for such a record, so this counts as success, as does a mark that is
    // already gone.
    if (!isUsable() || !knownPreset(preset))
        return true;
    const QString path = heldPath(preset);
    if (!QFileInfo::exists(path) || QFile::remove(path))
        return true;
    log()->error(QLatin1String(CC_LOCATION), QStringLiteral("The monitor record '%1' cannot be removed.").arg(path));
    return false;
}

// Tries the six texts switchesText can make, so an extra space or a missing last newline is
// refused. The outputs are set only on a match.
bool MonitorRecord::parseSwitches(const QByteArray& text, int& preset, bool& uniformity)
{
    // Exactly one of the texts a keep writes, byte for byte.
    for (int p : { ColorCalibrator::PRESET_CAL1, ColorCalibrator::PRESET_CAL2, ColorCalibrator::PRESET_CAL3 })
        for (bool u : { false, true })
            if (text == switchesText(p, u)) {
                preset = p;
                uniformity = u;
                return true;
            }
    return false;
}

QByteArray MonitorRecord::switchesText(int preset, bool uniformity)
{
    return QStringLiteral("preset %1\nuniformity %2\n").arg(preset).arg(uniformity ? 1 : 0).toLatin1();
}

bool MonitorRecord::switches(int& preset, bool& uniformity) const
{
    if (!isUsable())
        return false;
    const QString path = switchesPath();
    if (!fitsRecord(path, kMaxSwitchesSize))
        return false;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && parseSwitches(file.read(kMaxSwitchesSize + 1), preset, uniformity))
        return true;
    log()->error(
        QLatin1String(CC_LOCATION), QStringLiteral("The monitor record '%1' is ignored: it cannot be read.").arg(path));
    return false;
}

bool MonitorRecord::keepSwitches(int preset, bool uniformity) const
{
    if (!isUsable() || !knownPreset(preset) || !makeFolder())
        return false;
    filesave::SaveFile file(switchesPath());
    const QByteArray text = switchesText(preset, uniformity);
    // The steps stop at the first failure: permissions are narrowed before the text goes in, and
    // commit is reached only when all of its bytes were written.
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(text) == text.size() && file.commit())
        return true;
    log()->error(
        QLatin1String(CC_LOCATION), QStringLiteral("The monitor record '%1' cannot be saved.").arg(switchesPath()));
    return false;
}

MonitorRecord::Files MonitorRecord::files(int preset) const
{
    Files out;
    if (!isUsable() || !knownPreset(preset))
        return out;
    auto read = [](const QString& path, qint64 limit, QByteArray& into) {
        if (!fitsRecord(path, limit))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Asking for one byte more than the limit exposes a file that grew after fitsRecord looked
        // at it: 65 bytes against a limit of 64 give false. The bytes may be filled even then, so
        // callers must go by the flag.
        into = file.read(limit + 1);
        return into.size() <= limit;
    };
    out.hasTables = read(tablesPath(preset), kMaxTablesSize, out.tables);
    out.hasSwitches = read(switchesPath(), kMaxSwitchesSize, out.switches);
    out.hasHeld = read(heldPath(preset), kMaxHeldSize, out.held);
    return out;
}

bool MonitorRecord::restoreFiles(int preset, const Files& files, bool withHeld) const
{
    // Nothing is kept without a folder or for another preset: nothing to put back.
    if (!isUsable() || !knownPreset(preset))
        return true;
    // A file absent from the snapshot must end up absent; one that was there is written back with
    // access for its owner only.
    auto restore = [](const QString& path, bool had, const QByteArray& bytes) {
        if (!had)
            return !QFileInfo::exists(path) || QFile::remove(path);
        return filesave::saveWhole(
            QFile::encodeName(path).toStdString(), bytes.constData(), size_t(bytes.size()), 0600);
    };
    if ((files.hasTables || files.hasSwitches) && !makeFolder())
        return false;
    // The mark goes first and comes back last: it never names tables it does not stand beside.
    const bool unmarked = forgetHeld(preset);
    // Results are kept in variables instead of being chained, so one failed step does not stop the
    // others from being put back.
    const bool tables = restore(tablesPath(preset), files.hasTables, files.tables);
    const bool switches = restore(switchesPath(), files.hasSwitches, files.switches);
    // With no mark to write this counts as done, since forgetHeld has already dealt with the
    // current one.
    const bool mark = !withHeld || !files.hasHeld || restore(heldPath(preset), true, files.held);
    if (!unmarked || !tables || !switches || !mark)
        log()->error(QLatin1String(CC_LOCATION),
            QStringLiteral("The monitor record of '%1' could not be put back as it was.").arg(_serial));
    return unmarked && tables && switches && mark;
}

} // namespace ColorCalibration
