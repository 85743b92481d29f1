/*
 * Keeps the application's settings in one QSettings object, created and checked by the first
 * instance() call. If the settings file cannot be used, the object works on a copy in memory and
 * the file stays as it is. The getters go through the typed readers, so a missing or mistyped
 * value gives a default, while the setters store under the same key. The expanded state of the
 * workflow tree's nodes is kept under keys put together from the current workflow, the step and,
 * for some workflows, the colour space. Every key text is part of the stored format: changing one
 * loses the user's saved value.
 */
#include "VelquorSettings.h"

#include "Customization.h"
#include "Logger.h"
#include "SettingsFile.h"
#include "SettingsValues.h"
#include "WorkflowModel.h"

namespace {

// Created by instance() and deleted only by resetForTests(). There is no lock, so the first call
// must not come from two threads at once.
VelquorSettings* s_instance = nullptr;

const QString kLastDeviceSelectionIndex = QStringLiteral("Last Device Selection Index");
const QString kScannerTargetType = QStringLiteral("Scanner Target Type");

// Each part but one ends in a blank to separate it from the step part. A type without a case gives
// an empty text, so all such workflows share their node keys: types 3 and 4 lead to the same key
// for the same step and colour space.
QString workflowTypePart(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("Display ");
    case 2:
        return QStringLiteral("Projector ");
    case 6:
        return QStringLiteral("Pro ");
    case 7:
        return QStringLiteral("Optimization ");
    case 8:
        return QStringLiteral("OBC ");
    case 9:
        return QStringLiteral("Linearization ");
    case 10:
        return QStringLiteral("Display QA ");
    case 11:
        return QStringLiteral("Display Uniformity ");
    case 12:
        // Without the blank: the keys already stored are spelt this way.
        return QStringLiteral("Projector QA");
    case 13:
        return QStringLiteral("Printer QA ");
    case 14:
        return QStringLiteral("HoleyChecker ");
    case 15:
        return QStringLiteral("DA ");
    case 20:
        return QStringLiteral("DeviceLink ");
    case 25:
        return QStringLiteral("Lighting ");
    case 26:
        return QStringLiteral("PatchSetEditor ");
    default:
        return QString();
    }
}

// Steps with the same text share one stored state within a workflow: expanding the node of step 4
// also marks steps 14, 20 and 25 as expanded. The lower-case words belong to the stored keys and
// must stay so. Steps without a case give an empty text and share a key as well.
QString stepPart(int step)
{
    switch (step) {
    case 4:
    case 14:
    case 20:
    case 25:
        return QStringLiteral("ICC Profile ");
    case 6:
    case 18:
    case 58:
        return QStringLiteral("Patchsets ");
    case 7:
        return QStringLiteral("Testcharts ");
    case 8:
    case 19:
    case 24:
        return QStringLiteral("Measurements ");
    case 9:
        return QStringLiteral("reference ");
    case 10:
        return QStringLiteral("results ");
    case 11:
        return QStringLiteral("data ");
    case 12:
        return QStringLiteral("Lighting Settings ");
    case 13:
    case 17:
    case 22:
        return QStringLiteral("Profile Settings ");
    case 15:
        return QStringLiteral("report ");
    case 16:
    case 21:
        return QStringLiteral("Settings ");
    case 30:
        return QStringLiteral("Uniformity Measurements ");
    case 39:
    case 40:
        return QStringLiteral("Workflow ");
    case 42:
        return QStringLiteral("DeviceLink Profile ");
    case 43:
        return QStringLiteral("DeviceLink Profile Settings ");
    case 46:
        return QStringLiteral("DisplayLink ");
    case 47:
        return QStringLiteral("RgbPrinterLink ");
    case 48:
        return QStringLiteral("CmykPrinterLink ");
    case 49:
        return QStringLiteral("5ColorPrinterLink ");
    case 50:
        return QStringLiteral("6ColorPrinterLink ");
    case 51:
        return QStringLiteral("7ColorPrinterLink ");
    case 52:
        return QStringLiteral("8ColorPrinterLink ");
    default:
        return QString();
    }
}

// The workflows whose nodes look the same whatever the chart's colour space.
bool nodesIgnoreColorSpace(int type)
{
    // Of the types named in workflowTypePart(), 6, 7, 8, 11 and 26 are not listed here, so they
    // keep a separate state for each colour space, as does any unknown type.
    switch (type) {
    case 1:
    case 2:
    case 9:
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
    case 20:
    case 25:
        return true;
    default:
        return false;
    }
}

// The numbers match the values of TestChartColorSpace, so -1 for no choice gives an empty text.
// There is no trailing blank because nodeKey() puts one before "node".
QString colorSpacePart(int colorSpace)
{
    switch (colorSpace) {
    case 0:
        return QStringLiteral("RGB");
    case 1:
        return QStringLiteral("CMYK");
    case 2:
        return QStringLiteral("5COLOR");
    case 3:
        return QStringLiteral("6COLOR");
    case 4:
        return QStringLiteral("7COLOR");
    case 5:
        return QStringLiteral("8COLOR");
    default:
        return QString();
    }
}

// Type 6, step 7 and colour space 1 give "Pro Testcharts CMYK node". Type 1 with step 4 skips the
// colour space and gives "Display ICC Profile  node" with two blanks, one from the step part and
// one from the ending. Trimming the key would miss the states already stored.
QString nodeKey(int step)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString key = workflowTypePart(type) + stepPart(step);
    if (!nodesIgnoreColorSpace(type))
        key += colorSpacePart(WorkflowModel::getCurrentColorSpace());
    return key + QStringLiteral(" node");
}

} // namespace

// The first call finds out where the settings live, checks that file and picks one of two stores;
// later calls return the same object. The check has to come before the real store is opened,
// because that store may rewrite the file.
VelquorSettings* VelquorSettings::instance()
{
    if (s_instance)
        return s_instance;
    const Customization* edition = Customization::getInstance();
    // A temporary store serves only to learn the path Qt picks for these names. It sets no value,
    // so it writes nothing, and it is gone before the file is checked.
    const QString path = QSettings(edition->organizationName(), edition->applicationName()).fileName();
    const QString problem = settingsFileProblem(path);
    const bool keptInMemory = !problem.isEmpty();
    if (keptInMemory) {
        logSettingsError(VELQUOR_LOCATION,
            QStringLiteral("%1 is left untouched because %2; this run keeps its settings in memory only.")
                .arg(path, problem));
        s_instance = new VelquorSettings(memorySettingsPath(path));
        // Copied before writeSetupDefaults() runs, so the defaults fill only those keys that could
        // not be read from the file.
        copyReadableSettings(path, *s_instance);
    } else {
        s_instance = new VelquorSettings;
    }
    s_instance->writeSetupDefaults(keptInMemory);
    return s_instance;
}

// Deleting the store makes QSettings write its pending changes first. Pointers obtained from
// instance() are invalid afterwards, and the next instance() call checks the file again. Without
// an instance the delete does nothing.
void VelquorSettings::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

VelquorSettings::VelquorSettings()
    : QSettings(Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName())
{
}

// The format is given explicitly because this store is opened by path; the path comes from
// memorySettingsPath(), where no file can be created.
VelquorSettings::VelquorSettings(const QString& memoryPath)
    : QSettings(memoryPath, QSettings::IniFormat)
{
}

void VelquorSettings::writeSetupDefaults(bool keptInMemory)
{
    if (!contains(kLastDeviceSelectionIndex))
        setValue(kLastDeviceSelectionIndex, 0);
    if (!contains(kScannerTargetType))
        setValue(kScannerTargetType, -1);
    // A write-back of the memory store is bound to fail and would log a second error after the one
    // from instance(). For a real file it makes the defaults permanent and reports at once when
    // the file cannot be written.
    if (!keptInMemory)
        writeBackAndReport(*this);
}

// A text saved by a setter comes back whole even with commas, since Qt quotes it in an INI file.
// An unquoted comma typed in by hand makes it a list, which is reported and replaced by
// defaultValue.
QString VelquorSettings::text(const QString& key, const QString& defaultValue) const
{
    return readStringSetting(*this, key, defaultValue);
}

int VelquorSettings::lastDeviceSelectionIndex() const
{
    return readIntSetting(*this, kLastDeviceSelectionIndex, 0);
}

// Like the other setters this only changes the store's value: a getter sees it at once, while
// QSettings writes it to disk later by itself or when the object is deleted.
void VelquorSettings::setLastDeviceSelectionIndex(int index)
{
    setValue(kLastDeviceSelectionIndex, index);
}

QString VelquorSettings::lastDeviceSelection() const
{
    return text(QStringLiteral("Last Device Selection"));
}

void VelquorSettings::setLastDeviceSelection(const QString& name)
{
    setValue(QStringLiteral("Last Device Selection"), name);
}

QString VelquorSettings::updateServer() const
{
    return text(QStringLiteral("UpdateServer"));
}

// The fallback -1 equals the value written by writeSetupDefaults(); keep the two the same, or a
// mistyped entry would read differently from a fresh one.
int VelquorSettings::scannerTargetType() const
{
    return readIntSetting(*this, kScannerTargetType, -1);
}

void VelquorSettings::setScannerTargetType(int type)
{
    setValue(kScannerTargetType, type);
}

// The caller's defaultPath is never stored, so until a path is set each call may pass a different
// one. A stored empty path counts as set and is returned empty.
QString VelquorSettings::scannerTargetPath(const QString& defaultPath) const
{
    return text(QStringLiteral("Scanner Target Path"), defaultPath);
}

void VelquorSettings::setScannerTargetPath(const QString& path)
{
    setValue(QStringLiteral("Scanner Target Path"), path);
}

QString VelquorSettings::selectedDensityType() const
{
    return text(QStringLiteral("Selected Density Type"), QStringLiteral("Status T"));
}

void VelquorSettings::setSelectedDensityType(const QString& type)
{
    setValue(QStringLiteral("Selected Density Type"), type);
}

bool VelquorSettings::minusPaper() const
{
    return readBoolSetting(*this, QStringLiteral("Minus Paper"), false);
}

void VelquorSettings::setMinusPaper(bool minus)
{
    setValue(QStringLiteral("Minus Paper"), minus);
}

bool VelquorSettings::includeDensity() const
{
    return readBoolSetting(*this, QStringLiteral("Include Density"), false);
}

void VelquorSettings::setIncludeDensity(bool include)
{
    setValue(QStringLiteral("Include Density"), include);
}

// Reads as switched on until the user stores a choice, unlike the two density options above, which
// start switched off.
bool VelquorSettings::uniformityCalibration() const
{
    return readBoolSetting(*this, QStringLiteral("Uniformity Calibration"), true);
}

void VelquorSettings::setUniformityCalibration(bool calibrate)
{
    setValue(QStringLiteral("Uniformity Calibration"), calibrate);
}

// The menu keys are written without blanks and without the word "Expanded". A menu with no stored
// state counts as open, whereas a workflow node starts closed.
bool VelquorSettings::displayProfilingMenuExpanded() const
{
    return readBoolSetting(*this, QStringLiteral("DisplayProfilingMenu"), true);
}

void VelquorSettings::setDisplayProfilingMenuExpanded(bool expanded)
{
    setValue(QStringLiteral("DisplayProfilingMenu"), expanded);
}

bool VelquorSettings::projectorProfilingMenuExpanded() const
{
    return readBoolSetting(*this, QStringLiteral("ProjectorProfilingMenu"), true);
}

void VelquorSettings::setProjectorProfilingMenuExpanded(bool expanded)
{
    setValue(QStringLiteral("ProjectorProfilingMenu"), expanded);
}

bool VelquorSettings::printerProfilingMenuExpanded() const
{
    return readBoolSetting(*this, QStringLiteral("PrinterProfilingMenu"), true);
}

void VelquorSettings::setPrinterProfilingMenuExpanded(bool expanded)
{
    setValue(QStringLiteral("PrinterProfilingMenu"), expanded);
}

bool VelquorSettings::scannerProfilingMenuExpanded() const
{
    return readBoolSetting(*this, QStringLiteral("ScannerProfilingMenu"), true);
}

void VelquorSettings::setScannerProfilingMenuExpanded(bool expanded)
{
    setValue(QStringLiteral("ScannerProfilingMenu"), expanded);
}

bool VelquorSettings::toolsMenuExpanded() const
{
    return readBoolSetting(*this, QStringLiteral("ToolsMenu"), true);
}

void VelquorSettings::setToolsMenuExpanded(bool expanded)
{
    setValue(QStringLiteral("ToolsMenu"), expanded);
}

// The reference-file getters return the stored path without checking that the file exists, so the
// caller has to deal with one that was moved or deleted.
QString VelquorSettings::mosaix24ReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("Zevrin Mosaix24 Reference File"), defaultPath);
}

QString VelquorSettings::mosaixSGReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("Zevrin MosaixSG Reference File"), defaultPath);
}

QString VelquorSettings::zevrinReflectiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("Zevrin Reflective Reference File"), defaultPath);
}

// Once a path is stored, the getter ignores the defaultPath it is given. The key is spelt out in
// both methods, so a change must be made in both.
void VelquorSettings::setZevrinReflectiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("Zevrin Reflective Reference File"), path);
}

QString VelquorSettings::zevrinTransmissiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("Zevrin Transmissive Reference File"), defaultPath);
}

void VelquorSettings::setZevrinTransmissiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("Zevrin Transmissive Reference File"), path);
}

QString VelquorSettings::kodakReflectiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("Kodak Reflective Reference File"), defaultPath);
}

void VelquorSettings::setKodakReflectiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("Kodak Reflective Reference File"), path);
}

// The 4x5 and 35mm transmissive targets have separate keys, so choosing a file for one size leaves
// the other size's file in place.
QString VelquorSettings::kodak4x5TransmissiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("Kodak 4x5 Transmissive Reference File"), defaultPath);
}

void VelquorSettings::setKodak4x5TransmissiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("Kodak 4x5 Transmissive Reference File"), path);
}

QString VelquorSettings::kodak35mmTransmissiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("Kodak 35mm Transmissive Reference File"), defaultPath);
}

void VelquorSettings::setKodak35mmTransmissiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("Kodak 35mm Transmissive Reference File"), path);
}

QString VelquorSettings::vestrandReflectiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("Vestrand Reflective Reference File"), defaultPath);
}

void VelquorSettings::setVestrandReflectiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("Vestrand Reflective Reference File"), path);
}

QString VelquorSettings::vestrand4x5TransmissiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("Vestrand 4x5 Transmissive Reference File"), defaultPath);
}

void VelquorSettings::setVestrand4x5TransmissiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("Vestrand 4x5 Transmissive Reference File"), path);
}

QString VelquorSettings::vestrand35mmTransmissiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("Vestrand 35mm Transmissive Reference File"), defaultPath);
}

void VelquorSettings::setVestrand35mmTransmissiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("Vestrand 35mm Transmissive Reference File"), path);
}

QString VelquorSettings::laserSoftReflectiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("LaserSoft Reflective Reference File"), defaultPath);
}

void VelquorSettings::setLaserSoftReflectiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("LaserSoft Reflective Reference File"), path);
}

QString VelquorSettings::laserSoft4x5TransmissiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("LaserSoft 4x5 Transmissive Reference File"), defaultPath);
}

void VelquorSettings::setLaserSoft4x5TransmissiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("LaserSoft 4x5 Transmissive Reference File"), path);
}

QString VelquorSettings::laserSoft35mmTransmissiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("LaserSoft 35mm Transmissive Reference File"), defaultPath);
}

void VelquorSettings::setLaserSoft35mmTransmissiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("LaserSoft 35mm Transmissive Reference File"), path);
}

QString VelquorSettings::hctReflectiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("HutchColor HCT Reflective Reference File"), defaultPath);
}

void VelquorSettings::setHctReflectiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("HutchColor HCT Reflective Reference File"), path);
}

QString VelquorSettings::hctTransmissiveReferenceFile(const QString& defaultPath) const
{
    return text(QStringLiteral("HutchColor HCT Transmissive Reference File"), defaultPath);
}

void VelquorSettings::setHctTransmissiveReferenceFile(const QString& path)
{
    setValue(QStringLiteral("HutchColor HCT Transmissive Reference File"), path);
}

QString VelquorSettings::hctTransmissive35mmReferenceFile(const QString& defaultPath) const
{
    // In this key the size follows "Transmissive", while the other 35mm keys put it before.
    // Aligning the spelling would lose the stored path.
    return text(QStringLiteral("HutchColor HCT Transmissive 35mm Reference File"), defaultPath);
}

void VelquorSettings::setHctTransmissive35mmReferenceFile(const QString& path)
{
    setValue(QStringLiteral("HutchColor HCT Transmissive 35mm Reference File"), path);
}

// Reads through instance() and takes the key from the workflow that is current at the time of the
// call, so the same step can give another answer after a workflow change. A node without a stored
// state is closed.
bool VelquorSettings::nodeExpanded(int step)
{
    return readBoolSetting(*instance(), nodeKey(step), false);
}

// Must be called while the node's own workflow and colour space are still current; after a switch
// the state would be stored under the key of the new ones.
void VelquorSettings::setNodeExpanded(int step, bool expanded)
{
    instance()->setValue(nodeKey(step), expanded);
}
