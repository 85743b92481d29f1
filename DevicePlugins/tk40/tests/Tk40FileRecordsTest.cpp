// The plug-in's own readings of file records, in this process: the upload record from a client's
// arguments and the "GetFiles" list from the driver's records, as a client decodes it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DevicePlugins/tk40/tk40.h"
#include "FrameworkTestSupport.h"
#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVCoder.h"
#include "ZevrinDevice/ZVDictionary.h"

namespace {

// Checks two conversions without a driver or a plug-in process: client arguments into a file
// record, and file records into the list a client receives. Upload records start from a filler
// pattern, so a field the conversion leaves untouched can't pass for a zeroed one. Lists are
// encoded and decoded again before they are compared, so the expectations describe what arrives at
// the client, including the order of the keys. The last test covers the file name chosen for each
// kind.
sFileMetaData uploadRecord(const std::vector<std::pair<std::string, std::string>>& arguments)
{
    auto dictionary = own(ZVDictionaryCreate());
    for (const auto& [key, value] : arguments)
        ZVDictionarySetObjectForKey(dictionary.get(), str(value.c_str()).get(), str(key.c_str()).get());
    sFileMetaData record;
    // With this filler an unwritten int would read 0x7F7F7F7F and an unwritten text would have no
    // terminator, so missing initialisation shows up in the checks.
    std::memset(&record, 0x7F, sizeof record);
    tk40::fillUploadMetaData(dictionary.get(), record);
    return record;
}

TEST(Tk40FileRecords, UploadKindByFileType)
{
    const std::pair<const char*, int> rows[] = { { "Bootloader", 1 }, { "Firmware", 2 }, { "WelcomeScreen", 6 },
        { "Fandeck", 7 }, { "Fan deck", 7 }, { "MeasurementScreen", 12 }, { "StartSound", 13 }, { "EndSound", 14 },
        { "MulticolorSound", 15 }, { "DeviceSettings", 19 }, { "InversionMatrix", 20 }, { "CSVFile", 21 },
        // Names the list shows but an upload does not take, and near misses.
        { "DataFile", -1 }, { "Preview", -1 }, { "Sound", -1 }, { "BinaryFandeck", -1 }, { "SyncImage", -1 },
        { "Unknown", -1 }, { "fandeck", -1 }, { "Fandeck ", -1 }, { "", -1 } };
    for (const auto& [type, kind] : rows)
        EXPECT_EQ(uploadRecord({ { "FileType", type } }).FileType, kind) << '"' << type << '"';
    // A missing FileType gives 0, while a name that isn't accepted gives -1; the two cases stay
    // distinguishable.
    EXPECT_EQ(uploadRecord({ { "SKU", "A" } }).FileType, 0);
}

TEST(Tk40FileRecords, UploadRecordFields)
{
    const std::string longText(300, 'x');
    const sFileMetaData record = uploadRecord({ { "Description", longText }, { "VersionString", "v 2" },
        { "FileID", "F" }, { "SKU", "ABC123" }, { "ByteLength", "-5" }, { "Edition", "E" }, { "Device", "TK40" } });
    // The field holds 260 bytes, so 300 characters are cut to 259 and the last byte is left for
    // the terminator.
    EXPECT_EQ(std::string(record.Description), longText.substr(0, 259));
    EXPECT_STREQ(record.VersionString, "v 2");
    EXPECT_STREQ(record.FileID, "F");
    EXPECT_STREQ(record.SKU, "ABC123");
    EXPECT_EQ(record.ByteLength, -5);
    // What an upload leaves to the driver stays zero.
    const sFileMetaData zero {};
    // The whole field is compared, not just its first character, so none of the filler may survive
    // behind an empty string.
    EXPECT_EQ(std::memcmp(record.DeviceFileID, zero.DeviceFileID, sizeof zero.DeviceFileID), 0);
    EXPECT_EQ(std::memcmp(record.FileURL, zero.FileURL, sizeof zero.FileURL), 0);

    // The length is read as a leading number: spaces before it are skipped, text after it is
    // ignored, and no digits at all give 0.
    const std::pair<const char*, int64_t> lengths[] = { { "abc", 0 }, { "-5", -5 }, { " 12 bytes", 12 }, { "", 0 } };
    for (const auto& [text, length] : lengths)
        EXPECT_EQ(uploadRecord({ { "ByteLength", text } }).ByteLength, length) << text;
}

// The list as a client decodes it: the keys and values of each entry, in order.
std::vector<std::vector<std::pair<std::string, std::string>>> decodedList(const std::vector<sFileMetaData>& records)
{
    std::vector<std::vector<std::pair<std::string, std::string>>> out;
    // An empty vector must still give a list object, not null; its data pointer may be null, with
    // a count of 0.
    auto list = own(tk40::copyFileList(records.data(), int(records.size())));
    EXPECT_TRUE(list);
    auto data = own(ZVCoderCopyEncodedDataWithRootObject(list.get()));
    auto root = own(ZVCoderCopyDecodedObjectFromData(data.get()));
    // The type is checked before the cast below, since a cast of some other object would make the
    // array calls meaningless.
    if (!root || ZVGetTypeID(root.get()) != ZVArrayGetTypeID()) {
        ADD_FAILURE() << "not an array";
        return out;
    }
    ZVArrayRef array = static_cast<ZVArrayRef>(root.get());
    for (ZVIndex i = 0; i < ZVArrayGetCount(array); ++i) {
        // The entry and its keys are borrowed from the decoded root, which lives until the return,
        // so they aren't wrapped in own(). Their texts are copied into strings before that.
        ZVDictionaryRef d = static_cast<ZVDictionaryRef>(ZVArrayGetValueAtIndex(array, i));
        std::vector<std::pair<std::string, std::string>> entry;
        for (ZVIndex k = 0; k < ZVDictionaryGetCount(d); ++k) {
            ZVTypeRef key = ZVDictionaryGetKeyAtIndex(d, k);
            entry.emplace_back(text(key), text(ZVDictionaryGetObjectForKey(d, key)));
        }
        out.push_back(entry);
    }
    return out;
}

sFileMetaData fileRecord(int kind, const char* fileId, const char* version, int64_t length, const char* url = "")
{
    // Starts from zeros, so fields not passed in are empty texts. The copies have no length check:
    // arguments must fit their fields.
    sFileMetaData r {};
    r.FileType = kind;
    std::strcpy(r.FileID, fileId);
    std::strcpy(r.VersionString, version);
    r.ByteLength = length;
    std::strcpy(r.FileURL, url);
    return r;
}

TEST(Tk40FileRecords, FileListEntries)
{
    EXPECT_TRUE(decodedList({}).empty());

    std::vector<sFileMetaData> records;
    // Files of these kinds are left out of the list altogether, even though their records are
    // filled in.
    for (int kind : { 8, 9, 10, 11, 17, 18 })
        records.push_back(fileRecord(kind, "hidden", "1.0", 1));
    EXPECT_TRUE(decodedList(records).empty());

    // Added behind the six hidden records, so the ten records together must yield just four
    // entries.
    records.push_back(fileRecord(7, "F", "v 0.9 beta", 4321, "ABC123.fdk"));
    std::strcpy(records.back().SKU, "ABC123");
    std::strcpy(records.back().DeviceFileID, "Harbour");
    // Only the low 32 bits of a length reach the client, read as signed: 2^32 + 7 arrives as 7,
    // and 0xFFFFFFFF in the next record as -1.
    records.push_back(fileRecord(0, "Z", "0.0.1", (int64_t(1) << 32) + 7));
    records.push_back(fileRecord(-3, "N", "", 0xFFFFFFFFll));
    // A text field without its terminator is read to the field's end and no further.
    records.push_back(fileRecord(21, "", "Release A", -2));
    std::memset(records.back().Description, 'd', sizeof records.back().Description);
    std::memset(records.back().FileURL, 'u', sizeof records.back().FileURL);

    using Entry = std::vector<std::pair<std::string, std::string>>;
    // Empty fields have no key at all, as with the third record's version. A version text that is
    // present but holds no usable number, such as "0.0.1", keeps its key with an empty value.
    const std::vector<Entry> expected = {
        { { "SKU", "ABC123" }, { "DeviceFileID", "Harbour" }, { "VersionString", "0.9" }, { "FileID", "F" },
            { "FileURL", "ABC123.fdk" }, { "FileType", "Fandeck" }, { "ByteLength", "4321" } },
        { { "VersionString", "" }, { "FileID", "Z" }, { "FileType", "Unknown" }, { "ByteLength", "7" } },
        { { "FileID", "N" }, { "FileType", "Unknown" }, { "ByteLength", "-1" } },
        { { "Description", std::string(260, 'd') }, { "VersionString", "" }, { "FileURL", std::string(260, 'u') },
            { "FileType", "CSVFile" }, { "ByteLength", "-2" } },
    };
    EXPECT_EQ(decodedList(records), expected);
}

TEST(Tk40FileRecords, VersionNumberOfAVersionText)
{
    // The rows fit one rule: the first space-separated word whose leading number isn't zero is
    // taken whole. In "0 0.0 7x" the first two words count as zero, so "7x" is the answer, letter
    // included.
    const std::pair<const char*, const char*> rows[]
        = { { "Version 2.10 (build 7)", "2.10" }, { "Release A", "" }, { "v 0.9 beta", "0.9" }, { "0.0.1", "" },
              { "3", "3" }, { "  4.5", "4.5" }, { "a  1e2 b", "1e2" }, { "0 0.0 7x", "7x" }, { " ", "" } };
    for (const auto& [version, number] : rows) {
        sFileMetaData r = fileRecord(1, "B", version, 1);
        const auto list = decodedList({ r });
        ASSERT_EQ(list.size(), 1u);
        // VersionString is the first key only because fileRecord leaves the description, SKU and
        // device file id empty.
        EXPECT_EQ(list[0][0], (std::pair<std::string, std::string>("VersionString", number))) << version;
    }
}

TEST(Tk40FileRecords, FileNameOfEachKind)
{
    // Kind 7 takes its name from the SKU; the other kinds listed have a fixed name whatever the
    // SKU.
    const std::pair<int, const char*> rows[] = { { 1, "Bootloader.bin" }, { 2, "Firmware.bin" }, { 6, "Welcome.bmp" },
        { 7, "ABC123.cxf" }, { 12, "Wallpaper.bmp" }, { 13, "StartSound.wav" }, { 14, "EndSound.wav" },
        { 15, "Multicolor.wav" }, { 19, "DeviceConfig.dat" }, { 20, "InvMatrix_complete.dat" } };
    for (const auto& [kind, file] : rows) {
        std::string name;
        EXPECT_TRUE(tk40::fileNameForKind(kind, "ABC123", name)) << kind;
        EXPECT_EQ(name, file);
    }
    // The old content must be replaced, not appended to, and an empty SKU is accepted, leaving
    // just the extension.
    std::string name = "kept";
    EXPECT_TRUE(tk40::fileNameForKind(7, "", name));
    EXPECT_EQ(name, ".cxf");
    // 21 is among the refused kinds although an upload accepts "CSVFile" as that kind, so a valid
    // upload kind doesn't guarantee a file name.
    for (int kind : { -1, 0, 3, 4, 5, 8, 9, 10, 11, 16, 17, 18, 21, 22 }) {
        std::string none = "kept";
        EXPECT_FALSE(tk40::fileNameForKind(kind, "ABC123", none)) << kind;
    }
}

} // namespace
