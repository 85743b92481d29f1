/*
 * Implements the library's instrument interface on top of the pod calls, which all work on the
 * block that m_block points to. A family and connection are chosen first, then
 * InitializeCalibrator picks the block and opens the pod; AutoAttach, AddExisting and
 * AttachWithInventoryInfo are ways to get through that step. m_status is 0 after a successful
 * open, and the calibrator type read from the pod decides which measuring path is taken. Colour
 * readings end in m_last. Luminance-only pods are instead read channel by channel, and the three
 * results are combined into one colour.
 */
#include "MeridelCalibrator.h"

#include "CalibrationSlots.h"
#include "DisplayMeasure.h"
#include "GammaDevice.h"
#include "PodMeasure.h"
#include "Processes.h"
#include "QipFrame.h"
#include "QipMeasure.h"
#include "SigmaRegisters.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace meridel {

namespace {

// AddExisting picks the family from this table and the next. No type is in both, and types 0, 1
// and 25 are in neither, so AddExisting refuses them.
constexpr uint32_t kChromaTypes[] = { 2, 3, 4, 8, 9, 10, 11, 12, 18, 19, 20, 22, 23, 24, 26 };
constexpr uint32_t kGammaTypes[] = { 5, 6, 7, 13, 14, 15, 16, 17, 21 };
constexpr uint32_t kLcdTypes[] = { 8, 9, 20, 21, 22, 23, 24, 25, 26 };
constexpr uint32_t kLuminanceOnlyTypes[] = { 5, 6, 13, 14, 21 };
// Read only by CalibratorDoesDarkCurrent; SupportsDarkCurrentMeasurement asks the pod instead.
constexpr uint32_t kDarkCurrentTypes[] = { 6, 9, 11, 20, 21, 22 };

// Takes the array by reference so that its length is deduced and a table can grow without a count
// to update.
template <size_t N> bool in(const uint32_t (&set)[N], uint32_t type)
{
    return std::find(std::begin(set), std::end(set), type) != std::end(set);
}

// Where a single-channel pod of type 21 keeps its three channel factors in its header.
constexpr size_t kSingleChannelFactors = 832;

// These numbers are passed to qipSupportsFunction_M as they are, so they must not be renumbered to
// close the gap before 7.
enum SupportQuery : uint32_t { kDarkCurrent = 1, kSetFrequency = 2, kIntegrationTime = 3, kAmbient = 4, kLeds = 7 };

} // namespace

CMeridelCalibrator::CMeridelCalibrator() = default;

// Closes whichever block m_block points to, a caller's included, so a block given to
// InitializeCalibrator or AddExisting must outlive this object unless another one replaces it.
CMeridelCalibrator::~CMeridelCalibrator()
{
    pod::qipCloseCalibrator_M(m_block);
}

// Puts the period count used by MeasureFrequency and SetMeasurementSpeed back to 12, so a value
// chosen before an open does not survive it.
void CMeridelCalibrator::afterOpen()
{
    m_periods = 12;
}

// Keeps a copy of the start of the block and, for type 21, takes three doubles from bytes 832 to
// 855 of it. A factor that is NaN, infinite, zero or negative is ignored and that channel keeps
// the scale it had.
void CMeridelCalibrator::takeSingleChannelFactors()
{
    std::memcpy(m_header, m_block, sizeof m_header);
    if (pod::qipGetCalibratorType_M(m_block) != 21)
        return;
    double factors[3];
    std::memcpy(factors, m_header + kSingleChannelFactors, sizeof factors);
    for (int i = 0; i < 3; ++i)
        if (std::isfinite(factors[i]) && factors[i] > 0)
            m_scale[i] = factors[i];
}

bool CMeridelCalibrator::openGammaFamily()
{
    switch (m_gammaConnection) {
    case NoGamma:
        afterOpen();
        return true;
    case Serial:
        m_status = kGammaNotOpened;
        m_flags[0] = m_flags[1] = 0;
        m_flags[2] = 1;
        m_gammaValue = 100;
        pod::qipOpenSerialGamma_M(m_block, uint16_t(m_serialPort), m_version);
        afterOpen();
        return true;
    case Usb:
        // Set before the attempt, so the early return on a failed open leaves the failure in
        // m_status; only success clears it.
        m_status = kGammaNotOpened;
        m_flags[0] = m_flags[1] = 0;
        m_flags[2] = 1;
        m_gammaValue = 100;
        if (pod::qipOpenUSBGamma_M(m_block, m_version) != 0)
            return false;
        m_status = 0;
        takeSingleChannelFactors();
        afterOpen();
        return true;
    // Neither value makes a pod call: 2 resets the period count and returns true, 3 returns false.
    case 2:
    case 3:
        m_status = kGammaNotOpened;
        m_flags[0] = m_flags[1] = 0;
        m_flags[2] = 1;
        m_gammaValue = 100;
        if (m_gammaConnection == 2)
            afterOpen();
        return m_gammaConnection == 2;
    default:
        m_status = kGammaNotOpened;
        return false;
    }
}

// A null device selects the object's own block. m_block is switched before the checks, so it has
// changed even when the call is refused. The family and at least one connection must have been
// chosen beforehand.
bool CMeridelCalibrator::InitializeCalibrator(void* device)
{
    m_block = device ? static_cast<pod::CaldataBlock*>(device) : &m_ownBlock;
    if (m_family == kNotChosen) {
        m_status = kNoFamily;
        return false;
    }
    if (m_gammaConnection == kNotChosen && m_chromaConnection == kNotChosen) {
        m_status = kGammaNotOpened;
        return false;
    }
    // A failed adapter open leaves m_status as it was, while a failed serial open sets
    // kSerialFailed. The serial port number plays no part for the adapter.
    const auto openChromaSerialOrAdapter = [this](int32_t connection) {
        if (connection == UsbAdapter) {
            if (pod::qipOpenUSBAdapter_M(m_block, m_version) != 0)
                return false;
            m_status = 0;
            afterOpen();
            return true;
        }
        if (pod::qipOpenCalibrator_M(m_block, uint16_t(m_serialPort), m_version) != 0) {
            m_status = kSerialFailed;
            return false;
        }
        m_status = 0;
        afterOpen();
        return true;
    };
    switch (m_family) {
    case ChromaFamily:
        // UsbType11 is accepted too because the first open of a type 11 pod rewrites the
        // connection to it, and a later open must still come this way.
        if (m_chromaConnection == Usb || m_chromaConnection == UsbType11) {
            if (pod::qipOpenUSBChroma_M(m_block, m_version, 1) != 0)
                return false;
            m_status = 0;
            const uint32_t type = pod::qipGetCalibratorType_M(m_block);
            if (type == 11) {
                m_chromaConnection = UsbType11;
                // The pod is told to average one measurement because MeasureYxy does the averaging
                // itself for this connection.
                pod::qipSetNumMeasToAvg_M(m_block, 1);
            }
            // Selects the calibration for the remembered technology again on the newly opened pod.
            if (type == 9)
                SetTechnology(m_technology);
            afterOpen();
            return true;
        }
        if (m_chromaConnection == UsbAdapter || m_chromaConnection == Serial)
            return openChromaSerialOrAdapter(m_chromaConnection);
        m_status = kUnsupportedConnection;
        return false;
    case ChromaSerialFamily:
        // Set first so that a connection this family doesn't handle is reported; a successful open
        // overwrites it with 0.
        m_status = kUnsupportedConnection;
        if (m_chromaConnection == UsbAdapter || m_chromaConnection == Serial)
            return openChromaSerialOrAdapter(m_chromaConnection);
        return false;
    case GammaFamily:
        return openGammaFamily();
    default:
        m_status = kUnsupportedConnection;
        return false;
    }
}

// Forgets the family and both connections, so InitializeCalibrator refuses to run until they are
// chosen again. m_block keeps its value.
bool CMeridelCalibrator::CloseCalibrator()
{
    pod::qipCloseCalibrator_M(m_block);
    m_status = m_family = m_gammaConnection = m_chromaConnection = kNotChosen;
    m_attached = false;
    return true;
}

bool CMeridelCalibrator::AutoAttach()
{
    // A failed USB chroma open doesn't touch m_status, so it needs a failure value beforehand;
    // otherwise an old 0 would look like success.
    m_status = kSerialFailed;
    select(ChromaFamily, NoGamma, Usb);
    InitializeCalibrator(nullptr);
    bool usb = m_status == 0;
    struct Attempt {
        int32_t family, gamma, chroma, port;
        bool usb;
    };
    const Attempt attempts[] = { { GammaFamily, Usb, kNotChosen, 1, true }, { ChromaFamily, kNotChosen, Serial, 1, false },
        { ChromaFamily, kNotChosen, Serial, 2, false }, { GammaFamily, Serial, kNotChosen, 1, false },
        { GammaFamily, Serial, kNotChosen, 2, false } };
    // Success is read from m_status, and the test comes before the next attempt so that usb still
    // describes the one that worked. With a chroma pod on serial port 2, the attempts on USB and
    // port 1 fail, port 2 sets m_status to 0, and the next pass breaks with usb false.
    for (const Attempt& a : attempts) {
        if (m_status == 0)
            break;
        select(a.family, a.gamma, a.chroma);
        m_serialPort = a.port;
        InitializeCalibrator(nullptr);
        usb = a.usb;
    }
    if (m_status != 0) {
        m_attached = false;
        return false;
    }
    // The LEDs are switched off only for a pod found over USB.
    if (usb)
        TurnLEDsOff();
    m_attached = true;
    return true;
}

// Takes over a block without opening it: the type is read from the pod and the family follows from
// the tables, so type 13 gives GammaFamily and type 18 ChromaFamily. Refused while a pod is
// attached or after the two failure states tested here.
bool CMeridelCalibrator::AddExisting(void* device)
{
    if (m_attached || m_status == kUnsupportedConnection || m_status == kGammaNotOpened)
        return false;
    m_block = device ? static_cast<pod::CaldataBlock*>(device) : &m_ownBlock;
    const uint32_t type = pod::qipGetCalibratorType_M(m_block);
    if (type < 27 && in(kChromaTypes, type)) {
        select(ChromaFamily, kNotChosen, Usb);
    } else if (type < 27 && in(kGammaTypes, type)) {
        select(GammaFamily, Usb, kNotChosen);
    } else {
        m_status = kNoFamily;
        m_family = -1;
        return false;
    }
    m_status = 0;
    m_attached = true;
    // Repeats the set-up that the USB open paths do after a successful open, since no open runs
    // here; the two places have to be kept in step.
    if (m_family == ChromaFamily) {
        if (type == 11) {
            m_chromaConnection = UsbType11;
            pod::qipSetNumMeasToAvg_M(m_block, 1);
        }
        if (type == 9)
            SetTechnology(m_technology);
    } else {
        m_flags[0] = m_flags[1] = 0;
        m_flags[2] = 1;
        m_gammaValue = 100;
        takeSingleChannelFactors();
    }
    afterOpen();
    return true;
}

// Returns true in each case, even for a null inventory; m_attached is set only when the open
// succeeds.
bool CMeridelCalibrator::AttachWithInventoryInfo(pod::CALINVENTORY* inventory)
{
    if (!inventory)
        return true;
    m_block->header.connectionKind = inventory->connectionKind;
    m_block->header.deviceIndex = inventory->deviceIndex;
    if (inventory->connectionKind == 1) {
        // Types 13 to 17 are opened as gamma pods, and every other USB type goes the chroma way.
        if (inventory->calibratorType >= 13 && inventory->calibratorType <= 17)
            select(GammaFamily, Usb, kNotChosen);
        else
            select(ChromaFamily, kNotChosen, Usb);
        if (InitializeCalibrator(nullptr)) {
            TurnLEDsOff();
            m_attached = true;
        }
    } else {
        select(ChromaFamily, kNotChosen, Serial);
        m_serialPort = 1;
        if (InitializeCalibrator(nullptr))
            m_attached = true;
    }
    return true;
}

// Hands back the pod's own status and leaves m_status, the family and m_attached alone, as does
// CloseCalibratorSerial.
int CMeridelCalibrator::InitializeCalibratorSerial(unsigned short port)
{
    return pod::qipOpenCalibrator_M(m_block, port, m_version);
}

int CMeridelCalibrator::CloseCalibratorSerial()
{
    return pod::qipCloseCalibrator_M(m_block);
}

// The count matters only for UsbType11, where anything below 1 is taken as 1; other connections
// take one reading. The result goes to m_last in either case.
bool CMeridelCalibrator::MeasureYxy(int count)
{
    if (m_chromaConnection == UsbType11) {
        const int n = std::max(count, 1);
        double sum[3] = {};
        bool ok = true;
        for (int i = 0; i < n; ++i) {
            double Yxy[4] = {};
            // The measurement stands before ok in the expression, so it still runs after an
            // earlier one failed, and one failure makes the whole result false.
            ok = pod::qipAutoMeasureYxy_M(m_block, m_unit, Yxy) == 0 && ok;
            for (int k = 0; k < 3; ++k)
                sum[k] += Yxy[k];
        }
        // The last member is derived from the averages: x of 0.31 and 0.33 with y of 0.33 twice
        // gives 0.32, 0.33 and 1 - 0.32 - 0.33 = 0.35.
        m_last = { sum[0] / n, sum[1] / n, sum[2] / n, 1 - sum[1] / n - sum[2] / n };
        return ok;
    }
    double Yxy[4] = {};
    const int status = pod::qipAutoMeasureYxy_M(m_block, m_unit, Yxy);
    m_last = { Yxy[0], Yxy[1], Yxy[2], Yxy[3] };
    // Status -601 is accepted like 0, here and in MeasureYxyCRTMode; MeasureYxyEx returns the raw
    // status instead.
    return status == 0 || status == -601;
}

bool CMeridelCalibrator::MeasureYxy(dYxy* reading, short count)
{
    const bool ok = MeasureYxy(int(count));
    if (reading)
        *reading = m_last;
    return ok;
}

void CMeridelCalibrator::MeasureFrequency()
{
    double frequency = 0;
    pod::qipMeasMonFreqAndSetIntTime_M(m_block, uint16_t(m_periods), &frequency);
    m_refreshPeriod = frequency;
    // Read back so that m_integrationTime matches what the pod holds after the frequency
    // measurement.
    pod::qipGetIntegrationTime_M(m_block, &m_integrationTime);
}

// The text lives in a member buffer that the next call writes again, so the pointer is good only
// as long as this object.
const char* CMeridelCalibrator::GetToolkitVersionString()
{
    pod::qipGetToolkitRev_M(m_toolkitVersion);
    return m_toolkitVersion;
}

bool CMeridelCalibrator::MeasureAmbient(dYxy* reading)
{
    double Yxy[4] = {};
    int status;
    // For type 25 the call yields a luminance alone, so x and y are set to 0.
    if (GetCalibratorType() == 25) {
        status = pod::qipMeasureAmbientLuminance_M(m_block, m_unit, &Yxy[0]);
        Yxy[1] = Yxy[2] = 0;
    } else {
        status = pod::qipMeasureAmbient_M(m_block, m_unit, Yxy);
    }
    // On failure both m_ambient and the caller's reading keep their earlier values. On success the
    // reading's z is still left as it was.
    if (status != 0)
        return false;
    m_ambient[0] = Yxy[0];
    m_ambient[1] = Yxy[1];
    m_ambient[2] = Yxy[2];
    if (reading) {
        reading->Y = Yxy[0];
        reading->x = Yxy[1];
        reading->y = Yxy[2];
    }
    return true;
}

bool CMeridelCalibrator::SupportsTechnology(CAL_DISPLAY_TECHNOLOGY technology)
{
    switch (technology) {
    case CAL_DISPLAY_CRT:
        return SupportsTechnology(CALIBRATOR_CRT);
    case CAL_DISPLAY_LCD:
        return SupportsTechnology(CALIBRATOR_LCD);
    case CAL_DISPLAY_AMBIENT:
        return pod::qipSupportsFunction_M(m_block, kAmbient) != 0;
    default:
        return false;
    }
}

bool CMeridelCalibrator::SupportsTechnology(CALIBRATOR_TECHNOLOGY technology)
{
    if (technology == CALIBRATOR_CRT)
        return true;
    return in(kLcdTypes, pod::qipGetCalibratorType_M(m_block));
}

bool CMeridelCalibrator::SupportsDarkCurrentMeasurement()
{
    return pod::qipSupportsFunction_M(m_block, kDarkCurrent) != 0;
}

// Only types 8 and 9 are asked; each other type is taken to support it.
bool CMeridelCalibrator::SupportsAmbientMeasurements()
{
    const uint32_t type = pod::qipGetCalibratorType_M(m_block);
    if (type == 8 || type == 9)
        return pod::qipSupportsFunction_M(m_block, kAmbient) != 0;
    return true;
}

bool CMeridelCalibrator::SupportsSetFrequency()
{
    return pod::qipSupportsFunction_M(m_block, kSetFrequency) != 0;
}

bool CMeridelCalibrator::SupportsSetIntegrationTimeSecs()
{
    return pod::qipSupportsFunction_M(m_block, kIntegrationTime) != 0;
}

bool CMeridelCalibrator::SetDarkCurrent(int count)
{
    return SupportsDarkCurrentMeasurement() && SetDarkCurrentValues(count) == 0;
}

int CMeridelCalibrator::SetDarkCurrentValues(int count)
{
    // Clamped before the cast, since a plain conversion would wrap: 70000 would become 4464 and
    // now becomes 65535, and a negative count becomes 0.
    pod::qipSetNumDarkMeas_M(m_block, uint16_t(std::clamp(count, 0, 65535)));
    return pod::qipSetDarkCurrentEx_M(m_block);
}

// Gives the pod's integer values unscaled, as doubles. The pointers must not be null.
bool CMeridelCalibrator::GetDarkCurrentValues(double* red, double* green, double* blue)
{
    uint32_t r = 0, g = 0, b = 0;
    pod::SigmaGetDarkCurrent_M(m_block, &r, &g, &b);
    *red = r;
    *green = g;
    *blue = b;
    return true;
}

bool CMeridelCalibrator::GetIntegrationTimeSecs(double* seconds)
{
    if (!SupportsSetIntegrationTimeSecs())
        return false;
    GetIntegrationTimeSeconds();
    *seconds = m_integrationTime;
    return true;
}

long CMeridelCalibrator::GetSerialNumber()
{
    return long(pod::qipGetCalibratorSerialNumber_M(m_block));
}

// The buffer must have room for 22 bytes.
bool CMeridelCalibrator::GetSerialNumber(char* text)
{
    if (!text)
        return false;
    // A long needs at most 21 characters.
    std::snprintf(text, 22, "%ld", GetSerialNumber());
    return true;
}

bool CMeridelCalibrator::SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY technology)
{
    // Ambient is refused even where SupportsTechnology would accept it, because only CRT and LCD
    // have a calibration to select.
    if ((technology != CAL_DISPLAY_CRT && technology != CAL_DISPLAY_LCD) || !SupportsTechnology(technology))
        return false;
    SetTechnology(technology == CAL_DISPLAY_CRT ? CALIBRATOR_CRT : CALIBRATOR_LCD);
    return true;
}

// The choice is also remembered: type 9 pods get it again when opened, and measureChannel picks
// its mode by it.
void CMeridelCalibrator::SetTechnology(CALIBRATOR_TECHNOLOGY technology)
{
    m_technology = technology;
    pod::qipSelectCalibration_M(m_block, technology == CALIBRATOR_LCD ? 1 : 0);
}

// Once the arguments and support are accepted, rgb is written whatever the status, so the result
// has to be checked.
bool CMeridelCalibrator::GetRGBfromYxy(dYxy* reading, dRGB* rgb)
{
    if (!SupportsRGBdataConversion() || !reading || !rgb)
        return false;
    double signals[3] = {};
    const int status = pod::qipGetRGBvaluesFromYxy_M(m_block, m_unit, reading->Y, reading->x, reading->y, signals);
    colorDebug("CMeridelCalibrator::GetRGBfromYxy (Yxy) %f %f %f -> (RGB) %f %f %f\n", reading->Y, reading->x,
        reading->y, signals[0], signals[1], signals[2]);
    *rgb = { signals[0], signals[1], signals[2] };
    return status == 0;
}

// Converts the last reading, so a measurement has to come first.
bool CMeridelCalibrator::GetRGBfromYxy()
{
    pod::qipGetRGBvaluesFromYxy_M(m_block, m_unit, m_last.Y, m_last.x, m_last.y, m_lastRGB);
    return true;
}

bool CMeridelCalibrator::GetRGB2XYZmatrix(double*)
{
    SupportsMATRIXreturn();
    return false;
}

int CMeridelCalibrator::GetCalibratorType()
{
    return int(pod::qipGetCalibratorType_M(m_block));
}

bool CMeridelCalibrator::IsLuminanceOnlyDevice()
{
    return in(kLuminanceOnlyTypes, pod::qipGetCalibratorType_M(m_block));
}

bool CMeridelCalibrator::CalibratorDoesDarkCurrent()
{
    return in(kDarkCurrentTypes, pod::qipGetCalibratorType_M(m_block));
}

int CMeridelCalibrator::MeasureYxyEx()
{
    double Yxy[4] = {};
    const int status = pod::qipMeasureYxyEx_M(m_block, m_unit, Yxy);
    m_last = { Yxy[0], Yxy[1], Yxy[2], Yxy[3] };
    return status;
}

bool CMeridelCalibrator::MeasureYxyCRTMode()
{
    double Yxy[4] = {};
    const int status = pod::qipMeasureYxy_M(m_block, m_unit, Yxy);
    m_last = { Yxy[0], Yxy[1], Yxy[2], Yxy[3] };
    return status == 0 || status == -601;
}

bool CMeridelCalibrator::MeasureYxyCRTMode(dYxy* reading)
{
    const bool ok = MeasureYxyCRTMode();
    if (reading)
        *reading = m_last;
    return ok;
}

void CMeridelCalibrator::SetMeasurementSpeed()
{
    // Connection 2 is left out, as openGammaFamily opens no pod for it.
    if (m_gammaConnection != 2)
        pod::qipSetNumPeriodsToMeasure_M(m_block, uint16_t(m_periods));
}

bool CMeridelCalibrator::GetIntegrationTimeSeconds()
{
    pod::qipGetIntegrationTime_M(m_block, &m_integrationTime);
    return true;
}

bool CMeridelCalibrator::SetIntegrationTimeSeconds()
{
    return pod::qipSetIntegrationTime_M(m_block, m_integrationTime) == 0;
}

// Sends the value held in m_integrationTime, but only if the pod supports setting it.
bool CMeridelCalibrator::SetIntegrationTimeSecs()
{
    return SupportsSetIntegrationTimeSecs() && SetIntegrationTimeSeconds();
}

int CMeridelCalibrator::GetLumOnlyData()
{
    uint32_t counts[3] = {};
    pod::qipMeasureRawData_M(m_block, reinterpret_cast<uint8_t*>(counts));
    // Only the first count is used, with the black level taken off: 1500 less 200 gives 1300, and
    // 150 less 200 gives 0. The subtraction is done in 64 bits because an unsigned 32-bit count
    // may not fit the result type.
    m_rawCount = int32_t(std::clamp<int64_t>(int64_t(counts[0]) - m_blackCount, 0, INT32_MAX));
    return 0;
}

void CMeridelCalibrator::MeasureLumOnlyBlack()
{
    // The old black level must be cleared first, or it would be subtracted from the new one: an
    // old 200 and a true 210 would leave 10.
    m_blackCount = 0;
    GetLumOnlyData();
    m_blackCount = m_rawCount;
}

// Type 21 delivers a luminance directly, while other types give a raw count that is multiplied by
// the channel's scale. The channel must be 0, 1 or 2, as it is used as an index unchecked.
int CMeridelCalibrator::measureChannel(int channel)
{
    if (pod::qipGetCalibratorType_M(m_block) == 21) {
        const int32_t mode = m_technology == CALIBRATOR_LCD ? 1 : 5;
        return pod::qipChannel1Measure_M(m_block, m_unit, mode, uint16_t(channel), &m_channelLuminance[channel]);
    }
    const int result = GetLumOnlyData();
    m_channelLuminance[channel] = m_rawCount * m_scale[channel];
    return result;
}

// Makes the latest three channel luminances the reference for GetLumOnlyYxy, so all three channels
// must be measured before it. Luminances of 20, 70 and 10 give Y shares of 0.2, 0.7 and 0.1; a sum
// of zero keeps the old shares.
void CMeridelCalibrator::CalcCorrectedScaleFactors()
{
    const double sum = m_channelLuminance[0] + m_channelLuminance[1] + m_channelLuminance[2];
    for (int c = 0; c < 3; ++c) {
        m_referenceLuminance[c] = m_channelLuminance[c];
        if (sum > 0)
            m_primaries[c].Y = m_channelLuminance[c] / sum;
        const dYxy& p = m_primaries[c];
        if (p.y != 0) {
            // Converts x, y and Y to X, Y and Z. With x 0.64, y 0.33 and a share of 0.2, X is
            // 0.128 / 0.33, about 0.388. A zero y is skipped because it would divide by zero.
            m_matrix[c * 3] = p.x * p.Y / p.y;
            m_matrix[c * 3 + 1] = p.Y;
            m_matrix[c * 3 + 2] = (1 - p.x - p.y) * p.Y / p.y;
        }
    }
}

void CMeridelCalibrator::GetLumOnlyYxy(dYxy* reading)
{
    if (!reading)
        return;
    double X = 0, Y = 0, Z = 0;
    for (int c = 0; c < 3; ++c) {
        // The channel's level relative to the reference: 35 against 70 gives 0.5. A reference of
        // zero, as before CalcCorrectedScaleFactors has had a usable reading, counts as level 0.
        const double level = m_referenceLuminance[c] != 0 ? m_channelLuminance[c] / m_referenceLuminance[c] : 0;
        const dYxy& p = m_primaries[c];
        if (p.y == 0)
            continue;
        X += level * p.x / p.y;
        Y += level;
        Z += level * (1 - p.x - p.y) / p.y;
    }
    const double sum = X + Y + Z;
    reading->Y = Y;
    // With all channels dark the sum is zero, and the chromaticity is given as 0 instead of a
    // division by zero.
    reading->x = sum != 0 ? X / sum : 0;
    reading->y = sum != 0 ? Y / sum : 0;
    reading->z = sum != 0 ? Z / sum : 0;
}

bool CMeridelCalibrator::SupportsLEDs()
{
    return pod::qipSupportsFunction_M(m_block, kLeds) != 0;
}

// Does nothing on a pod without LEDs, and the status the pod returns is dropped.
void CMeridelCalibrator::SetLEDs(unsigned char mask)
{
    if (!SupportsLEDs())
        return;
    uint8_t status = 0;
    pod::ChromaLEDControl_M(m_block, mask, 0, &status);
}

} // namespace meridel
