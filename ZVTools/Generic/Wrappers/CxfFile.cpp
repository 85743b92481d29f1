/*
 * Reads colours, measurement conditions and the calibration standard from a CxF3 file by way of
 * the engine's stream calls. The order is open(), parse(), then the queries, then close(): open()
 * makes the engine stream, parse() feeds it the file's bytes, and the queries look groups up in it
 * by name. The bytes come either from m_file, read only at parse(), or from m_read, filled at
 * open() from a file the caller already holds; m_hasRead tells which. Most failures are logged and
 * returned as false, and m_refusal keeps the reason when a file is turned down by the bounded
 * reader or for its size.
 */
#include "CxfFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QObject>

#include <vector>

#include "Customization.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "CxfWrapperSupport.h"
#include "FileSave/PlainFileQt.h"
#include "IlluminationConditionNames.h"
#include "KaleonSDKWrapper.h"
#include "OverrideCursor.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PromptService.h"
#include "ZevrinStandard/ZVCalTransform.h"

using namespace wrappers;

namespace {

QString spaceName(ZVColorSpace space)
{
    return KaleonSDKWrapper::instance()->colorSpaceName(space);
}

// An engine string of the group from its wide text.
StringHandle groupString(const QString& group)
{
    const std::wstring wide = group.toStdWString();
    return StringHandle(ZVUniStringCreateFromWide(wide.c_str()));
}

// A name the engine gives no wide text for becomes an empty string. The characters are copied, so
// the result does not depend on the name afterwards; the name itself is not released here.
QString fromWide(ZVUniStringRef name)
{
    const wchar_t* wide = ZVUniStringToWide(name);
    return wide ? QString::fromWCharArray(wide) : QString();
}

void showCritical(const QString& text)
{
    PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
        Customization::getInstance()->applicationName(), text, QMessageBox::Ok, QMessageBox::NoButton);
}

} // namespace

CxfFile::CxfFile() = default;

// Closes a stream that close() was not called for. The status is dropped, as a destructor has no
// way to return it.
CxfFile::~CxfFile()
{
    if (m_stream) {
        KLStatus ignored = KL_SUCCESS;
        ZVCxf3CloseStream(m_stream, &ignored);
    }
}

// Pairs this class's filter numbers (keys) with the engine's filter types (values), filled on
// first use. getDeviceFilterType() searches it backwards, from value to key, so the values must
// stay unique.
const QMap<int, int>& CxfFile::filterTypeMap()
{
    if (m_filterTypeMap.isEmpty()) {
        m_filterTypeMap.insert(0, 1);
        m_filterTypeMap.insert(1, 2);
    }
    return m_filterTypeMap;
}

// Opens the file and makes the stream, but leaves the content unread until parse(). The refusal is
// cleared first so that a reason from an earlier file is not taken for this one's.
bool CxfFile::open(const QString& path)
{
    m_path = path;
    m_refusal.clear();
    // Only a plain file the engine's document limit admits is read whole later, from this open.
    filesave::PlainRead opened = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(m_file, path, QIODevice::ReadOnly, opened)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CxF3 file open failed.\nfile: %1").arg(path));
        return false;
    }
    return openedOn(path);
}

bool CxfFile::open(QFile& file, const QString& path)
{
    // A QFile can be open without a system handle, as one on a Qt resource is. In that case, or
    // when it is not open at all, the path is opened instead.
    if (!file.isOpen() || file.handle() < 0)
        return open(path);
    m_path = path;
    m_refusal.clear();
    // The content will come from the caller's file, so a file left from an earlier open() by path
    // is let go.
    if (m_file.isOpen())
        m_file.close();
    // Read once, through the caller's open: the bytes the page's copy is made of are the ones parsed.
    m_read.clear();
    m_hasRead = false;
    // The caller's file is read here but not closed; that stays with the caller. A line is logged
    // only when the reader left no refusal text.
    if (!CxfIO::readBoundedFile(file, path, m_read, &m_refusal)) {
        if (m_refusal.isEmpty())
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CxF3 file open failed.\nfile: %1").arg(path));
        return false;
    }
    // A separate flag is needed because an empty file also leaves m_read empty, and parse() must
    // not take that for "not read yet".
    m_hasRead = true;
    return openStream(path);
}

// Finishes open() by path. Bytes kept from an earlier open() are dropped first, or parse() would
// prefer them to the new file.
bool CxfFile::openedOn(const QString& path)
{
    m_read.clear();
    m_hasRead = false;
    // Turns an oversized file down before a stream is made. A file of exactly kMaxFileBytes
    // passes; parse() applies the bound again when it reads.
    if (m_file.size() > CxfIO::kMaxFileBytes) {
        m_file.close();
        m_refusal = CxfIO::sizeRefusal(path);
        mainLog()->error(VELQUOR_LOCATION, m_refusal);
        return false;
    }
    return openStream(path);
}

// Keeps at most one engine stream per object: an old one is closed, and its parsed state dropped,
// before the new one is made. After a failure m_stream is null, so isOpen() says no.
bool CxfFile::openStream(const QString& path)
{
    if (m_stream) {
        KLStatus ignored = KL_SUCCESS;
        ZVCxf3CloseStream(m_stream, &ignored);
        m_stream = nullptr;
        m_parsed = false;
    }
    KLStatus status = KL_FAILURE;
    m_stream = ZVCxf3OpenStream(&status);
    if (status != KL_SUCCESS) {
        // The engine may report failure and still hand back a stream; it is closed so that it does
        // not leak.
        if (m_stream) {
            KLStatus ignored = KL_SUCCESS;
            ZVCxf3CloseStream(m_stream, &ignored);
        }
        m_stream = nullptr;
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("CxF3 stream open failed.\nfile: %1\nerror:%2").arg(path).arg(status));
        return false;
    }
    return true;
}

// Feeds the content to the stream. Either source serves for one call only, since the kept bytes
// are moved out and the file is closed after reading, so parsing again needs a new open().
bool CxfFile::parse()
{
    if (!isOpen())
        return false;
    // The bytes read at open(), or the file opened there, read now within the bound: it may have
    // grown since.
    QByteArray bytes;
    if (m_hasRead) {
        // Swapping takes the bytes without copying them and leaves m_read empty, so the memory is
        // freed when this method returns.
        bytes.swap(m_read);
        m_hasRead = false;
    } else {
        const bool read = CxfIO::readBoundedFile(m_file, m_path, bytes, &m_refusal);
        m_file.close();
        if (!read) {
            if (m_refusal.isEmpty())
                mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CxF3 file open failed.\nfile: %1").arg(m_path));
            return false;
        }
    }
    KLStatus status = KL_FAILURE;
    // The call gets no length; the end of the text is marked by the zero byte that QByteArray
    // keeps after its data.
    if (!ZVCxf3ReadStream(m_stream, bytes.constData(), &status)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("CxF3 parse failed.\nfile: %1\nerror: %2").arg(m_path).arg(status));
        return false;
    }
    m_parsed = true;
    return true;
}

// Returns false both when no stream was open and when the engine reports an error on closing. Even
// on an error the stream pointer is dropped, so it is never closed twice.
bool CxfFile::close()
{
    m_read.clear();
    m_hasRead = false;
    if (!m_stream) {
        m_parsed = false;
        return false;
    }
    KLStatus status = KL_FAILURE;
    ZVCxf3CloseStream(m_stream, &status);
    m_stream = nullptr;
    m_parsed = false;
    if (m_file.isOpen())
        m_file.close();
    return status == KL_SUCCESS;
}

// Not a silent query: each call without a stream writes an error to the log. A stream alone is
// enough for true, whether or not anything was parsed.
bool CxfFile::isOpen()
{
    if (m_stream)
        return true;
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CxF3 file must be opened first.\nfile: %1").arg(m_path));
    return false;
}

// Appends the group names in the engine's order and does not clear out first, so a caller wanting
// only this file's names passes an empty list.
bool CxfFile::getObjectTypes(QStringList& out)
{
    ZVUniStringRef* names = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    if (!ZVCxf3GetKaleonColorGroupNames(m_stream, &names, &count, &status)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CxF3 error getting object types.\nfile: %1\nerror: %2").arg(m_path).arg(status));
        return false;
    }
    for (unsigned long i = 0; i < count; ++i)
        out.append(fromWide(names[i]));
    return true;
}

// Appends the groups that hold at least one of the wanted colour spaces. On failure out is left as
// it was.
bool CxfFile::getColorGroups(const QVector<ZVColorSpace>& wanted, QStringList& out)
{
    QStringList groups;
    if (!getObjectTypes(groups))
        return false;
    QStringList found;
    for (const QString& group : groups) {
        StringHandle name(groupString(group));
        ZVColorSpace* spaces = nullptr;
        unsigned long count = 0;
        KLStatus status = KL_FAILURE;
        ZVCxf3GetColorSpacesForGroupID(m_stream, name.get(), &spaces, &count, &status);
        // A group whose spaces cannot be read is passed over; the others can still make the call
        // succeed.
        if (status != KL_SUCCESS)
            continue;
        for (ZVColorSpace space : wanted) {
            if (CxfWrapper::containsColorSpace(spaces, count, space)) {
                found.append(group);
                mainLog()->info(
                    QStringLiteral("CxF3: found colorspace '%1' in ObjectType '%2'.").arg(spaceName(space), group));
                // Stops at the first match so that a group is listed once. With Lab and Spectral
                // wanted, in that order, a group holding both is added once and logged under Lab.
                break;
            }
        }
    }
    out.append(found);
    // Judged by this call's own list, because out may already have had entries from the caller.
    if (found.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CxF3: No L*a*b* or Spectral colors found.\n"));
        return false;
    }
    return true;
}

// Fetches a group's colours and checks that they are in the given space, judging by the first
// colour alone. colors and count are to be used only after true: a wrong space returns false with
// both already set.
bool CxfFile::getColorObjects(const QString& group, ZVColorSpace space, ZVColorRef*& colors, unsigned long& count)
{
    StringHandle name(groupString(group));
    KLStatus status = KL_FAILURE;
    colors = nullptr;
    count = 0;
    ZVCxf3GetColors(m_stream, name.get(), &colors, &count, &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error reading colors.\nObjectType: %1\nError: %2").arg(group).arg(status));
        return false;
    }
    // A group without colours has no first colour to look at.
    if (!colors || count == 0) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No colors in ObjectType %1.").arg(group));
        return false;
    }
    const ZVColorSpace first = ZVColorGetColorSpace(colors[0], &status);
    if (status != KL_SUCCESS || first != space) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error getting colorspace '%1'.\nObjectType: %2\nError: %3")
                .arg(spaceName(space), group)
                .arg(status));
        return false;
    }
    return true;
}

bool CxfFile::getTargetColors(const QString& group, ZVColorSpace space, QList<ZVCT::Patch>& patches)
{
    // Besides RGB and CMYK, the space values 13 to 16 are accepted, both ends included.
    const bool supported = space == kZVColorSpaceRGB || space == kZVColorSpaceCMYK || (space >= 13 && space <= 16);
    if (!supported) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Unsupported colorspace '%1'.\nObjectType: %2").arg(spaceName(space), group));
        return false;
    }
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    if (!getColorObjects(group, space, colors, count)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CxfFile::getTargetColors(): getColorObjects() failed."));
        return false;
    }
    // The caller's list is emptied only once the colours have been fetched, so an unsupported
    // space or a failed read leaves it untouched. vec works on that same list, which is how the
    // targets reach the caller.
    patches.clear();
    ZVCT::PatchVec vec(patches);
    if (!vec.zvAddTargets(colors, count)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CxfFile::getTargetColors(): zvAddTargets() failed."));
        return false;
    }
    return true;
}

// Adds a group's Lab or spectral measurements to patches. An empty list gets new patches; a filled
// one gets the values set on its existing patches, which needs equal counts. A mode of -1 means
// that the illumination mode is worked out from the file.
bool CxfFile::getMeasuredColors(const QString& group, QList<ZVCT::Patch>& patches, int mode)
{
    const int onEntry = patches.size();
    StringHandle name(groupString(group));
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    ZVCxf3GetColors(m_stream, name.get(), &colors, &count, &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error reading colors from CxF3 file.\nObjectType: %1\nError: %2").arg(group).arg(status));
        return false;
    }
    if (!colors || count == 0) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No colors in ObjectType %1.").arg(group));
        return false;
    }
    const ZVColorSpace space = ZVColorGetColorSpace(colors[0], &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error getting colorspace '%1'.\nObjectType: %2\nError: %3")
                .arg(spaceName(space), group)
                .arg(status));
        return false;
    }
    if (space != kZVColorSpaceLab && space != kZVColorSpaceSpectral) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Unsupported colorspace '%1'.\nObjectType: %2").arg(spaceName(space), group));
        return false;
    }
    QString id;
    // The id is fetched even when the caller names a mode, so a group whose id cannot be read is
    // refused either way.
    if (!getMeasurementID(group, id)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CxfFile::getMeasuredColors(): getMeasurementID failed."));
        return false;
    }
    if (mode == -1) {
        int illumination = -1, filter = -1;
        // Failing to read either condition does not end the import; the value just counts as
        // unknown.
        if (!getDeviceIllumination(id, illumination))
            illumination = -1;
        if (!getDeviceFilterType(id, filter))
            filter = -1;
        // Filter 0 outweighs illumination 1. Illumination 1 with filter 0 gives M0, illumination 1
        // with filter 1 gives M1, and anything else, including both unknown, gives M2.
        if (illumination == 0 || filter == 0)
            mode = eIlluminationM0;
        else if (illumination == 1)
            mode = eIlluminationM1;
        else
            mode = eIlluminationM2;
    }
    ZVCT::PatchVec vec(patches);
    if (onEntry == 0) {
        if (!vec.zvAddMeasurements(eIlluminationMode(mode), colors, count)) {
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("CxfFile::getMeasuredColors(): zvAddMeasurements failed."));
            return false;
        }
    } else if (static_cast<unsigned long>(onEntry) == count) {
        if (!vec.zvSetMeasurements(eIlluminationMode(mode), colors, count)) {
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("CxfFile::getMeasuredColors(): zvSetMeasurements failed."));
            return false;
        }
    } else {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Cannot import measurements from ObjectType (%1).\nThe number of  measurements (%2) does "
                           "not equal the current number of patches (%3).\n")
                .arg(group)
                .arg(count)
                .arg(onEntry));
        return false;
    }
    return true;
}

bool CxfFile::getMeasurementID(const QString& group, QString& id)
{
    StringHandle name(groupString(group));
    ZVUniStringRef found = nullptr;
    KLStatus status = KL_FAILURE;
    ZVCxf3GetMeasurementID(m_stream, name.get(), &found, &status);
    // owned takes the returned string before the status is looked at, so the failing path is
    // covered too. The text is copied into id while owned is still alive.
    StringHandle owned(found);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CxfFile::getMeasurementID(): ZVCxf3GetMeasurementID() failed. objectType=%1, Error=%2.")
                .arg(group)
                .arg(status));
        return false;
    }
    id = fromWide(found);
    return true;
}

bool CxfFile::getDeviceIllumination(const QString& id, int& mode)
{
    StringHandle name(groupString(id));
    int code = -1;
    KLStatus status = KL_FAILURE;
    if (!ZVCxf3GetMeasurementIllumination(m_stream, name.get(), &code, &status)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CxfFile::getDeviceIllumination(): ZVCxf3GetMeasurementIllumination() failed. ID=%1, "
                           "Error=%2.")
                .arg(id)
                .arg(status));
        return false;
    }
    // True means only that the engine answered: a code the map does not know gives mode -1, which
    // getMeasuredColors() treats as unknown.
    mode = IlluminationConditionNames::getInstance().illuminationCodeMap().value(code, -1);
    return true;
}

bool CxfFile::getDeviceFilterType(const QString& id, int& filter)
{
    StringHandle name(groupString(id));
    int type = -1;
    KLStatus status = KL_FAILURE;
    if (!ZVCxf3GetMeasurementFilterType(m_stream, name.get(), &type, &status)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CxfFile::getDeviceFilterType(): ZVCxf3GetMeasurementFilterType() failed. ID=%1, Error=%2.")
                .arg(id)
                .arg(status));
        return false;
    }
    // Looks the engine's type up by value: type 1 gives filter 0, type 2 gives filter 1, and a
    // type not in the map gives -1 with a true return.
    filter = filterTypeMap().key(type, -1);
    return true;
}

// Logs nothing on failure; an empty string tells the caller that this group names no standard.
QString CxfFile::getCalibrationStandard(const QString& group)
{
    StringHandle name(groupString(group));
    ZVUniStringRef text = nullptr;
    KLStatus status = KL_FAILURE;
    ZVCxf3GetCalibrationStandard(m_stream, name.get(), &text, &status);
    StringHandle owned(text);
    return status == KL_SUCCESS ? errorTextOf(text) : QString();
}

// Takes the standard from the first group whose text is recognised, and asks the user only when
// none is. If the user gives no answer it returns false, with standard left at unknown.
bool CxfFile::findCalibrationStandard(const QString& prompt, eDeviceCalibrationStandard& standard)
{
    standard = eCalibrationStandardUnknown;
    QStringList groups;
    if (getObjectTypes(groups)) {
        for (const QString& group : groups) {
            const int found = CxfWrapper::calibrationStandardFromName(getCalibrationStandard(group));
            // Zero stands for a text that names no known standard, so the search goes on to the
            // next group.
            if (found != 0) {
                standard = eDeviceCalibrationStandard(found);
                return true;
            }
        }
    }
    // Nothing in the file says: the user declares it.
    int target = 0, source = 0;
    if (!CxfWrapper::getInstance()->askDeclaredStandard(prompt, target, source))
        return false;
    // Only the target of the two answers is used here.
    standard = eDeviceCalibrationStandard(target);
    return true;
}

// Rewrites a group's spectral colours in place, in the engine's own colour objects; the caller
// gets back only success or failure. Unlike the queries above, each failure is also shown to the
// user.
bool CxfFile::convertToZVGA(const QString& group, const QString& sourceName)
{
    // Logs and shows the text, then returns false, so that every refusal below can be a single
    // return statement.
    auto fail = [](const QString& text) {
        mainLog()->error(VELQUOR_LOCATION, text);
        showCritical(text);
        return false;
    };
    StringHandle name(groupString(group));
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    ZVCxf3GetColors(m_stream, name.get(), &colors, &count, &status);
    if (status != KL_SUCCESS)
        return fail(QObject::tr("Error reading CxF colors.\nObjectType: %1\nError: %2").arg(group).arg(status));
    // The status says success at this point, so a fixed code is reported in its place.
    if (!colors || count == 0)
        return fail(QObject::tr("Error reading CxF colors.\nObjectType: %1\nError: %2").arg(group).arg(KL_NOT_PRESENT));
    const unsigned long coordinates = ZVColorGetNumberOfCoordinates(colors[0], &status);
    // The second call has its own status, because sharing one would let its success hide a failure
    // to read the coordinate count.
    KLStatus spaceStatus = KL_FAILURE;
    const ZVColorSpace space = ZVColorGetColorSpace(colors[0], &spaceStatus);
    if (status != KL_SUCCESS || spaceStatus != KL_SUCCESS)
        return fail(QObject::tr("Error getting colorspace '%1'.\nObjectType: %2\nError: %3")
                        .arg(spaceName(space), group)
                        .arg(status != KL_SUCCESS ? status : spaceStatus));
    if (space != kZVColorSpaceSpectral)
        return fail(QObject::tr("Cannot convert color data to ZVGA: no reflectance data.\nObjectType: %1").arg(group));
    int code = -1;
    // The names are matched exactly, including case; any other source is refused before a colour
    // is touched.
    if (sourceName == QLatin1String("KVDI"))
        code = 1;
    else if (sourceName == QLatin1String("ZVDI"))
        code = 0;
    else
        return fail(
            QObject::tr("Unsupported transformation from '%1' to ZVGA.\nObjectType: %2").arg(sourceName, group));
    // One buffer, sized by the first colour, serves for all of them. The length check in the loop
    // keeps it from being overrun: if the first colour has 36 coordinates, one with 31 is skipped.
    std::vector<double> buffer(coordinates);
    for (unsigned long i = 0; i < count; ++i) {
        KLStatus read = KL_FAILURE;
        // A colour of another length, or one that cannot be read, stays as it is.
        if (ZVColorGetNumberOfCoordinates(colors[i], &read) != coordinates || read != KL_SUCCESS)
            continue;
        ZVColorGetCoordinatesChecked(colors[i], buffer.data(), coordinates, &read);
        if (read != KL_SUCCESS)
            continue;
        // The buffer is both input and output. A failure here ends the loop with the colours
        // before this one already rewritten, so after false the group may be partly converted.
        if (!ZVCalTransform(buffer.data(), int(coordinates), code, 2, 0, buffer.data()))
            return fail(QObject::tr("Could not convert color[%1] to ZVGA.\nObjectType: %2").arg(i).arg(group));
        KLStatus ignored = KL_SUCCESS;
        ZVColorSetCoordinates(colors[i], buffer.data(), coordinates, &ignored);
    }
    // Skipped colours do not change the result, so true does not promise that every colour was
    // converted.
    return true;
}
