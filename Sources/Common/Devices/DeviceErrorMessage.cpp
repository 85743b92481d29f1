/*
 * Turns a device error code into a message in the user's language. A fixed table pairs each known
 * code with its English source text, and the lookup translates the matching text at the moment of
 * the call. Code 0 gives an empty string, and a code without a row gives a general message, so
 * every code other than 0 is reported as an error.
 */
#include "DeviceErrorMessage.h"

#include <QCoreApplication>

namespace {

// One row of the table. It holds only a number and a pointer to a string literal, so the table
// owns nothing and needs no clean-up.
struct ErrorText {
    // Signed, because the table has negative codes too. The numbers have gaps, such as 34 and 60,
    // so a code is not an index into the table and has to be searched for.
    int code;
    // The untranslated source text. QT_TRANSLATE_NOOP leaves the literal as it is and only marks
    // it for Qt's translation tools. The text is also the key under which its translation is
    // found, so rewording it here without updating the translation files brings the English text
    // back. Several codes can share a text, as 5, 8 and 53 do, so a message cannot be traced back
    // to one code.
    const char* text;
};

// Response codes and launch error codes of the device services, and the program's own 9999, 10001, -1.
const ErrorText kErrorTexts[] = {
    { 1, QT_TRANSLATE_NOOP("QObject", "Device not connected") },
    { 2, QT_TRANSLATE_NOOP("QObject", "Device not found") },
    { 3, QT_TRANSLATE_NOOP("QObject", "Device not ready") },
    { 4, QT_TRANSLATE_NOOP("QObject", "Device failed to change mode") },
    { 5, QT_TRANSLATE_NOOP("QObject", "Device failed to calibrate. Please try again") },
    { 6, QT_TRANSLATE_NOOP("QObject", "Device failed to measure") },
    { 7, QT_TRANSLATE_NOOP("QObject", "Unsupported Device Mode") },
    { 8, QT_TRANSLATE_NOOP("QObject", "Device failed to calibrate. Please try again") },
    { 9, QT_TRANSLATE_NOOP("QObject", "Device: Invalid Argument") },
    { 10, QT_TRANSLATE_NOOP("QObject", "Device: No data available") },
    { 11, QT_TRANSLATE_NOOP("QObject", "Device failed to calibrate. Please clean the white tile and try again") },
    { 12, QT_TRANSLATE_NOOP("QObject", "Device not enabled") },
    { 13, QT_TRANSLATE_NOOP("QObject", "Software cannot initiate measurement") },
    { 14, QT_TRANSLATE_NOOP("QObject", "Unknown Device error") },
    { 15, QT_TRANSLATE_NOOP("QObject", "Unknown Device command") },
    { 16, QT_TRANSLATE_NOOP("QObject", "Wrong measure mode") },
    { 17, QT_TRANSLATE_NOOP("QObject", "Zevrin Device Services are not running. Restart your machine.") },
    { 18, QT_TRANSLATE_NOOP("QObject", "Zevrin Device Service already running") },
    { 19, QT_TRANSLATE_NOOP("QObject", "No Chart not found. Please reload chart") },
    { 20, QT_TRANSLATE_NOOP("QObject", "Prescan Error: Check test chart margins and scaling") },
    { 21, QT_TRANSLATE_NOOP("QObject", "Trigger Measurement Error") },
    { 22, QT_TRANSLATE_NOOP("QObject", "Device: Missing arguments") },
    { 23, QT_TRANSLATE_NOOP("QObject", "Device not available") },
    { 24, QT_TRANSLATE_NOOP("QObject", "No substrate white") },
    { 25, QT_TRANSLATE_NOOP("QObject", "Error reading strip. Please rescan row") },
    { 26, QT_TRANSLATE_NOOP("QObject", "Wrong Device type") },
    { 27,
        QT_TRANSLATE_NOOP("QObject",
            "Error: There was a problem calibrating. Please verify that the Spectrel/Spectrel2 device is seated "
            "correctly in the Railvo cradle and that the calibration tile is clean.") },
    { 28, QT_TRANSLATE_NOOP("QObject", "Device corrupted") },
    { 29, QT_TRANSLATE_NOOP("QObject", "Device Communication error") },
    { 30, QT_TRANSLATE_NOOP("QObject", "No measurement mode set") },
    { 31, QT_TRANSLATE_NOOP("QObject", "Wrong Sensor Position") },
    { 32, QT_TRANSLATE_NOOP("QObject", "Chart correlation failed") },
    { 33, QT_TRANSLATE_NOOP("QObject", "No reference chart line") },
    { 35, QT_TRANSLATE_NOOP("QObject", "No q5 connected") },
    { 36, QT_TRANSLATE_NOOP("QObject", "Position not reached") },
    { 37, QT_TRANSLATE_NOOP("QObject", "Illegal Position") },
    { 38, QT_TRANSLATE_NOOP("QObject", "White base error") },
    { 39, QT_TRANSLATE_NOOP("QObject", "q5 library error") },
    { 40, QT_TRANSLATE_NOOP("QObject", "White calibration tile dirty") },
    { 41, QT_TRANSLATE_NOOP("QObject", "Paper Jam: Clear paper and try again") },
    { 42, QT_TRANSLATE_NOOP("QObject", "Index out of bounds") },
    { 43, QT_TRANSLATE_NOOP("QObject", "Bar not found, marks not found, barcode not detected..") },
    { 44, QT_TRANSLATE_NOOP("QObject", "Device: Calculation Failed") },
    { 45, QT_TRANSLATE_NOOP("QObject", "Data not within tolerance limits") },
    { 46, QT_TRANSLATE_NOOP("QObject", "Hardware Error: Disconnect and turn off the measurement device") },
    { 47, QT_TRANSLATE_NOOP("QObject", "Device cannot calibrate on button press") },
    { 48, QT_TRANSLATE_NOOP("QObject", "Measurement has been canceled") },
    { 49, QT_TRANSLATE_NOOP("QObject", "Timeout error") },
    { 50, QT_TRANSLATE_NOOP("QObject", "Driver busy error") },
    { 51, QT_TRANSLATE_NOOP("QObject", "Invalid Device handle") },
    { 52, QT_TRANSLATE_NOOP("QObject", "Invalid UTF8 encoding error") },
    { 53, QT_TRANSLATE_NOOP("QObject", "Device failed to calibrate. Please try again") },
    { 54, QT_TRANSLATE_NOOP("QObject", "The diffuser is in the wrong position") },
    { 55, QT_TRANSLATE_NOOP("QObject", "Hardware Error. Incorrect checksum") },
    { 56, QT_TRANSLATE_NOOP("QObject", "Hardware Error. Obsolete firmware") },
    { 57, QT_TRANSLATE_NOOP("QObject", "Hardware Error. Matrix Generator error") },
    { 58, QT_TRANSLATE_NOOP("QObject", "Hardware Error. Error processing EDR") },
    { 59, QT_TRANSLATE_NOOP("QObject", "Hardware Error. Error accessing EEPROM") },
    { 61, QT_TRANSLATE_NOOP("QObject", "Hardware Error. Invalid filter") },
    { 62, QT_TRANSLATE_NOOP("QObject", "Hardware Error. USB connection error") },
    { 63,
        QT_TRANSLATE_NOOP("QObject",
            "Incomplete measurement has been detected. Please make sure you scan the entire row before releasing the "
            "button on the device") },
    { 64,
        QT_TRANSLATE_NOOP(
            "QObject", "Too many columns were detected during the measurement. Please scan the row again") },
    { 65,
        QT_TRANSLATE_NOOP("QObject",
            "Hardware Error. A problem has been detected with the spectral sensor. Use Vortlin to obtain more "
            "information.") },
    { 66, QT_TRANSLATE_NOOP("QObject", "Incomplete measurement has been detected. Please rescan again") },
    { 67,
        QT_TRANSLATE_NOOP("QObject",
            "Incomplete measurement has been detected. Please do not release the button on the Spectrel before the end "
            "of the row.") },
    { 9999, QT_TRANSLATE_NOOP("QObject", "This device does not support M0/M2 measurements") },
    { 10001,
        QT_TRANSLATE_NOOP(
            "QObject", "Ensure that device is positioned correctly\n and increase the display's brightness.") },
    { -1024, QT_TRANSLATE_NOOP("QObject", "Device Command timed out") },
    { -1023, QT_TRANSLATE_NOOP("QObject", "Measurement has been canceled") },
    { -1021, QT_TRANSLATE_NOOP("QObject", "Device is not available. Failed to create process for device instance") },
    { -1020, QT_TRANSLATE_NOOP("QObject", "Device is not available. Failure to find hardware in device instance") },
    { -1, QT_TRANSLATE_NOOP("QObject", "Invalid test chart info") },
};

} // namespace

// For example, 20 gives the prescan message, -1 the one about invalid test chart info, 0 an empty
// string, and 34, which has no row, the general message at the end.
QString deviceErrorMessage(int code)
{
    // Zero has no row, so without this test it would fall through to the unknown-error text and a
    // success would read as a failure.
    if (code == 0)
        return QString();
    // A plain search from the top, so the rows can stand in any order. The first match wins: a
    // second row with the same code would never be reached.
    for (const ErrorText& row : kErrorTexts) {
        // The context "QObject" must be the same as in the table's macros, or the translation is
        // not found and the English text is returned. Translating here and not in the table makes
        // the message follow the translators installed at the time of the call; a string already
        // returned does not change with a later switch of language.
        if (row.code == code)
            return QCoreApplication::translate("QObject", row.text);
    }
    // Reached by codes the table does not know, for instance when a device service reports a new
    // one. It differs from code 14, which has its own row and its own text. Adding a row is enough
    // to give a new code its message.
    return QCoreApplication::translate("QObject", "An unknown device error has occurred");
}
