// A simulated hardware-calibrated monitor for the calibration library's tests: a wide-gamut
// panel behind pre-LUTs, a 3x3 matrix and post-LUTs, the controller that drives it and the measure
// observer that reads it.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>
#include <QList>
#include <QSet>
#include <QStringList>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "ColorCalibrator.h"
#include "DisplayController.h"
#include "IMeasureObserver.h"
#include "IMessageObserver.h"

namespace calibtest {

using Vec3 = std::array<double, 3>;

// Turns chromaticity and luminance into XYZ by scaling with Y / y, so y must not be zero. For
// example, (0.3127, 0.3290, 1) gives about (0.950, 1, 1.089).
inline Vec3 xyY(double x, double y, double Y)
{
    return { x * Y / y, Y, (1 - x - y) * Y / y };
}

// The panel: native primaries of a wide-gamut panel, a white near 7200 K, gamma 2.4, 350 cd/m2
// white and 0.3 cd/m2 black at brightness 100; brightness and contrast scale the light.
class VirtualMonitor {
public:
    VirtualMonitor()
    {
        const double primaries[3][2] = { { 0.690, 0.305 }, { 0.205, 0.715 }, { 0.150, 0.052 } };
        const double white[2] = { 0.3046, 0.3200 };
        // Each primary's luminance so that the three add up to the white.
        double m[3][3];
        // Column c of m holds the XYZ of primary c at luminance 1. Because of that unit luminance,
        // the factors solved for below are themselves luminances in cd/m2.
        for (int c = 0; c < 3; ++c) {
            const Vec3 p = xyY(primaries[c][0], primaries[c][1], 1.0);
            for (int r = 0; r < 3; ++r)
                m[r][c] = p[size_t(r)];
        }
        // The black is left out of the white that the primaries must add up to, 349.7 instead of
        // 350, because xyz() adds the 0.3 back under every patch. Full white then reads exactly
        // kWhite at brightness and contrast 100.
        const Vec3 w = xyY(white[0], white[1], kWhite - kBlack);
        const Vec3 s = solve(m, w);
        // Scaling each column by its solved luminance makes m_primary the light of a fully driven
        // primary, so xyz() only has to weight and add.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                m_primary[size_t(c)][size_t(r)] = m[r][c] * s[size_t(c)];
        // The LUTs and the matrix are empty until this call, and sample() and xyz() index them
        // without checking, so it has to be part of construction.
        resetPipeline();
    }

    static constexpr double kWhite = 350.0;
    static constexpr double kBlack = 0.3;
    static constexpr double kGamma = 2.4;

    // Puts identity tables and an identity matrix in place, which leaves only the native panel
    // response visible. Brightness and contrast keep their values. Pre-LUT entry 128, for example,
    // becomes 65535 * 128 / 255 = 32896.
    void resetPipeline()
    {
        for (auto& lut : pre) {
            // The resize matters after a table of another length was sent, since sendLut()
            // replaces the whole vector.
            lut.resize(256);
            for (size_t i = 0; i < 256; ++i)
                lut[i] = (unsigned short)std::lround(65535.0 * double(i) / 255.0);
        }
        for (auto& lut : post) {
            lut.resize(1024);
            for (size_t i = 0; i < 1024; ++i)
                lut[i] = (unsigned short)std::lround(65535.0 * double(i) / 1023.0);
        }
        matrix = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    }

    // XYZ in cd/m2 of an RGB patch (0..255).
    Vec3 xyz(const Vec3& rgb) const
    {
        // Light goes through the stages in a fixed order: pre-LUT, matrix, post-LUT, then the
        // panel's gamma. Calibration tables are only meaningful for this order.
        Vec3 linear;
        for (size_t c = 0; c < 3; ++c) {
            // Patches are rounded to 8 bits as a video signal would be: 127.6 is shown as 128 and
            // 300 as 255. With a 256-entry pre-LUT each level lands on its own entry, while other
            // lengths are interpolated.
            const size_t index = size_t(std::clamp(std::lround(rgb[c]), 0L, 255L));
            linear[c] = sample(pre[c], double(index) / 255.0);
        }
        Vec3 native;
        for (size_t r = 0; r < 3; ++r) {
            native[r] = 0;
            for (size_t c = 0; c < 3; ++c)
                native[r] += matrix[r * 3 + c] * linear[c];
            // The matrix can push a channel below 0 or above 1. The excess is cut off here, so
            // such a colour is displayed clipped.
            native[r] = std::clamp(native[r], 0.0, 1.0);
        }
        // Brightness 50 with contrast 80 gives a scale of 0.4. Only the driven light uses it; the
        // black below follows brightness alone, so lowering contrast also lowers the contrast
        // ratio.
        const double scale = brightness / 100.0 * contrast / 100.0;
        Vec3 out;
        // The black starts from the panel white's chromaticity, so dark greys keep the white's hue
        // instead of drifting as the black takes a larger share.
        for (size_t r = 0; r < 3; ++r)
            out[r] = kBlack * brightness / 100.0 * whiteFraction(r);
        for (size_t c = 0; c < 3; ++c) {
            // The post-LUT output is a drive level that still passes through the gamma. With
            // identity tables a drive of 0.5 on all channels gives 0.5^2.4, about 0.189, and so a
            // luminance near 0.189 * 349.7 + 0.3 = 66.6 cd/m2.
            const double drive = sample(post[c], native[c]);
            const double light = std::pow(drive, kGamma) * scale;
            for (size_t r = 0; r < 3; ++r)
                out[r] += m_primary[c][r] * light;
        }
        return out;
    }
    // The reading as Yxy.
    Vec3 yxy(const Vec3& rgb) const
    {
        // Brightness must be above zero here: the black scales with it, and it is what keeps the
        // sum that x and y are divided by above zero for a black patch.
        const Vec3 v = xyz(rgb);
        const double s = v[0] + v[1] + v[2];
        // Luminance comes first, then x and y. ScriptedMeasureObserver passes the elements on in
        // this order, and a scripted reading has to follow it as well.
        return { v[1], v[0] / s, v[1] / s };
    }

    // FakeDisplayController writes straight into these tables, so whatever it is sent shows in the
    // very next reading. Index 0 is red, 1 green and 2 blue.
    std::array<std::vector<unsigned short>, 3> pre;
    std::array<std::vector<unsigned short>, 3> post;
    // Nine values in row order: row r holds the weights of the three pre-LUT outputs for native
    // channel r, read as matrix[r * 3 + c].
    std::vector<double> matrix;
    // Both are percentages, with 100 giving the panel's full light.
    double brightness = 100;
    double contrast = 100;

private:
    // A LUT of 16-bit entries read at 0..1 with linear interpolation.
    static double sample(const std::vector<unsigned short>& lut, double at)
    {
        // The table needs at least two entries, because the interpolation reads a neighbour as
        // well.
        const double pos = std::clamp(at, 0.0, 1.0) * double(lut.size() - 1);
        // Holding the index at the last but one entry keeps lut[i + 1] inside the table. At 1.0 in
        // a 256-entry LUT, pos is 255, i is 254 and t is 1, which yields the last entry exactly.
        const size_t i = std::min(size_t(pos), lut.size() - 2);
        const double t = pos - double(i);
        return (lut[i] * (1 - t) + lut[i + 1] * t) / 65535.0;
    }
    // Gives component r of the panel white's XYZ divided by its Y, so r = 1 yields 1 and the
    // black's luminance is kBlack unchanged at brightness 100.
    double whiteFraction(size_t r) const
    {
        const double Y = m_primary[0][1] + m_primary[1][1] + m_primary[2][1];
        return (m_primary[0][r] + m_primary[1][r] + m_primary[2][r]) / Y;
    }
    // Solves m * out = b with Cramer's rule. The determinant must not be zero, which holds as long
    // as the three primaries do not lie on one line in the chromaticity diagram.
    static Vec3 solve(const double m[3][3], const Vec3& b)
    {
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        Vec3 out;
        for (int c = 0; c < 3; ++c) {
            double t[3][3];
            // The numerator's matrix is m with column c replaced by b.
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k)
                    t[r][k] = k == c ? b[size_t(r)] : m[r][k];
            out[size_t(c)] = (t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1])
                                 - t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0])
                                 + t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]))
                / det;
        }
        return out;
    }
    // The first index is the primary and the second the XYZ component, in cd/m2, without the
    // black.
    std::array<Vec3, 3> m_primary;
};

// Holds what it is sent and drives the virtual monitor. A name in `refuse` fails that command.
class FakeDisplayController : public ColorCalibration::DisplayController {
public:
    // Only a reference is kept, so the monitor has to outlive the controller. CalibrationFixture
    // ensures this by holding the monitor as a member.
    explicit FakeDisplayController(VirtualMonitor& monitor)
        : m_monitor(monitor)
    {
    }

    VirtualMonitor& m_monitor;
    // Everything asked for, in order and including what was refused. Calls made through command()
    // appear as a bare name such as "contrast", those through called() with brackets such as
    // "shutDown()", and a test must look for the right form.
    QStringList sent;
    // Takes the bare name for both kinds of call, without brackets or arguments.
    QSet<QString> refuse;
    // Set by the close command and cleared by initialize, but not touched by apply, so a test can
    // tell a calibration that was closed from one that was applied.
    bool colorStateClosed = false;
    bool controlsEnabled = true;
    // Any negative value turns this off and the monitor's real contrast is read. With 25 here, a
    // contrast of 10 still changes the light but reads back as 25.
    int contrastReadBack = -1; // a monitor that reads back this value, whatever it was sent
    // One entry per accepted LUT send, in order of sending. encodedSends grows in step, so the
    // same index in both describes the same send; refused sends appear in neither.
    std::vector<std::vector<unsigned short>> luts;
    std::vector<double> matrix;
    std::vector<double> matrixPre;
    std::vector<double> matrixPost;
    std::vector<bool> encodedSends; // the encoding switch at each LUT send

    bool isOpen() override { return true; }
    // Can be changed by a test to imitate a monitor with another pre-LUT length; the post-LUT
    // length is fixed at 1024.
    unsigned long preLutCount = 256;
    unsigned long lutCount(eLut lut) const override { return lut == PRE_LUT ? preLutCount : 1024; }

    // Resets the simulated pipeline, so measurements after it see the native panel. When the
    // command is refused, the earlier tables stay in effect and the state is not opened.
    bool sendInitializeColorState() override
    {
        if (!command("initialize"))
            return false;
        m_monitor.resetPipeline();
        openColorState();
        colorStateClosed = false;
        return true;
    }
    bool sendApplyColorState() override
    {
        if (!command("apply"))
            return false;
        closeColorState();
        return true;
    }
    bool sendCloseColorState() override
    {
        if (!command("close"))
            return false;
        closeColorState();
        colorStateClosed = true;
        return true;
    }
    bool sendDisableControls() override
    {
        if (!command("disable"))
            return false;
        controlsEnabled = false;
        return true;
    }
    bool sendEnableControls() override
    {
        if (!command("enable"))
            return false;
        controlsEnabled = true;
        return true;
    }
    bool sendCurrentPreset() override { return command("preset"); }
    bool sendBrightness(unsigned short value) override
    {
        // A refused command is still recorded but leaves the monitor's light as it was, just as a
        // lost command would.
        if (!command("brightness"))
            return false;
        m_monitor.brightness = value;
        return true;
    }
    bool receiveBrightness(unsigned short& value) override
    {
        // Reading back is neither recorded nor refusable here. Tests that count or refuse reads
        // use the AndRetry variants further down.
        value = (unsigned short)m_monitor.brightness;
        return true;
    }
    bool sendContrast(unsigned short value) override
    {
        if (!command("contrast"))
            return false;
        m_monitor.contrast = value;
        return true;
    }
    bool receiveContrast(unsigned short& value) override
    {
        value = contrastReadBack >= 0 ? (unsigned short)contrastReadBack : (unsigned short)m_monitor.contrast;
        return true;
    }
    bool sendRedPreLUT(const std::vector<unsigned short>& lut) override { return sendLut("preR", m_monitor.pre[0], lut); }
    bool sendGreenPreLUT(const std::vector<unsigned short>& lut) override
    {
        return sendLut("preG", m_monitor.pre[1], lut);
    }
    bool sendBluePreLUT(const std::vector<unsigned short>& lut) override
    {
        return sendLut("preB", m_monitor.pre[2], lut);
    }
    bool sendRedPostLUT(const std::vector<unsigned short>& lut) override
    {
        return sendLut("postR", m_monitor.post[0], lut);
    }
    bool sendGreenPostLUT(const std::vector<unsigned short>& lut) override
    {
        return sendLut("postG", m_monitor.post[1], lut);
    }
    bool sendBluePostLUT(const std::vector<unsigned short>& lut) override
    {
        return sendLut("postB", m_monitor.post[2], lut);
    }
    bool sendColorMatrix(const std::vector<double>& values, const std::vector<double>& pre,
        const std::vector<double>& post) override
    {
        // The name is recorded before the length is looked at, so a matrix of the wrong size also
        // shows in `sent`. The check for nine values protects the indexing in
        // VirtualMonitor::xyz().
        if (!command("matrix") || values.size() != 9)
            return false;
        matrix = values;
        // The offsets are kept for tests to inspect; the simulated light uses only the nine matrix
        // values.
        matrixPre = pre;
        matrixPost = post;
        m_monitor.matrix = values;
        return true;
    }
    bool finishCalibration(ColorCalibration::IMeasureObserver* observer, unsigned& code) override
    {
        // Applying comes first, and the luminance is adjusted only when the target is not the
        // native one. Each failing step has its own code, and on success `code` is left as the
        // caller set it.
        if (!sendApplyColorState()) {
            code = ColorCalibration::ColorCalibrator::COMPLETE_APPLY_STATE;
            return false;
        }
        if (!isNativeLuminance() && !calibrateThread().setDesiredLuminance(observer)) {
            code = ColorCalibration::ColorCalibrator::COMPLETE_DESIRED_LUMINANCE;
            return false;
        }
        return true;
    }

    // The monitor queries and service commands: each is recorded as "name(arguments)" and answers
    // fixed values, or fails when its name is refused.
    bool getSerialNumber(QString& serial) override
    {
        // The serial number is appended to the caller's string, not assigned, and it is there even
        // when the call is refused. The other queries that fill their outputs before called()
        // behave likewise, so the return value alone tells success.
        serial += QStringLiteral("SN0042");
        return called("getSerialNumber");
    }
    bool getHueSaturation(std::vector<unsigned char>& values) override
    {
        values.assign({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
        return called("getHueSaturation");
    }
    bool sendHue(ColorCalibration::ColorCalibrator::eAxisColor axis, unsigned char value) override
    {
        return called("sendHue", QStringLiteral("%1,%2").arg(int(axis)).arg(value));
    }
    bool sendSaturation(ColorCalibration::ColorCalibrator::eAxisColor axis, unsigned char value) override
    {
        return called("sendSaturation", QStringLiteral("%1,%2").arg(int(axis)).arg(value));
    }
    bool firmwareVersion(unsigned char& major, unsigned char& minor) override
    {
        major = 2;
        minor = 7;
        return called("firmwareVersion");
    }
    bool isFirmwareVersionSupported() override { return called("isFirmwareVersionSupported"); }
    // Recorded, then read back from the virtual monitor as the base does: the verify loops use them.
    bool receiveBrightnessAndRetry(double& value) override
    {
        // A refused name stops before the base method runs, so `value` is not touched in that
        // case. Otherwise the base reads through the receiveBrightness() override.
        return called("receiveBrightnessAndRetry") && DisplayController::receiveBrightnessAndRetry(value);
    }
    bool receiveContrastAndRetry(double& value) override
    {
        return called("receiveContrastAndRetry") && DisplayController::receiveContrastAndRetry(value);
    }
    bool sendFactoryScreen() override { return called("sendFactoryScreen"); }
    bool sendFactoryReset() override { return called("sendFactoryReset"); }
    bool getCalibrationDateAndTime(QDateTime* when, ColorCalibration::ColorCalibrator::eDisplayPreset preset) override
    {
        // The date can be left out by passing null. The value is fixed and in UTC, so comparisons
        // do not depend on the machine's time zone.
        if (when)
            *when = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);
        return called("getCalibrationDateAndTime", QString::number(int(preset)));
    }
    bool setCalibrationDateAndTime() override { return called("setCalibrationDateAndTime"); }
    bool setDestination(ColorCalibration::ColorCalibrator::eScalarSelect destination) override
    {
        return called("setDestination", QString::number(int(destination)));
    }
    bool lutProgress(float& progress) override
    {
        progress = 0.25f;
        return called("lutProgress");
    }
    bool setCalibrationFlag(bool on) override { return called("setCalibrationFlag", QString::number(on)); }
    bool isSaveCalibrationSupported() override { return called("isSaveCalibrationSupported"); }
    bool shutDown() override { return called("shutDown"); }
    bool sendLiteral(const std::vector<unsigned char>& bytes) override
    {
        // Bytes are written in hex without padding: { 0x51, 0x0a } is recorded as "sendLiteral(51
        // a)".
        QStringList hex;
        for (unsigned char b : bytes)
            hex << QString::number(b, 16);
        return called("sendLiteral", hex.join(QLatin1Char(' ')));
    }
    bool testCompression(const std::vector<unsigned short>& values, std::vector<unsigned char>& first,
        std::vector<unsigned char>& second) override
    {
        // The two results differ in length on purpose of the answer: the first has one byte per
        // input value, the second a single byte, so swapped outputs are noticeable.
        first.assign(values.size(), 0xaa);
        second.assign(1, 0xbb);
        return called("testCompression", QString::number(values.size()));
    }
    bool isReadyToReceive() override { return called("isReadyToReceive"); }
    bool encodeMatrix(double value, unsigned short& encoded) override
    {
        encoded = 0x1234;
        return called("encodeMatrix", QString::number(value));
    }
    bool sendBadLengthCommand() override { return called("sendBadLengthCommand"); }
    bool testSetEncoding(int encoding) override { return called("testSetEncoding", QString::number(encoding)); }
    bool testReset() override { return called("testReset"); }
    bool receiveColorMatrix(std::vector<double>& values) override
    {
        // Records the size of the caller's vector and leaves its contents alone.
        return called("receiveColorMatrix", QString::number(values.size()));
    }
    bool attachLoopback(ColorCalibration::IMessageObserver*) override { return called("attachLoopback"); }
    bool detachLoopback(ColorCalibration::IMessageObserver*) override { return called("detachLoopback"); }
    bool sendUniformity() override { return called("sendUniformity"); }
    bool initializeUniformity() override { return called("initializeUniformity"); }
    bool byteDelay(int& us) override
    {
        us = 35;
        return called("byteDelay");
    }
    bool setByteDelay(int us) override { return called("setByteDelay", QString::number(us)); }
    // The answer of clockSpeedI2C(). sendClockSpeedI2C() only records its argument and does not
    // change this.
    int clockSpeed = 400;
    bool clockSpeedI2C(int& kHz) override
    {
        kHz = clockSpeed;
        return called("clockSpeedI2C");
    }
    bool sendClockSpeedI2C(int kHz) override { return called("sendClockSpeedI2C", QString::number(kHz)); }

private:
    bool called(const char* name, const QString& arguments = QString())
    {
        // Recording precedes the refusal check, so retries of a refused call can be counted. Both
        // placeholders are filled in one pass, which keeps a percent sign in the arguments from
        // being taken for a placeholder.
        sent << QStringLiteral("%1(%2)").arg(QLatin1String(name), arguments);
        return !refuse.contains(QLatin1String(name));
    }
    bool command(const char* name)
    {
        sent << QLatin1String(name);
        return !refuse.contains(QLatin1String(name));
    }
    bool sendLut(const char* name, std::vector<unsigned short>& into, const std::vector<unsigned short>& lut)
    {
        if (!command(name))
            return false;
        // The table is copied both into the history and into the monitor, so later sends do not
        // alter what earlier entries show.
        luts.push_back(lut);
        encodedSends.push_back(isEncodingEnabled());
        into = lut;
        return true;
    }
};

// Answers every measure with the monitor's reading, on the observer's thread. cancelAt: the
// measurement (1-based) that is cancelled instead, with cancelCode; hold: never answers.
class ScriptedMeasureObserver : public ColorCalibration::IMeasureObserver {
public:
    explicit ScriptedMeasureObserver(VirtualMonitor& monitor)
        : m_monitor(monitor)
    {
    }

    VirtualMonitor& m_monitor;
    QList<int> completions;
    // counts and numbers gain one entry per measurement, also for those that are held or
    // cancelled.
    QList<unsigned long> counts; // target count at each measurement
    QList<unsigned long> numbers;
    int measured = 0;
    // Zero cancels nothing, because `measured` is already 1 when the first comparison is made.
    int cancelAt = 0;
    unsigned cancelCode = 110;
    bool hold = false;
    bool answerOnDisplay = false; // the reading arrives before the thread asks for it
    // Belongs to the patch on display: it is cleared by each display() and makes the following
    // measure() do nothing if the answer has already been given.
    bool answered = false;
    // A reading of its own instead of the monitor's (the searches' scripted readings).
    std::function<Vec3(const Vec3& rgb)> reading;

    void display() override
    {
        answered = false;
        if (answerOnDisplay) {
            // Set before answering, so that a measure() coming in while the answer is being
            // delivered does not count and answer the same patch twice.
            answered = true;
            answer();
        }
    }
    void measure() override
    {
        if (answered)
            return;
        answer();
    }
    void complete(int statusCode) override { completions << statusCode; }

private:
    void answer()
    {
        // The counters come ahead of every early return, so a test can see that a measurement was
        // requested even if it got no reading.
        ++measured;
        counts << targetCount();
        numbers << targetNumber();
        if (hold)
            return;
        if (measured == cancelAt) {
            cancel(cancelCode);
            return;
        }
        CVAL::RgbColorValue shown;
        // Without a current target there is nothing to show, and the request ends with no reading.
        if (!target(shown))
            return;
        const Vec3 rgb { shown.R(), shown.G(), shown.B() };
        // A scripted reading receives the displayed RGB and must return luminance, x, y, the same
        // order as yxy().
        const Vec3 v = reading ? reading(rgb) : m_monitor.yxy(rgb);
        CVAL::YxyColorValue value;
        value.setValue(v[0], v[1], v[2]);
        done(value);
    }
};

// Collects the library's log lines and status codes.
class RecordingMessageObserver : public ColorCalibration::IMessageObserver {
public:
    QStringList lines;
    QList<int> codes;
    void update(const std::string& text) override { lines << QString::fromStdString(text); }
    void statusUpdate(int code) override { codes << code; }
    bool contains(const QString& text) const
    {
        for (const QString& line : lines)
            if (line.contains(text))
                return true;
        return false;
    }
    // Counts lines, not occurrences: a line holding the text twice adds one. As with contains(), a
    // part of a line is enough to match.
    int count(const QString& text) const
    {
        int n = 0;
        for (const QString& line : lines)
            n += line.contains(text) ? 1 : 0;
        return n;
    }
};

// A simulated monitor made the facade's current display, with a message observer on the log.
class CalibrationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pointer goes to the facade, and the fixture does not delete it; TearDown only has
        // the facade's current controller set back to null.
        controller = new FakeDisplayController(monitor);
        ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(controller);
        // Attached last, so lines logged while the controller is being installed are not among
        // `messages`.
        ColorCalibration::ColorCalibrator::getInstance()->attach(&messages);
    }
    void TearDown() override
    {
        // The facade is shared by all tests and outlives this fixture, so it must let go of the
        // observer and the controller before the members they refer to are destroyed.
        ColorCalibration::ColorCalibrator::getInstance()->detach(&messages);
        ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
    }
    static ColorCalibration::ColorCalibrator* calibrator() { return ColorCalibration::ColorCalibrator::getInstance(); }
    // Waits for the run's end and for its report to reach the observer.
    bool finished(ScriptedMeasureObserver& observer)
    {
        // Up to 60 s for the thread to end, then up to 5 s for complete(), then one more round of
        // events for anything still queued. The first wait that times out ends the chain with
        // false.
        return QTest::qWaitFor([&] { return !controller->calibrateThread().isRunning(); }, 60000)
            && QTest::qWaitFor([&] { return !observer.completions.isEmpty(); }, 5000)
            && QTest::qWaitFor([&] { QCoreApplication::processEvents(); return true; }, 10);
    }
    void target(ColorCalibration::ColorCalibrator::eDisplayColorSpace space = ColorCalibration::ColorCalibrator::CS_SRGB)
    {
        // The colour space goes first, because choosing one drops the white point set before;
        // EngineParametersTest depends on that.
        calibrator()->setColorSpace(space);
        calibrator()->setWhitePointIlluminant(ColorCalibration::ColorCalibrator::CIE_D65);
        calibrator()->setGamma(2.2);
        calibrator()->setLuminance(120);
    }

    VirtualMonitor monitor;
    FakeDisplayController* controller = nullptr;
    RecordingMessageObserver messages;
};

} // namespace calibtest
