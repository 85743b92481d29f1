/*
 * Checks deviceErrorMessage(), which turns a device error code into the text shown to the user. A
 * table of codes and texts drives the first test; the others cover texts shared by several codes,
 * codes outside the table, and translation. The translation test is the only one that changes
 * state of the whole process: it installs a translator and takes it out again before it ends.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "DeviceErrorMessage.h"

namespace {

// One expected pair; the text is read as UTF-8 when it is compared.
struct Row {
    int code;
    const char* text;
};

// Every code the table knows, with the text the user reads.
const Row kRows[] = {
    { 0, "" },
    { 1, "Device not connected" },
    { 2, "Device not found" },
    { 3, "Device not ready" },
    { 4, "Device failed to change mode" },
    { 5, "Device failed to calibrate. Please try again" },
    { 6, "Device failed to measure" },
    { 7, "Unsupported Device Mode" },
    { 8, "Device failed to calibrate. Please try again" },
    { 9, "Device: Invalid Argument" },
    { 10, "Device: No data available" },
    { 11, "Device failed to calibrate. Please clean the white tile and try again" },
    { 12, "Device not enabled" },
    { 13, "Software cannot initiate measurement" },
    { 14, "Unknown Device error" },
    { 15, "Unknown Device command" },
    { 16, "Wrong measure mode" },
    { 17, "Zevrin Device Services are not running. Restart your machine." },
    { 18, "Zevrin Device Service already running" },
    { 19, "No Chart not found. Please reload chart" },
    { 20, "Prescan Error: Check test chart margins and scaling" },
    { 21, "Trigger Measurement Error" },
    { 22, "Device: Missing arguments" },
    { 23, "Device not available" },
    { 24, "No substrate white" },
    { 25, "Error reading strip. Please rescan row" },
    { 26, "Wrong Device type" },
    { 27,
        "Error: There was a problem calibrating. Please verify that the Spectrel/Spectrel2 device is seated correctly "
        "in the Railvo cradle and that the calibration tile is clean." },
    { 28, "Device corrupted" },
    { 29, "Device Communication error" },
    { 30, "No measurement mode set" },
    { 31, "Wrong Sensor Position" },
    { 32, "Chart correlation failed" },
    { 33, "No reference chart line" },
    { 35, "No q5 connected" },
    { 36, "Position not reached" },
    { 37, "Illegal Position" },
    { 38, "White base error" },
    { 39, "q5 library error" },
    { 40, "White calibration tile dirty" },
    { 41, "Paper Jam: Clear paper and try again" },
    { 42, "Index out of bounds" },
    { 43, "Bar not found, marks not found, barcode not detected.." },
    { 44, "Device: Calculation Failed" },
    { 45, "Data not within tolerance limits" },
    { 46, "Hardware Error: Disconnect and turn off the measurement device" },
    { 47, "Device cannot calibrate on button press" },
    { 48, "Measurement has been canceled" },
    { 49, "Timeout error" },
    { 50, "Driver busy error" },
    { 51, "Invalid Device handle" },
    { 52, "Invalid UTF8 encoding error" },
    { 53, "Device failed to calibrate. Please try again" },
    { 54, "The diffuser is in the wrong position" },
    { 55, "Hardware Error. Incorrect checksum" },
    { 56, "Hardware Error. Obsolete firmware" },
    { 57, "Hardware Error. Matrix Generator error" },
    { 58, "Hardware Error. Error processing EDR" },
    { 59, "Hardware Error. Error accessing EEPROM" },
    { 61, "Hardware Error. Invalid filter" },
    { 62, "Hardware Error. USB connection error" },
    { 63,
        "Incomplete measurement has been detected. Please make sure you scan the entire row before releasing the "
        "button on the device" },
    { 64, "Too many columns were detected during the measurement. Please scan the row again" },
    { 65,
        "Hardware Error. A problem has been detected with the spectral sensor. Use Vortlin to obtain more "
        "information." },
    { 66, "Incomplete measurement has been detected. Please rescan again" },
    { 67,
        "Incomplete measurement has been detected. Please do not release the button on the Spectrel before the end of "
        "the row." },
    { 9999, "This device does not support M0/M2 measurements" },
    { 10001, "Ensure that device is positioned correctly\n and increase the display's brightness." },
    { -1024, "Device Command timed out" },
    { -1023, "Measurement has been canceled" },
    { -1021, "Device is not available. Failed to create process for device instance" },
    { -1020, "Device is not available. Failure to find hardware in device instance" },
    { -1, "Invalid test chart info" },
};

// Expected for each code that has no row of its own, such as the gaps at 34 and 60.
const char kUnknown[] = "An unknown device error has occurred";

// Replaces one text of the context "QObject".
class OneTextTranslator : public QTranslator {
public:
    // QByteArray compares the characters, not the pointers.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (QByteArray(context) == "QObject" && QByteArray(sourceText) == "Device not ready")
            return QStringLiteral("Gerät nicht bereit");
        // A null string means "no translation here", and Qt then falls back to the source text.
        return QString();
    }
    // A QTranslator without a loaded file reports itself empty, and installTranslator() returns
    // false for an empty one, so the assertion in the translation test would fail without this
    // override.
    bool isEmpty() const override { return false; }
};

// Gives the one application object a process may have, making a plain one only if none exists yet.
QCoreApplication& application()
{
    // QCoreApplication keeps using argc and argv for as long as it lives, so they are static. The
    // name is an array because argv needs writable characters.
    static int argc = 1;
    static char name[] = "DeviceErrorMessageTest";
    static char* argv[] = { name, nullptr };
    // The panels' tests in this program make the widget application first.
    static QCoreApplication* app
        = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

TEST(DeviceErrorMessageTest, EveryCodeOfTheTableHasItsText)
{
    // Codes 0 to 33 make 34 rows, 35 to 59 make 25 and 61 to 67 make 7; with 9999, 10001 and five
    // negative codes that is 73. A new row has to raise this number.
    EXPECT_EQ(sizeof(kRows) / sizeof(kRows[0]), 73u);
    for (const Row& row : kRows)
        EXPECT_EQ(deviceErrorMessage(row.code), QString::fromUtf8(row.text)) << row.code;
    EXPECT_TRUE(deviceErrorMessage(0).isEmpty()) << "no error, no text";
}

TEST(DeviceErrorMessageTest, SharedTextsAndTheTwoLineText)
{
    EXPECT_EQ(deviceErrorMessage(5), deviceErrorMessage(8));
    EXPECT_EQ(deviceErrorMessage(5), deviceErrorMessage(53));
    EXPECT_EQ(deviceErrorMessage(48), deviceErrorMessage(-1023));
    // Guards against the equalities above holding merely because every code gives the same text.
    EXPECT_NE(deviceErrorMessage(5), deviceErrorMessage(48));
    const QStringList lines = deviceErrorMessage(10001).split('\n');
    // Asserted, since the next line reads the second element.
    ASSERT_EQ(lines.size(), 2);
    // The space after the line break belongs to the text, so the second line starts with it.
    EXPECT_TRUE(lines[1].startsWith(' '));
}

TEST(DeviceErrorMessageTest, CodesOutsideTheTableGiveTheGeneralText)
{
    // The values are the gaps in the table, neighbours of its rows, and both ends of int. The
    // lowest int is written as a subtraction because 2147483648 does not fit an int, and a braced
    // list in a loop needs elements of one type.
    for (int code : { 34, 60, 68, 100, 9998, 10000, -2, -1025, -1022, 2147483647, -2147483647 - 1 })
        EXPECT_EQ(deviceErrorMessage(code), kUnknown) << code;
}

TEST(DeviceErrorMessageTest, TextsGoThroughTheTranslationOfTheContextQObject)
{
    application();
    OneTextTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(deviceErrorMessage(3), QStringLiteral("Gerät nicht bereit"));
    EXPECT_EQ(deviceErrorMessage(1), "Device not connected") << "texts the translation lacks stay English";
    EXPECT_TRUE(deviceErrorMessage(0).isEmpty());
    // The translator is a local object, so it is taken out before it goes. The check that follows
    // also proves that the text is looked up at each call and not remembered.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(deviceErrorMessage(3), "Device not ready");
}

} // namespace
