/*
 * Checks how device records are kept under "Devices" in the native settings file and how they come
 * back as record values. Values go in through the manager's setDisplayValue() or
 * updateConnectedDisplays() and are read back through deviceRecord(), while stored() looks at the
 * file itself, so a value that was written can be told from one the lookup holds back. The
 * manager, the settings store and the edition are process-wide singletons, so the fixture resets
 * them around the tests, and a test that changes the file or the edition midway must reset them
 * itself. The last tests cover record equality and the typed group writer without going through
 * the manager.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSettings>

#include "DeviceProfileRecordManager.h"
#include "DeviceProfileRecordWriter.h"
#include "KaleonSDKWrapper.h"
#include "Logger.h"
#include "SettingsTestSupport.h"

using namespace SettingsTesting;

namespace {

// The base edition, which offers the profile reminder; this build's edition does not.
class ReminderEdition : public Customization { };

class DeviceProfileRecordTest : public SettingsTest {
protected:
    void SetUp() override
    {
        // The manager goes before the base class prepares the settings, so the first records()
        // call in a test makes a new one on the new store.
        DeviceProfileRecordManager::resetForTests();
        SettingsTest::SetUp();
    }
    void TearDown() override
    {
        DeviceProfileRecordManager::resetForTests();
        SettingsTest::TearDown();
        // Undoes an edition installed by a test, also when that test stopped early. It comes last,
        // so the base cleanup still runs under the edition that wrote the files.
        Customization::resetForTests();
    }

    static DeviceProfileRecordManager* records() { return DeviceProfileRecordManager::instance(); }

    // What the store holds on disk for a key below "Devices", read by a settings object of its own.
    static QVariant stored(const QString& key)
    {
        // Flushes pending writes first, so that the value comes from the file. A key such as
        // "Displays/Panel/Reminder" is looked up as "Devices/Displays/Panel/Reminder".
        records()->sync();
        QSettings onDisk(nativeSettingsPath(), QSettings::NativeFormat);
        return onDisk.value(QStringLiteral("Devices/") + key);
    }

    static DisplayEntry display(const QString& name)
    {
        // The name is filled in and the other fields keep their defaults; the manager files the
        // record under that name.
        DisplayEntry entry;
        entry.name = name;
        return entry;
    }
};

TEST_F(DeviceProfileRecordTest, MissingRecordAndMissingKeysReadAsDefaults)
{
    const DeviceProfileRecord missing = records()->deviceRecord(0, QStringLiteral("Never Stored"));
    // A kind of -1 marks "no such record". The flags do not default alike: brightness and contrast
    // are true, RGB gains false.
    EXPECT_EQ(missing.deviceKind, -1);
    EXPECT_TRUE(missing.deviceName.isEmpty());
    EXPECT_TRUE(missing.brightness);
    EXPECT_TRUE(missing.contrast);
    EXPECT_FALSE(missing.rgbGains);
    EXPECT_TRUE(missing.calibrationMatrix.isEmpty());
    EXPECT_EQ(missing.reminder, 0);
    EXPECT_EQ(missing.ambientLightPeriod, 0);
    // Equality ignores the three flags, which is why they are checked one by one above.
    EXPECT_EQ(missing, DeviceProfileRecord());
    EXPECT_FALSE(records()->displayNames().contains(QStringLiteral("Never Stored"))) << "reading creates no record";

    // One stored value is enough to make the record exist: the lookup then reports kind 0 and the
    // name, and fills the missing keys with defaults.
    records()->setDisplayValue(kCalibrationMatrixKey, QStringLiteral("Generic Type 4"), QStringLiteral("Panel"));
    DeviceProfileRecord found = records()->deviceRecord(0, QStringLiteral("Panel"));
    EXPECT_EQ(found.deviceKind, 0);
    EXPECT_EQ(found.deviceName, QStringLiteral("Panel"));
    EXPECT_EQ(found.calibrationMatrix, QStringLiteral("Generic Type 4"));
    EXPECT_TRUE(found.brightness);
    EXPECT_TRUE(found.contrast);
    EXPECT_FALSE(found.rgbGains);
    EXPECT_TRUE(found.profileFilename.isEmpty());
    EXPECT_FALSE(found.profileCreatedDate.isValid());

    // Each flag is set to the opposite of its default, so a lookup that missed the stored value
    // would show.
    records()->setDisplayValue(QStringLiteral("Brightness"), false, QStringLiteral("Panel"));
    records()->setDisplayValue(QStringLiteral("Contrast"), false, QStringLiteral("Panel"));
    records()->setDisplayValue(QStringLiteral("RGBGains"), true, QStringLiteral("Panel"));
    found = records()->deviceRecord(0, QStringLiteral("Panel"));
    EXPECT_FALSE(found.brightness);
    EXPECT_FALSE(found.contrast);
    EXPECT_TRUE(found.rgbGains);
    EXPECT_EQ(stored(QStringLiteral("Displays/Panel/CalibrationMatrix")).toString(), QStringLiteral("Generic Type 4"));
}

TEST_F(DeviceProfileRecordTest, EachDeviceKindReadsItsOwnGroup)
{
    records()->setDisplayValue(kCalibrationMatrixKey, QStringLiteral("CCFL"), QStringLiteral("Shared Name"));
    {
        // Nothing in the program writes printer records; the store may still hold some.
        QSettings store(nativeSettingsPath(), QSettings::NativeFormat);
        store.setValue(QStringLiteral("Devices/Printers/Proofer/CalibrationMatrix"), QStringLiteral("none"));
        store.sync();
    }
    // The printer record was written past the program's own store object, so that object is
    // dropped and the next access reads the file again.
    VelquorSettings::resetForTests();

    // Kind 2 finds the value that was stored as a display record, so it shares the group of kind
    // 0, yet the result carries the kind that was asked for. Kind 1 reads the printers' group, and
    // neither group falls back to the other.
    const DeviceProfileRecord asKind2 = records()->deviceRecord(2, QStringLiteral("Shared Name"));
    EXPECT_EQ(asKind2.deviceKind, 2);
    EXPECT_EQ(asKind2.calibrationMatrix, QStringLiteral("CCFL"));
    EXPECT_EQ(records()->deviceRecord(1, QStringLiteral("Shared Name")).deviceKind, -1);
    const DeviceProfileRecord printer = records()->deviceRecord(1, QStringLiteral("Proofer"));
    EXPECT_EQ(printer.deviceKind, 1);
    EXPECT_EQ(printer.calibrationMatrix, QStringLiteral("none"));
    EXPECT_EQ(records()->deviceRecord(0, QStringLiteral("Proofer")).deviceKind, -1);

    // The logger is made before the watch starts.
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
    LogWatch log(QStringLiteral("DisplayLogger.txt"));
    // An unknown kind gives a default record and one error line, not a failure the caller has to
    // handle.
    EXPECT_EQ(records()->deviceRecord(3, QStringLiteral("Shared Name")), DeviceProfileRecord());
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Unsupported device type: 3") });

    // Every operation returns to the top level of the store.
    EXPECT_TRUE(VelquorSettings::instance()->group().isEmpty());
}

TEST_F(DeviceProfileRecordTest, ReminderValuesOnlyWhereTheEditionOffersThem)
{
    const QString name = QStringLiteral("Studio Display");
    // Runs once for each edition. It asks for the manager anew on each call, so it still works
    // after the reset between the two halves.
    auto storeReminder = [&] {
        records()->setDisplayValue(kReminderKey, 14, name);
        records()->setDisplayValue(kAmbientMonitoringModeKey, 2, name);
        records()->setDisplayValue(kPerformAmbientLightPeriodKey, 30, name);
        records()->sync();
    };
    storeReminder();
    DeviceProfileRecord record = records()->deviceRecord(0, name);
    EXPECT_EQ(record.deviceKind, 0);
    // The values are held back on reading, not on writing: the file does contain the 14, as the
    // check below shows.
    EXPECT_EQ(record.reminder, 0);
    EXPECT_EQ(record.ambientMonitoringMode, 0);
    EXPECT_EQ(record.ambientLightPeriod, 0);
    EXPECT_EQ(stored(QStringLiteral("Displays/Studio Display/Reminder")).toInt(), 14);

    // The manager and the store are dropped before the edition changes, so that both are made
    // again under the new one. Clearing the files then ensures that the second half sees just the
    // values it stores itself.
    DeviceProfileRecordManager::resetForTests();
    VelquorSettings::resetForTests();
    Customization::setInstanceForTests(new ReminderEdition);
    removeSettingsFiles();
    storeReminder();
    record = records()->deviceRecord(0, name);
    EXPECT_EQ(record.reminder, 14);
    EXPECT_EQ(record.ambientMonitoringMode, 2);
    EXPECT_EQ(record.ambientLightPeriod, 30);
    // The last three arguments are reminder, monitoring mode and light period: 14, 2 and 30.
    // Comparing whole records also shows that the profile fields and the matrix are empty.
    EXPECT_EQ(record, DeviceProfileRecord(0, name, QString(), QDateTime(), QString(), 14, 2, 30));
    // Removes the files while the edition they were written under is still installed.
    removeSettingsFiles();
}

TEST_F(DeviceProfileRecordTest, ProfileStepValuesAndFileNames)
{
    const QDateTime created(QDate(2024, 3, 5), QTime(14, 7, 9));
    records()->setDisplayValue(kProfileCreatedDateKey, created.toString(Qt::ISODate), QStringLiteral("Left"));
    records()->setDisplayValue(kProfileFilenameKey, QStringLiteral("Left 2024-03-05.icc"), QStringLiteral("Left"));
    // "Right" gets a record but no profile file. It must still hold a place in the file name list,
    // as an empty string, so that entry i there belongs to entry i of the display names.
    records()->setDisplayValue(QStringLiteral("Brightness"), false, QStringLiteral("Right"));

    EXPECT_EQ(stored(QStringLiteral("Displays/Left/ProfileCreatedDate")).toString(), QStringLiteral("2024-03-05T14:07:09"));
    EXPECT_EQ(records()->displayNames(), (QStringList { QStringLiteral("Left"), QStringLiteral("Right") }));
    EXPECT_EQ(records()->profileFilenames(), (QStringList { QStringLiteral("Left 2024-03-05.icc"), QString() }));
    // The record lookup never fills the profile fields.
    EXPECT_TRUE(records()->deviceRecord(0, QStringLiteral("Left")).profileFilename.isEmpty());
}

TEST_F(DeviceProfileRecordTest, ConnectedDisplaysAreMarkedAndTheOthersCleared)
{
    records()->setDisplayValue(kCalibrationMatrixKey, QStringLiteral("A type"), QStringLiteral("A"));
    records()->setDisplayValue(kCalibrationMatrixKey, QStringLiteral("C type"), QStringLiteral("C"));
    records()->setDisplayValue(kCalibrationMatrixKey, QStringLiteral("lower"), QStringLiteral("b"));

    // The update works on the records A, C and b with A and B connected: A becomes 1, B is created
    // with 1, and C and b become 0.
    records()->updateConnectedDisplays({ display(QStringLiteral("A")), display(QStringLiteral("B")) });

    EXPECT_EQ(stored(QStringLiteral("Displays/A/DisplayConnected")).toString(), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("Displays/B/DisplayConnected")).toString(), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("Displays/C/DisplayConnected")).toString(), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("Displays/b/DisplayConnected")).toString(), QStringLiteral("0"))
        << "names differing in letter case are different records";
    // Marking a display that had no record creates one, so the lookup reports kind 0 with an empty
    // matrix.
    EXPECT_EQ(records()->deviceRecord(0, QStringLiteral("B")).deviceKind, 0);
    EXPECT_TRUE(records()->deviceRecord(0, QStringLiteral("B")).calibrationMatrix.isEmpty());
    // Clearing the mark touches nothing else: the disconnected displays keep their stored matrix.
    EXPECT_EQ(records()->deviceRecord(0, QStringLiteral("b")).calibrationMatrix, QStringLiteral("lower"));
    EXPECT_EQ(records()->deviceRecord(0, QStringLiteral("C")).calibrationMatrix, QStringLiteral("C type"));
}

TEST_F(DeviceProfileRecordTest, SlashesInNamesStayInsideTheirOwnRecord)
{
    records()->setDisplayValue(kCalibrationMatrixKey, QStringLiteral("plain"), QStringLiteral("A"));
    // QSettings takes a slash as a group separator, so an unescaped "A/B" would become a group B
    // inside the record of "A", and "/A" would fall together with "A".
    records()->setDisplayValue(kCalibrationMatrixKey, QStringLiteral("slash"), QStringLiteral("A/B"));
    records()->setDisplayValue(kCalibrationMatrixKey, QStringLiteral("leading"), QStringLiteral("/A"));
    // This name already looks like an escaped slash. It must come back as "50%2F" and not as
    // "50/", so the escaping has to cover its own escape character.
    records()->setDisplayValue(kCalibrationMatrixKey, QStringLiteral("escape"), QStringLiteral("50%2F"));
    // On Windows, QSettings treats the backslash as a separator too.
    records()->setDisplayValue(kCalibrationMatrixKey, QStringLiteral("back"), QStringLiteral("C\\D"));

    EXPECT_EQ(records()->deviceRecord(0, QStringLiteral("A")).calibrationMatrix, QStringLiteral("plain"));
    EXPECT_EQ(records()->deviceRecord(0, QStringLiteral("A/B")).calibrationMatrix, QStringLiteral("slash"));
    EXPECT_EQ(records()->deviceRecord(0, QStringLiteral("/A")).calibrationMatrix, QStringLiteral("leading"));
    EXPECT_EQ(records()->deviceRecord(0, QStringLiteral("50%2F")).calibrationMatrix, QStringLiteral("escape"));
    EXPECT_EQ(records()->deviceRecord(0, QStringLiteral("C\\D")).calibrationMatrix, QStringLiteral("back"));
    EXPECT_EQ(records()->deviceRecord(0, QStringLiteral("B")).deviceKind, -1);
    QStringList names = records()->displayNames();
    // Sorted so that the check does not depend on the order in which the store lists its groups.
    names.sort();
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("/A"), QStringLiteral("50%2F"), QStringLiteral("A"), QStringLiteral("A/B"),
            QStringLiteral("C\\D") }));

    // A connected "A/B" leaves the record of "A" as disconnected, not as a phantom parent.
    records()->updateConnectedDisplays({ display(QStringLiteral("A/B")) });
    EXPECT_EQ(stored(QStringLiteral("Displays/A/DisplayConnected")).toString(), QStringLiteral("0"));
    // "A/B" had a record already, so connecting it adds none and the five names stay five.
    EXPECT_EQ(records()->displayNames().size(), 5);
}

// A plain test without the fixture, since it compares values and touches no settings.
TEST(DeviceProfileRecordValueTest, FlagsTakeNoPartInEquality)
{
    const QDateTime when(QDate(2023, 1, 2), QTime(3, 4, 5));
    const DeviceProfileRecord record(0, QStringLiteral("X"), QStringLiteral("x.icc"), when, QStringLiteral("m"), 1, 2, 3);
    EXPECT_TRUE(record.brightness);
    EXPECT_TRUE(record.contrast);
    EXPECT_FALSE(record.rgbGains);
    DeviceProfileRecord flags = record;
    flags.brightness = false;
    flags.rgbGains = true;
    EXPECT_EQ(flags, record);
    // Each row differs from the record in exactly one of the eight constructor values, in their
    // order. A field left out of the comparison would therefore fail at its own row. The second
    // row changes just the letter case of the name.
    const DeviceProfileRecord changed[] = {
        { 2, QStringLiteral("X"), QStringLiteral("x.icc"), when, QStringLiteral("m"), 1, 2, 3 },
        { 0, QStringLiteral("x"), QStringLiteral("x.icc"), when, QStringLiteral("m"), 1, 2, 3 },
        { 0, QStringLiteral("X"), QStringLiteral("y.icc"), when, QStringLiteral("m"), 1, 2, 3 },
        { 0, QStringLiteral("X"), QStringLiteral("x.icc"), when.addSecs(1), QStringLiteral("m"), 1, 2, 3 },
        { 0, QStringLiteral("X"), QStringLiteral("x.icc"), when, QStringLiteral("n"), 1, 2, 3 },
        { 0, QStringLiteral("X"), QStringLiteral("x.icc"), when, QStringLiteral("m"), 0, 2, 3 },
        { 0, QStringLiteral("X"), QStringLiteral("x.icc"), when, QStringLiteral("m"), 1, 0, 3 },
        { 0, QStringLiteral("X"), QStringLiteral("x.icc"), when, QStringLiteral("m"), 1, 2, 0 },
    };
    for (const DeviceProfileRecord& other : changed)
        EXPECT_NE(other, record) << other.deviceName.toStdString() << " " << other.reminder;
}

TEST_F(DeviceProfileRecordTest, WriterTypedValues)
{
    DeviceProfileRecordWriter writer;
    // The result tells whether the group already holds something. The group is entered even when
    // it is false, so the values below land in it and endGroup() is due either way.
    EXPECT_FALSE(writer.beginGroup(QStringLiteral("Probe")));
    const QDateTime when = QDateTime::currentDateTime();
    writer.setDateTime(QStringLiteral("When"), when);
    writer.setFlag(QStringLiteral("On"), true);
    writer.setFlag(QStringLiteral("Off"), false);
    writer.setDouble(QStringLiteral("Ratio"), 2.5);
    writer.setInt(QStringLiteral("Count"), 7);
    writer.setString(QStringLiteral("Text"), QStringLiteral("not a date"));
    // The slash in the key makes a child group "Sub", which the childGroups() and isEmpty() checks
    // below rely on.
    writer.setBool(QStringLiteral("Sub/Flag"), true);
    writer.endGroup();

    EXPECT_TRUE(writer.beginGroup(QStringLiteral("Probe")));
    // The store keeps whole seconds, so the expected time has its milliseconds taken off:
    // 10:15:30.250 comes back as 10:15:30.000.
    EXPECT_EQ(writer.dateTimeValue(QStringLiteral("When")), when.addMSecs(-when.time().msec()));
    EXPECT_FALSE(writer.dateTimeValue(QStringLiteral("Text")).isValid());
    EXPECT_FALSE(writer.dateTimeValue(QStringLiteral("Missing")).isValid());
    EXPECT_EQ(writer.stringValue(QStringLiteral("On")), QStringLiteral("1"));
    EXPECT_EQ(writer.stringValue(QStringLiteral("Off")), QStringLiteral("0"));
    EXPECT_TRUE(writer.boolValue(QStringLiteral("On")));
    // A stored 0 wins over the default of true; the default counts when the key is missing, as the
    // next line shows.
    EXPECT_FALSE(writer.boolValue(QStringLiteral("Off"), true));
    EXPECT_TRUE(writer.boolValue(QStringLiteral("Missing"), true));
    EXPECT_FALSE(writer.boolValue(QStringLiteral("Missing")));
    EXPECT_EQ(writer.intValue(QStringLiteral("Count"), -1), 7);
    EXPECT_EQ(writer.intValue(QStringLiteral("Missing"), -1), -1);
    EXPECT_DOUBLE_EQ(writer.doubleValue(QStringLiteral("Ratio")), 2.5);
    EXPECT_DOUBLE_EQ(writer.doubleValue(QStringLiteral("Missing")), 0.0);
    EXPECT_TRUE(writer.stringValue(QStringLiteral("Missing")).isEmpty());
    EXPECT_TRUE(writer.contains(QStringLiteral("Count")));
    EXPECT_FALSE(writer.contains(QStringLiteral("Missing")));
    EXPECT_FALSE(writer.isEmpty());
    EXPECT_EQ(writer.childGroups(), QStringList { QStringLiteral("Sub") });
    writer.remove(QStringLiteral("Sub"));
    // Removing "Sub" makes the writer empty although "Count" and the other values are still
    // stored: isEmpty() looks at child groups, not at values.
    EXPECT_TRUE(writer.isEmpty());
    EXPECT_FALSE(writer.beginGroup(QStringLiteral("probe"))) << "group names are compared with letter case";
    // Two groups are open here, so two calls are needed, one of them for the group whose
    // beginGroup() returned false.
    writer.endGroup();
    writer.endGroup();
}

} // namespace
