/*
 * Moves calibration matrices between three places: the pod's EEPROM, the image of that EEPROM kept
 * in the block, and the matrices in the block's header. Most stores write the EEPROM byte by byte
 * and then bring the image into line, while selecting works from the image alone, so the image
 * must have been parsed from the pod first. User calibrations overwrite slot 1, and slot 0 holds
 * the copy that a restore brings back. The Chroma calls number these two differently: their
 * calibration 1 is slot 1, and their calibration 2 is slot 0.
 */
#include "CalibrationSlots.h"

#include "ChromaDevice.h"
#include "PodEeprom.h"
#include "QipFrame.h"

#include <cmath>
#include <cstring>

namespace meridel::pod {

namespace {

// Erased EEPROM bytes read as all ones, so a date with this value marks a slot without a
// calibration.
constexpr uint32_t kErasedDate = 0xFFFFFFFFu;
constexpr uint32_t kExtendedCalibrations = 8;
constexpr uint32_t kAmbientCapability = 4;

// Where a slot lives in the EEPROM and in the block's image.
struct Slot {
    // EEPROM byte addresses. The matrix takes 36 bytes, nine 4-byte floats in row order; the date
    // and the name take four bytes each.
    uint8_t matrix, date, name;
    // Byte offsets into the image, a separate numbering from the EEPROM addresses above.
    unsigned imageMatrix, imageDate, imageName;
    bool hasName;
};
// Indexed by slot number. Slot 0 fills 54 to 93; slot 1 fills 4 to 39 and 50 to 53, and the gap at
// 40 to 49 belongs to neither. Slots 2 and 3 and all four names lie above address 127, so a
// 128-byte EEPROM has no room for them.
constexpr Slot kSlots[4] = {
    { 54, 90, 148, image::kMatrix2, image::kDate2, image::kBytes144 + 4, true },
    { 4, 50, 144, image::kMatrix1, image::kDate1, image::kBytes144, true },
    { 168, 208, 204, image::kMatrix3, image::kValue208, image::kBytes204, true },
    { 212, 252, 248, image::kMatrix4, image::kValue252, image::kBytes248, true },
};

uint8_t* imageBytes(CaldataBlock* block)
{
    return reinterpret_cast<uint8_t*>(&block->eeprom);
}

bool oneOf(uint32_t type, std::initializer_list<uint32_t> types)
{
    for (uint32_t t : types)
        if (t == type)
            return true;
    return false;
}

// Comes from the image, so it is only as fresh as the last parse or podFactoryBackup_M.
uint16_t structureVersion(const CaldataBlock* block)
{
    return imageWord(block, image::kStructureVersion);
}

// Stores the value most significant byte first. A failure part way leaves the earlier bytes
// already changed in the pod.
int writeLong(CaldataBlock* block, uint8_t address, uint32_t value)
{
    uint8_t bytes[4];
    MDConvertFromLong(value, bytes);
    for (int i = 0; i < 4; ++i) {
        const int status = ChromaWriteEEPROMByte_M(block, static_cast<uint8_t>(address + i), bytes[i]);
        if (status != 0)
            return status;
    }
    return kPodOk;
}

// The value is converted only after all four bytes have arrived, so a failed read leaves it
// untouched.
int readLong(CaldataBlock* block, uint8_t address, uint32_t* value)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        const int status = ChromaReadEEPROMByte_M(block, static_cast<uint8_t>(address + i), bytes + i);
        if (status != 0)
            return status;
    }
    MDConvertToLong(bytes, value);
    return kPodOk;
}

// Narrows each double to a float, since the EEPROM has four bytes per element. In slot 1 the last
// element goes to 4 + 4 * 8 = 36 and ends at 39.
int writeMatrixAndDate(CaldataBlock* block, const Slot& slot, const CalibrationData* record)
{
    for (int i = 0; i < 9; ++i) {
        const float f = static_cast<float>(record->slotMatrix[i]);
        uint32_t pattern;
        std::memcpy(&pattern, &f, 4);
        const int status = writeLong(block, static_cast<uint8_t>(slot.matrix + 4 * i), pattern);
        if (status != 0)
            return status;
    }
    // The date goes last: if a matrix byte fails, the old date stays, and an erased slot still
    // looks erased to the date tests.
    return writeLong(block, slot.date, record->slotDate);
}

// The slot's matrix and date from the EEPROM into the image.
int readSlotIntoImage(CaldataBlock* block, const Slot& slot)
{
    for (int i = 0; i < 9; ++i) {
        uint32_t v = 0;
        const int status = readLong(block, static_cast<uint8_t>(slot.matrix + 4 * i), &v);
        if (status != 0)
            return status;
        // Elements enter the image one at a time, so a later failure leaves new elements next to
        // old ones.
        setImageLong(block, slot.imageMatrix + 4 * i, v);
    }
    uint32_t date = 0;
    const int status = readLong(block, slot.date, &date);
    if (status == 0)
        setImageLong(block, slot.imageDate, date);
    return status;
}

// Works inside the EEPROM and does not touch the image, so callers follow it with
// readSlotIntoImage.
int copyBytes(CaldataBlock* block, uint8_t from, uint8_t to, int count)
{
    for (int i = 0; i < count; ++i) {
        uint8_t v = 0;
        int status = ChromaReadEEPROMByte_M(block, static_cast<uint8_t>(from + i), &v);
        if (status == 0)
            status = ChromaWriteEEPROMByte_M(block, static_cast<uint8_t>(to + i), v);
        if (status != 0)
            return status;
    }
    return kPodOk;
}

// An erased element comes out as NaN, because all ones is a NaN pattern for a float.
void imageMatrixTo(const CaldataBlock* block, const Slot& slot, double out[9])
{
    for (int i = 0; i < 9; ++i)
        out[i] = imageFloat(block, slot.imageMatrix + 4 * i);
}

// The open state is tested before the type, so a closed block reports kPodNotOpen whatever type it
// still holds.
int typedCheck(const CaldataBlock* block, std::initializer_list<uint32_t> types)
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    return oneOf(block->header.calibratorType, types) ? kPodOk : kPodNotSupported;
}

// The types that accept the per-slot store and retrieve calls. At namespace scope the list's
// backing array lasts for the whole program.
constexpr std::initializer_list<uint32_t> kSlotTypes = { 4, 9, 11, 12, 19, 20, 22, 23, 24, 25, 26 };

int slotCallCheck(const CaldataBlock* block)
{
    const int status = typedCheck(block, kSlotTypes);
    if (status != 0)
        return status;
    const uint16_t version = structureVersion(block);
    // 0xFFFF, the value of an unprogrammed word, would pass the test for 32 or more, so it is
    // ruled out separately.
    return version != 0xFFFF && version >= 32 ? kPodOk : kPodNotSupported;
}

// Judges from the image whether slot 0 can serve as the factory copy. Versions 3 and 6 report no
// slots; other versions below 7, such as 5, report no backup, and so does an erased date in slot
// 0.
int factoryState(const CaldataBlock* block)
{
    const uint16_t version = structureVersion(block);
    if (version == 3 || version == 6)
        return kPodNoCalibrationSlots;
    if (version < 7 || version == 0xFFFF || imageLong(block, kSlots[0].imageDate) == kErasedDate)
        return kPodNoFactoryBackup;
    return kPodOk;
}

} // namespace

// Reads the slot back after writing, so the image holds what the pod returns and not what was
// sent.
int ChromaStoreCalData_1_ToEEPROM_M(CaldataBlock* block, const CalibrationData* record)
{
    const int status = writeMatrixAndDate(block, kSlots[1], record);
    return status != 0 ? status : readSlotIntoImage(block, kSlots[1]);
}

// Writes to the same place that podFactoryBackup_M uses, so this record replaces a backup kept
// there.
int ChromaStoreCalData_2_ToEEPROM_M(CaldataBlock* block, const CalibrationData* record)
{
    const int status = writeMatrixAndDate(block, kSlots[0], record);
    return status != 0 ? status : readSlotIntoImage(block, kSlots[0]);
}

// Copies the matrix from 4..39 to 54..89, then the date from 50..53 to 90..93. The literals must
// agree with kSlots.
int ChromaCopyCalData_1_To_2_M(CaldataBlock* block)
{
    int status = copyBytes(block, 4, 54, 36);
    if (status == 0)
        status = copyBytes(block, 50, 90, 4);
    return status != 0 ? status : readSlotIntoImage(block, kSlots[0]);
}

// Slot 1 also takes over slot 0's date. Whether slot 0 holds a calibration is for the caller to
// establish, as qipRestoreFactoryCalibration_M does through factoryState.
int ChromaRestoreCalData_2_To_1_M(CaldataBlock* block)
{
    int status = copyBytes(block, 54, 4, 36);
    if (status == 0)
        status = copyBytes(block, 90, 50, 4);
    return status != 0 ? status : readSlotIntoImage(block, kSlots[1]);
}

// Refreshes the image of slot 0 from the pod, even when the answer is that no backup exists.
int ChromaInitCalData_2_M(CaldataBlock* block)
{
    const int status = readSlotIntoImage(block, kSlots[0]);
    if (status != 0)
        return status;
    return imageLong(block, kSlots[0].imageDate) == kErasedDate ? kPodNoFactoryBackup : kPodOk;
}

// Erases the 36 matrix bytes and 4 date bytes of slot 0 but not its name. With the date erased,
// the next podFactoryBackup_M makes a new copy.
int ChromaResetCalData_2_M(CaldataBlock* block)
{
    for (int a = 54; a <= 93; ++a) {
        const int status = ChromaWriteEEPROMByte_M(block, static_cast<uint8_t>(a), 0xFF);
        if (status != 0)
            return status;
    }
    readSlotIntoImage(block, kSlots[0]);
    return kPodOk;
}

// Slots 0 and 1 work without the extended capability, but their names are then not stored.
int ChromaStoreCalDataToEEPROM_M(CaldataBlock* block, const CalibrationData* record, uint32_t slot)
{
    const bool extended = qipSupportsFunction_M(block, kExtendedCalibrations) == 1;
    if (slot > 3)
        return kPodArgumentOutOfRange;
    if (slot >= 2 && !extended)
        return kPodNotSupported;
    const Slot& s = kSlots[slot];
    int status = writeMatrixAndDate(block, s, record);
    if (status != 0)
        return status;
    // Four characters go out without a terminator; the retrieving call adds it.
    if (extended)
        for (int i = 0; i < 4; ++i)
            if ((status = ChromaWriteEEPROMByte_M(block, static_cast<uint8_t>(s.name + i), static_cast<uint8_t>(record->slotName[i]))) != 0)
                return status;
    // The image takes the record only after every write has succeeded, so a failed store leaves
    // the image as it was. The values come from the record, without a read-back.
    for (int i = 0; i < 9; ++i) {
        const float f = static_cast<float>(record->slotMatrix[i]);
        uint32_t pattern;
        std::memcpy(&pattern, &f, 4);
        setImageLong(block, s.imageMatrix + 4 * i, pattern);
    }
    setImageLong(block, s.imageDate, record->slotDate);
    if (extended)
        std::memcpy(imageBytes(block) + s.imageName, record->slotName, 4);
    return kPodOk;
}

int ChromaGetPodID_M(CaldataBlock* block, uint8_t* id)
{
    return ChromaReadEEPROMByte_M(block, eeprom::kModelLetter, id);
}

// ChromaDetermineCalibratorType_M uses this byte to identify the type, so changing it can change
// the type found at the next open.
int ChromaSetPodID_M(CaldataBlock* block, uint8_t id)
{
    return ChromaWriteEEPROMByte_M(block, eeprom::kModelLetter, id);
}

// The buffer must hold as many bytes as the detected size; a 256-byte part is read from address 0
// to 255.
int ChromaReadEntireEEPROM_M(CaldataBlock* block, uint8_t* buffer)
{
    uint16_t size = 0;
    int status = ChromaDetermineEEPROMSize_M(block, &size);
    for (unsigned a = 0; status == 0 && a < size; ++a)
        status = ChromaReadEEPROMByte_M(block, static_cast<uint8_t>(a), buffer + a);
    return status;
}

// Stops at the first failure with the earlier bytes already replaced. It does not refresh the
// image itself, so parsed values need a new parse to follow the change.
int ChromaWriteEntireEEPROM_M(CaldataBlock* block, const uint8_t* buffer)
{
    uint16_t size = 0;
    int status = ChromaDetermineEEPROMSize_M(block, &size);
    for (unsigned a = 0; status == 0 && a < size; ++a)
        status = ChromaWriteEEPROMByte_M(block, static_cast<uint8_t>(a), buffer[a]);
    return status;
}

// Once the version is above 6 and slot 0 has a date, the call does nothing, so later user
// calibrations cannot replace the first backup.
int podFactoryBackup_M(CaldataBlock* block)
{
    const uint16_t version = structureVersion(block);
    if (!(version <= 6 || imageLong(block, kSlots[0].imageDate) == kErasedDate))
        return kPodOk;
    // The copy comes before the version bytes: if it fails on a pod with version 5, the 5 stays
    // and the next call tries again.
    int status = ChromaCopyCalData_1_To_2_M(block);
    // The bytes 0 and 7 form the word 7, the lowest version that factoryState accepts.
    if (status == 0)
        status = ChromaWriteEEPROMByte_M(block, 126, 0);
    if (status == 0)
        status = ChromaWriteEEPROMByte_M(block, 127, 7);
    // The version is read back so that the image takes what the pod holds.
    uint8_t bytes[2] = {};
    if (status == 0)
        status = ChromaReadEEPROMByte_M(block, 126, bytes);
    if (status == 0)
        status = ChromaReadEEPROMByte_M(block, 127, bytes + 1);
    if (status == 0) {
        uint16_t v = 0;
        MDConvertToWord(bytes, &v);
        setImageWord(block, image::kStructureVersion, v);
    }
    return status;
}

// Fills header.crtMatrix and leaves header.matrix alone.
int qipStoreCRTCalibrationDataToPod_M(CaldataBlock* block, CalibrationData record)
{
    const int status = ChromaStoreCalData_2_ToEEPROM_M(block, &record);
    if (status != 0)
        return status;
    imageMatrixTo(block, kSlots[0], block->header.crtMatrix);
    block->header.activeCalibration = 1;
    return kPodOk;
}

// The header takes the matrix as the EEPROM returned it, in float precision: 0.1 in the record
// becomes about 0.1000000015. If the store fails, the header does not change.
int qipStoreLCDCalibrationDataToPod_M(CaldataBlock* block, CalibrationData record)
{
    const int status = ChromaStoreCalData_1_ToEEPROM_M(block, &record);
    if (status != 0)
        return status;
    imageMatrixTo(block, kSlots[1], block->header.matrix);
    block->header.activeCalibration = 1;
    return kPodOk;
}

// The backup must come first, because it copies slot 1 and the store then overwrites that slot. If
// the backup fails, slot 1 is left alone.
int qipStoreUserCalibrationDataToPod_M(CaldataBlock* block, CalibrationData record)
{
    const int status = podFactoryBackup_M(block);
    return status != 0 ? status : qipStoreLCDCalibrationDataToPod_M(block, record);
}

int qipStoreUserCalibrationDataToPodEx_M(CaldataBlock* block, const CalibrationData* record)
{
    return qipStoreUserCalibrationDataToPod_M(block, *record);
}

namespace {
// Reads the pod on each call and refreshes the image on the way. It fills only the matrix and
// date; slotEmpty and slotName keep what the caller had there.
int retrieveMatrixAndDate(CaldataBlock* block, const Slot& slot, CalibrationData* record)
{
    const int status = readSlotIntoImage(block, slot);
    if (status != 0)
        return status;
    imageMatrixTo(block, slot, record->slotMatrix);
    record->slotDate = imageLong(block, slot.imageDate);
    return kPodOk;
}
} // namespace

int qipRetrieveUserCalibrationDataFromPod_M(CaldataBlock* block, CalibrationData* record)
{
    return retrieveMatrixAndDate(block, kSlots[1], record);
}
// Returns the same slot as the user call above, since both kinds of store write slot 1.
int qipRetrieveLCDCalibrationDataFromPod_M(CaldataBlock* block, CalibrationData* record)
{
    return retrieveMatrixAndDate(block, kSlots[1], record);
}
int qipRetrieveCRTCalibrationDataFromPod_M(CaldataBlock* block, CalibrationData* record)
{
    return retrieveMatrixAndDate(block, kSlots[0], record);
}

// Checks the open state, type and version here; the slot range and the extended capability are
// left to ChromaStoreCalDataToEEPROM_M.
int qipStoreCalibrationDataToPod_M(CaldataBlock* block, const CalibrationData* record, uint32_t slot)
{
    const int status = slotCallCheck(block);
    return status != 0 ? status : ChromaStoreCalDataToEEPROM_M(block, record, slot);
}

// Reads straight from the EEPROM and leaves the image alone. A refused call does not touch the
// record.
int qipRetrieveCalibrationDataFromPod_M(CaldataBlock* block, uint32_t slot, CalibrationData* record)
{
    int status = slotCallCheck(block);
    if (status != 0)
        return status;
    if (slot > 3)
        return kPodArgumentOutOfRange;
    const Slot& s = kSlots[slot];
    // Marked empty first, so a read that fails part way does not leave a record that claims to
    // hold a calibration.
    record->slotEmpty = 0xFF;
    for (int i = 0; i < 9; ++i) {
        uint32_t pattern = 0;
        if ((status = readLong(block, static_cast<uint8_t>(s.matrix + 4 * i), &pattern)) != 0)
            return status;
        float f;
        std::memcpy(&f, &pattern, 4);
        record->slotMatrix[i] = f;
    }
    if ((status = readLong(block, s.date, &record->slotDate)) != 0)
        return status;
    for (int i = 0; i < 4; ++i) {
        uint8_t c = 0;
        if ((status = ChromaReadEEPROMByte_M(block, static_cast<uint8_t>(s.name + i), &c)) != 0)
            return status;
        record->slotName[i] = static_cast<char>(c);
    }
    record->slotName[4] = '\0';
    // An erased first element, 0xFFFFFFFF, is NaN as a float, and the slot then stays marked
    // empty.
    if (!std::isnan(record->slotMatrix[0]))
        record->slotEmpty = 0;
    return kPodOk;
}

int qipGetAvailableCalibrations_M(CaldataBlock* block, CalibrationData records[4])
{
    // The user slot comes first: records[0] is slot 1 and records[1] is slot 0, so a position in
    // the result is not always the slot number.
    const uint32_t order[4] = { 1, 0, 2, 3 };
    for (int i = 0; i < 4; ++i) {
        const int status = qipRetrieveCalibrationDataFromPod_M(block, order[i], &records[i]);
        if (status != 0)
            return status;
    }
    return kPodOk;
}

// Switches the matrix in use without writing to the pod. The active index changes only after all
// checks have passed.
int qipSelectCalibration_M(CaldataBlock* block, int32_t index)
{
    int status = typedCheck(block, { 2, 3, 4, 9, 11, 12, 19, 20, 21, 22, 23, 24, 25, 26 });
    if (status != 0)
        return status;
    if ((index == 2 || index == 3) && qipSupportsFunction_M(block, kExtendedCalibrations) != 1)
        return kPodNotSupported;
    if (index == static_cast<int32_t>(kAmbientCalibration) && qipSupportsFunction_M(block, kAmbientCapability) != 1)
        return kPodNotSupported;
    // Applies to every index, so without a factory copy even slot 1 cannot be selected.
    if ((status = factoryState(block)) != 0)
        return status;
    if (index >= 0 && index <= 3) {
        // A local copy lets an empty slot 2 or 3 be refused before header.matrix changes.
        double m[9];
        imageMatrixTo(block, kSlots[index], m);
        if (index >= 2 && std::isnan(m[0]))
            return kPodNotSupported;
        std::memcpy(block->header.matrix, m, sizeof m);
    } else if (index == static_cast<int32_t>(kAmbientCalibration)) {
        // ChromaInitialize_M computes this matrix for type 20.
        std::memcpy(block->header.matrix, block->header.ambientMatrix, sizeof block->header.matrix);
    } else {
        return kPodArgumentOutOfRange;
    }
    block->header.activeCalibration = static_cast<uint32_t>(index);
    return kPodOk;
}

// Overwrites slot 1 in the EEPROM with slot 0, so the calibration in slot 1 is lost; selecting
// index 0 only switches.
int qipRestoreFactoryCalibration_M(CaldataBlock* block)
{
    int status = typedCheck(block, { 2, 3, 4, 9, 11, 12, 19, 20, 22, 23, 24, 25, 26 });
    if (status != 0)
        return status;
    if ((status = factoryState(block)) != 0)
        return status;
    if ((status = ChromaRestoreCalData_2_To_1_M(block)) != 0)
        return status;
    // The image of slot 0 equals what was just copied to slot 1, and the active index names it as
    // calibration 0.
    imageMatrixTo(block, kSlots[0], block->header.matrix);
    block->header.activeCalibration = 0;
    return kPodOk;
}

// The forms from here on share one block, so a selection or store made through one of them is seen
// by the others.
int qipStoreCRTCalibrationDataToPod(CalibrationData record) { return qipStoreCRTCalibrationDataToPod_M(&allocatedBlock, record); }
int qipStoreLCDCalibrationDataToPod(CalibrationData record) { return qipStoreLCDCalibrationDataToPod_M(&allocatedBlock, record); }
int qipStoreUserCalibrationDataToPod(CalibrationData record)
{
    return qipStoreUserCalibrationDataToPod_M(&allocatedBlock, record);
}
int qipStoreUserCalibrationDataToPodEx(const CalibrationData* record)
{
    return qipStoreUserCalibrationDataToPodEx_M(&allocatedBlock, record);
}
int qipRetrieveUserCalibrationDataFromPod(CalibrationData* record)
{
    return qipRetrieveUserCalibrationDataFromPod_M(&allocatedBlock, record);
}
int qipRetrieveLCDCalibrationDataFromPod(CalibrationData* record)
{
    return qipRetrieveLCDCalibrationDataFromPod_M(&allocatedBlock, record);
}
int qipRetrieveCRTCalibrationDataFromPod(CalibrationData* record)
{
    return qipRetrieveCRTCalibrationDataFromPod_M(&allocatedBlock, record);
}
int qipStoreCalibrationDataToPod(const CalibrationData* record, uint32_t slot)
{
    return qipStoreCalibrationDataToPod_M(&allocatedBlock, record, slot);
}
int qipRetrieveCalibrationDataFromPod(uint32_t slot, CalibrationData* record)
{
    return qipRetrieveCalibrationDataFromPod_M(&allocatedBlock, slot, record);
}
int qipGetAvailableCalibrations(CalibrationData records[4]) { return qipGetAvailableCalibrations_M(&allocatedBlock, records); }
int qipSelectCalibration(int32_t index) { return qipSelectCalibration_M(&allocatedBlock, index); }
int qipRestoreFactoryCalibration() { return qipRestoreFactoryCalibration_M(&allocatedBlock); }

int ChromaStoreCalData_1_ToEEPROM(const CalibrationData* record)
{
    return ChromaStoreCalData_1_ToEEPROM_M(&allocatedBlock, record);
}
int ChromaStoreCalData_2_ToEEPROM(const CalibrationData* record)
{
    return ChromaStoreCalData_2_ToEEPROM_M(&allocatedBlock, record);
}
int ChromaCopyCalData_1_To_2() { return ChromaCopyCalData_1_To_2_M(&allocatedBlock); }
int ChromaRestoreCalData_2_To_1() { return ChromaRestoreCalData_2_To_1_M(&allocatedBlock); }
int ChromaInitCalData_2() { return ChromaInitCalData_2_M(&allocatedBlock); }
int ChromaResetCalData_2() { return ChromaResetCalData_2_M(&allocatedBlock); }
int ChromaStoreCalDataToEEPROM(const CalibrationData* record, uint32_t slot)
{
    return ChromaStoreCalDataToEEPROM_M(&allocatedBlock, record, slot);
}
int ChromaGetPodID(uint8_t* id) { return ChromaGetPodID_M(&allocatedBlock, id); }
int ChromaSetPodID(uint8_t id) { return ChromaSetPodID_M(&allocatedBlock, id); }
int ChromaReadEntireEEPROM(uint8_t* buffer) { return ChromaReadEntireEEPROM_M(&allocatedBlock, buffer); }
int ChromaWriteEntireEEPROM(const uint8_t* buffer) { return ChromaWriteEntireEEPROM_M(&allocatedBlock, buffer); }

} // namespace meridel::pod
