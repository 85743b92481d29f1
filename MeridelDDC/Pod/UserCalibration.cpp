/*
 * Fits a 3 x 3 matrix that takes pod signals to target XYZ and stores it in the pod. There are two
 * routes: fromSignals and the call that takes readings both end in calibration 1, while
 * storeInSlot serves the calls that choose a slot. Each route validates first, then solves, and
 * only then backs up and stores, so colours that are refused or cannot be solved reach neither the
 * backup nor the store. After a successful store the block's header takes the same matrix and slot
 * number, which makes the new calibration the active one.
 */
#include "UserCalibration.h"
#include "PodTypes.h"

#include "CalibrationSlots.h"
#include "ChromaDevice.h"
#include "ColorMath.h"
#include "Folders.h"
#include "QipFrame.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace meridel::pod {

namespace {

// Function number put to qipSupportsFunction_M before slot 2 or 3 is used.
constexpr uint32_t kCapabilityMoreSlots = 8;

// The open flag is tested before the calibrator type, so a closed pod reports kPodNotOpen whatever
// type its header holds.
int check(const CaldataBlock* block)
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    return inSet(block->header.calibratorType, kUserCalibrationTypes) ? kPodOk : kPodNotSupported;
}

// Versions 3 and 6 are turned away with kPodNoCalibrationSlots on both storing routes.
bool oldStructure(const CaldataBlock* block)
{
    const uint16_t version = imageWord(block, image::kStructureVersion);
    return version == 3 || version == 6;
}

// Y, x and y must be non-zero: targetColumns divides by y, and a zero Y would turn the whole
// column into zeros. The fourth double is ignored.
bool targetUsable(const double t[4])
{
    return t[0] != 0 && t[1] != 0 && t[2] != 0;
}

// Columns of a 3 x n matrix: the target XYZ.
void targetColumns(const double targets[][4], int n, std::vector<double>& a)
{
    // Laid out row by row with n values to a row: X first, then Y, then Z. Y = 100, x = 0.25, y =
    // 0.5 gives X = 0.25 * 100 / 0.5 = 50 and Z = (1 - 0.25 - 0.5) * 100 / 0.5 = 50.
    a.assign(3 * n, 0);
    for (int i = 0; i < n; ++i) {
        const double Y = targets[i][0], x = targets[i][1], y = targets[i][2];
        a[i] = x * Y / y;
        a[n + i] = Y;
        a[2 * n + i] = (1 - x - y) * Y / y;
    }
}

// Same row layout as targetColumns, one row per channel, so column i of both matrices belongs to
// the same colour.
void signalColumns(const double signals[][3], int n, std::vector<double>& b)
{
    b.assign(3 * n, 0);
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < 3; ++r)
            b[r * n + i] = signals[i][r];
}

// A system whose colours do not span the three channels has no usable answer.
int solve(const std::vector<double>& a, const std::vector<double>& b, int n, double m[9])
{
    if (A_solve(a.data(), 3, n, b.data(), 3, n, m) != 0)
        return kPodNoMatrixProduct;
    // A zero status does not settle it: an infinity or NaN among the nine values would otherwise
    // go on to be stored.
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(m[i]))
            return kPodNoMatrixProduct;
    return kPodOk;
}

// Best effort, in the library's private data folder rather than wherever the caller runs.
void writeDump(const char* name, const std::vector<double>& a, const std::vector<double>& b, const double m[9],
    const double targets[][4], const double signals[][3], int n)
{
    // An empty path or a file that cannot be opened ends the dump silently, and the calibration
    // goes on without it.
    const std::string path = pocketaFilePath(name);
    if (path.empty())
        return;
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return;
    std::fputs("XYZ\n", f);
    for (double v : a)
        std::fprintf(f, "%e\n", v);
    std::fputs("RGB\n", f);
    for (double v : b)
        std::fprintf(f, "%e\n", v);
    std::fputs("Matrix:\n", f);
    for (int i = 0; i < 9; ++i)
        std::fprintf(f, "%e\n", m[i]);
    // a and b may already carry weights, so XYZ is worked out again from the targets: the lists
    // above show what was solved, these tables show the colours as given.
    std::vector<double> xyz;
    targetColumns(targets, n, xyz);
    std::fputs("XYZ\n", f);
    for (int i = 0; i < n; ++i)
        std::fprintf(f, "%e %e %e\n", xyz[i], xyz[n + i], xyz[2 * n + i]);
    std::fputs("RGB\n", f);
    for (int i = 0; i < n; ++i)
        std::fprintf(f, "%e %e %e\n", signals[i][0], signals[i][1], signals[i][2]);
    std::fclose(f);
}

// The name bytes start as 0xFF, and storeInSlot overwrites them when the call brings a name. The
// date is the current time cut to 32 bits.
CalibrationData record(const double m[9])
{
    CalibrationData r {};
    r.slotEmpty = 0;
    for (int i = 0; i < 9; ++i)
        r.slotMatrix[i] = m[i];
    r.slotDate = static_cast<uint32_t>(std::time(nullptr));
    for (int i = 0; i < 4; ++i)
        r.slotName[i] = static_cast<char>(0xFF);
    return r;
}

// Called after the EEPROM write has succeeded, so the header does not announce a matrix that was
// refused. The header holds the values as floats.
void useStored(CaldataBlock* block, const double m[9], uint32_t slot)
{
    for (int i = 0; i < 9; ++i)
        block->header.matrix[i] = static_cast<float>(m[i]);
    block->header.activeCalibration = slot;
}

int storeCalibrationOne(CaldataBlock* block, const double m[9])
{
    const CalibrationData r = record(m);
    const int status = ChromaStoreCalData_1_ToEEPROM_M(block, &r);
    if (status != 0)
        return status;
    useStored(block, m, 1);
    return kPodOk;
}

// The calibration-1 calls over signals: checks, backup, solve, dump, store.
int fromSignals(CaldataBlock* block, const double targets[][4], const double signals[][3], int n, const char* dump)
{
    if (oldStructure(block))
        return kPodNoCalibrationSlots;
    // Stricter than storeInSlot: a zero in any signal channel is refused as well, so a colour that
    // leaves one channel dark ends the call.
    for (int i = 0; i < n; ++i)
        if (!targetUsable(targets[i]) || signals[i][0] == 0 || signals[i][1] == 0 || signals[i][2] == 0)
            return kPodZeroInputComponent;
    std::vector<double> a, b;
    targetColumns(targets, n, a);
    signalColumns(signals, n, b);
    double m[9];
    int status = solve(a, b, n, m);
    if (status != 0)
        return status;
    // A failed backup stops the call here, before calibration 1 is written.
    if ((status = podFactoryBackup_M(block)) != 0)
        return status;
    if (dump)
        writeDump(dump, a, b, m, targets, signals, n);
    return storeCalibrationOne(block, m);
}

} // namespace

// Takes four readings as Y, x, y instead of signals. They must have been made with the matrix now
// in the header, because the result is built on top of it.
int qipStoreUserCalibration_M(CaldataBlock* block, const double targets[][4], const double readings[][4])
{
    int status = check(block);
    if (status != 0)
        return status;
    if (oldStructure(block))
        return kPodNoCalibrationSlots;
    for (int i = 0; i < 4; ++i)
        if (!targetUsable(targets[i]) || !targetUsable(readings[i]))
            return kPodZeroInputComponent;
    std::vector<double> a, b;
    targetColumns(targets, 4, a);
    targetColumns(readings, 4, b);
    double m[9];
    if ((status = solve(a, b, 4, m)) != 0)
        return status;
    // The readings came through the active matrix: the new one maps the signals straight on.
    double combined[9];
    // With reading = active * signal and target = m * reading, the product m * active leads from
    // signal to target, so the order of the factors matters. An active matrix with 2 on its
    // diagonal and an m with 1.5 there combine to 3.
    if (MatMult(m, 3, 3, block->header.matrix, 3, 3, combined) != 0)
        return kPodNoMatrixProduct;
    if ((status = podFactoryBackup_M(block)) != 0)
        return status;
    return storeCalibrationOne(block, combined);
}

int qipStoreUserCalibrationEx_M(CaldataBlock* block, const double targets[][4], const double signals[][3])
{
    const int status = check(block);
    return status != 0 ? status : fromSignals(block, targets, signals, 4, nullptr);
}

// Reads eight rows from both arrays; there is no count to say otherwise.
int qipStoreUserCalibrationRGB_M(CaldataBlock* block, const double targets[][4], const double signals[][3])
{
    const int status = check(block);
    return status != 0 ? status : fromSignals(block, targets, signals, 8, "rgbmat.txt");
}

int qipStoreUserCalibrationNColors_M(
    CaldataBlock* block, const double targets[][4], const double signals[][3], int16_t count)
{
    // Tested ahead of the count, so a closed pod answers kPodNotOpen even when the count is out of
    // range too.
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    if (count < 1 || count > 32)
        return kPodArgumentOutOfRange;
    const int status = check(block);
    return status != 0 ? status : fromSignals(block, targets, signals, count, "rgbmatN.txt");
}

namespace {

// What sets the slot calls apart. A non-null name also switches storeInSlot to the V2 rules.
struct SlotCall {
    const double* weights; // null: unweighted
    int maxCount;
    const char* name; // the V2 call's four characters; null: none
};

// The slot calls: checks, solve (weighted where asked), dump, store in the slot.
int storeInSlot(CaldataBlock* block, const double targets[][4], const double signals[][3], int count, int32_t slot,
    const SlotCall& call)
{
    int status = check(block);
    if (status != 0)
        return status;
    // Named calls need structure version 32 or later, and types 2 and 3, which check lets through,
    // are refused.
    if (call.name) {
        constexpr uint32_t v2Types[] = { 4, 9, 11, 12, 19, 20, 22, 23, 24, 25, 26 };
        if (!inSet(block->header.calibratorType, v2Types) || imageWord(block, image::kStructureVersion) < 32)
            return kPodNotSupported;
    }
    if (slot < 0 || slot > 3)
        return kPodArgumentOutOfRange;
    const uint8_t* image = reinterpret_cast<const uint8_t*>(&block->eeprom);
    // Any answer other than 1 counts as a no.
    if (slot >= 2 && qipSupportsFunction_M(block, kCapabilityMoreSlots) != 1)
        return kPodNotSupported;
    // A model letter of 255 closes slot 0 to unnamed calls; in the other slots it makes them take
    // a factory backup before the write.
    const bool unidentified = image[image::kModelLetter] == 255;
    if (!call.name && slot == 0 && unidentified)
        return kPodSlotZeroLocked;
    if (oldStructure(block))
        return kPodNoCalibrationSlots;
    if (count < 4 || count > call.maxCount)
        return kPodArgumentOutOfRange;
    // Only the targets are tested for zeros; a signal channel may be 0 on this route.
    for (int i = 0; i < count; ++i)
        if (!targetUsable(targets[i]))
            return kPodZeroInputComponent;
    std::vector<double> a, b;
    targetColumns(targets, count, a);
    signalColumns(signals, count, b);
    // Scaling column i on both sides by w multiplies that colour's error by w, so its squared
    // error counts w * w times: weight 2 counts fourfold, weight 0 drops the colour from the fit.
    if (call.weights)
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < count; ++i) {
                a[r * count + i] *= call.weights[i];
                b[r * count + i] *= call.weights[i];
            }
    double m[9];
    if ((status = solve(a, b, count, m)) != 0)
        return status;
    if (!call.name && unidentified && (status = podFactoryBackup_M(block)) != 0)
        return status;
    writeDump("caldataN.txt", a, b, m, targets, signals, count);
    CalibrationData r = record(m);
    if (call.name)
        for (int i = 0; i < 4; ++i)
            r.slotName[i] = call.name[i];
    if ((status = ChromaStoreCalDataToEEPROM_M(block, &r, static_cast<uint32_t>(slot))) != 0)
        return status;
    useStored(block, m, static_cast<uint32_t>(slot));
    return kPodOk;
}

} // namespace

// A negative count stays negative when widened to int, so the lower bound of 4 refuses it.
int qipStoreCalibrationData_M(
    CaldataBlock* block, const double targets[][4], const double signals[][3], int16_t count, int32_t slot)
{
    return storeInSlot(block, targets, signals, count, slot, { nullptr, 256, nullptr });
}

int qipStoreWeightedCalibrationData_M(CaldataBlock* block, const double targets[][4], const double signals[][3],
    const double* weights, int16_t count, int32_t slot)
{
    return storeInSlot(block, targets, signals, count, slot, { weights, 32, nullptr });
}

// name is read as exactly four characters and needs no terminator. The unsigned count widens
// without changing sign, so 65535 is refused as above 32.
int qipStoreWeightedCalibrationDataV2_M(CaldataBlock* block, const double targets[][4], const double signals[][3],
    const double* weights, uint16_t count, int32_t slot, const char name[4])
{
    return storeInSlot(block, targets, signals, count, slot, { weights, 32, name });
}

int qipStoreUserCalibration(const double targets[][4], const double readings[][4])
{
    return qipStoreUserCalibration_M(&allocatedBlock, targets, readings);
}
int qipStoreUserCalibrationEx(const double targets[][4], const double signals[][3])
{
    return qipStoreUserCalibrationEx_M(&allocatedBlock, targets, signals);
}
int qipStoreUserCalibrationRGB(const double targets[][4], const double signals[][3])
{
    return qipStoreUserCalibrationRGB_M(&allocatedBlock, targets, signals);
}
int qipStoreUserCalibrationNColors(const double targets[][4], const double signals[][3], int16_t count)
{
    return qipStoreUserCalibrationNColors_M(&allocatedBlock, targets, signals, count);
}
int qipStoreCalibrationData(const double targets[][4], const double signals[][3], int16_t count, int32_t slot)
{
    return qipStoreCalibrationData_M(&allocatedBlock, targets, signals, count, slot);
}

int qipStoreWeightedCalibrationData(
    const double targets[][4], const double signals[][3], const double* weights, int16_t count, int32_t slot)
{
    return qipStoreWeightedCalibrationData_M(&allocatedBlock, targets, signals, weights, count, slot);
}
int qipStoreWeightedCalibrationDataV2(const double targets[][4], const double signals[][3], const double* weights,
    uint16_t count, int32_t slot, const char name[4])
{
    return qipStoreWeightedCalibrationDataV2_M(&allocatedBlock, targets, signals, weights, count, slot, name);
}

} // namespace meridel::pod
