// The instrument's files through the plug-in process and the driver's simulated TK40: downloads
// and uploads in the driver's chunks, what an upload records, the refused uploads, the sync image
// and the file list.
#include "Tk40FileSupport.h"

#include <sstream>

using namespace tk40test;

namespace {

class Tk40FilesTest : public Tk40Fixture {
protected:
    std::string used() const { return attribute("UsedDiskSpace"); }
    // What the simulated instrument counts as used: its stored files (no records here).
    std::string storedBytes() const
    {
        size_t total = 0;
        for (const std::string& name : storeFiles(storeFolder()))
            total += readStoreFile(name).size();
        return std::to_string(total);
    }
};

TEST_F(Tk40FilesTest, DownloadAppendsEveryChunkUntilAnEmptyRead)
{
    const std::string recorder = patterned(10000);
    ASSERT_TRUE(writeStoreFile("MeasurementRecorder.csv", recorder));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();

    const Reply reply = send("Download", { { "filename", "MeasurementRecorder.csv" } });
    ASSERT_TRUE(reply.received) << diagnostics();
    EXPECT_EQ(reply.code, 0) << reply.message;
    ASSERT_TRUE(reply.hasData);
    EXPECT_TRUE(reply.data == recorder) << reply.data.size();
    const std::string log = pluginLog();
    EXPECT_EQ(occurrences(log, "SK_FileRead read 4096 bytes with error: 0\n"), 2u) << log;
    EXPECT_EQ(occurrences(log, "SK_FileRead read 1808 bytes with error: 0\n"), 1u);
    EXPECT_EQ(occurrences(log, "SK_FileRead read 0 bytes with error: 0\n"), 1u);
}

TEST_F(Tk40FilesTest, DownloadThatFailsHasNoData)
{
    // A missing file fails at the open; a file the driver does not read fails at the first read,
    // and that is not answered as a (shortened) success.
    ASSERT_TRUE(writeStoreFile("Wallpaper.bmp", patterned(300)));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    for (const char* name : { "Missing.csv", "Wallpaper.bmp", "" }) {
        const Reply reply = send("Download", { { "filename", name } });
        ASSERT_TRUE(reply.received) << name;
        EXPECT_NE(reply.code, 0) << name;
        EXPECT_FALSE(reply.hasData) << name;
    }
    // The wallpaper opened and closed again; its read was refused (not supported).
    const std::string log = pluginLog();
    const size_t refused = log.find("SK_FileRead read ");
    ASSERT_NE(refused, std::string::npos) << log;
    EXPECT_EQ(log.substr(log.find(" bytes", refused), 22), " bytes with error: 38\n") << log;
    EXPECT_EQ(send("Download", { { "filename", "Wallpaper.bmp" } }).code, 38);
}

TEST_F(Tk40FilesTest, UploadWritesTheDriversChunksAndRefreshesTheDiskSpace)
{
    // An instrument whose buffer gives the driver chunks of 4,096 bytes.
    ASSERT_TRUE(writeStoreFile(".buffersize", "4136"));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    ASSERT_EQ(used(), "0");

    const std::string wallpaper = patterned(10000, 7);
    const Reply reply = send("Upload", { { "FileType", "MeasurementScreen" }, { "FileID", "W-1" } }, &wallpaper);
    ASSERT_TRUE(reply.received) << diagnostics();
    EXPECT_EQ(reply.code, 0) << reply.message << diagnostics();
    EXPECT_TRUE(readStoreFile("Wallpaper.bmp") == wallpaper);
    const std::string log = pluginLog();
    EXPECT_EQ(occurrences(log, "SK_FileWrite wrote 4096 bytes with error: 0\n"), 2u) << log;
    EXPECT_EQ(occurrences(log, "SK_FileWrite wrote 1808 bytes with error: 0\n"), 1u);
    EXPECT_EQ(occurrences(log, "SK_FileWrite wrote"), 3u);

    // The wallpaper and the version record the driver wrote with it.
    const std::string expected = storedBytes();
    EXPECT_TRUE(pumpUntil([&] { return used() == expected; })) << used() << " " << expected;
    EXPECT_EQ(attribute("TotalDiskSpace"), "16777216");
    EXPECT_EQ(attribute("FreeDiskSpace"), std::to_string(16777216 - std::stol(expected)));
}

// The requests of one command code the instrument received, as bytes, in order.
std::vector<std::string> requestsOf(const std::string& journal, const std::string& code)
{
    std::vector<std::string> out;
    std::istringstream lines(journal);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, code.size(), code) != 0)
            continue;
        std::string bytes;
        for (size_t i = 0; i + 1 < line.size(); i += 2)
            bytes += char(std::stoi(line.substr(i, 2), nullptr, 16));
        out.push_back(bytes);
    }
    return out;
}

TEST_F(Tk40FilesTest, FirmwareUploadGoesThroughTheBootLoader)
{
    ASSERT_TRUE(writeControl("journal\n"));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const std::string firmware = patterned(9000, 11);
    const Reply reply
        = send("Upload", { { "FileType", "Firmware" }, { "FileID", "fw-2" }, { "VersionString", "2.0" } }, &firmware);
    ASSERT_TRUE(reply.received) << diagnostics();
    EXPECT_EQ(reply.code, 0) << reply.message << diagnostics();

    const std::string journal = readStoreFile(".journal");
    EXPECT_EQ(requestsOf(journal, "7810").size(), 1u);
    // The image downloaded in the driver's chunks, each at its position, then flashed as firmware.
    std::string downloaded;
    for (const std::string& request : requestsOf(journal, "7712")) {
        ASSERT_GE(request.size(), 10u);
        const auto at = [&](size_t i) { return uint32_t(uint8_t(request[i])); };
        EXPECT_EQ((at(2) << 24) | (at(3) << 16) | (at(4) << 8) | at(5), downloaded.size());
        downloaded += request.substr(10);
    }
    EXPECT_TRUE(downloaded == firmware) << downloaded.size();
    const std::vector<std::string> flashed = requestsOf(journal, "7713");
    ASSERT_EQ(flashed.size(), 1u);
    EXPECT_EQ(flashed[0].substr(2), std::string("\x02\x00\x00\x23\x28", 5));
}

TEST_F(Tk40FilesTest, EmptyUploadOpensAndClosesTheFileWithoutAWrite)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const std::string empty;
    const Reply reply = send("Upload", { { "FileType", "EndSound" } }, &empty);
    ASSERT_TRUE(reply.received);
    EXPECT_EQ(reply.code, 0) << reply.message;
    EXPECT_EQ(storeFiles(storeFolder()).count("EndSound.wav"), 1u);
    EXPECT_TRUE(readStoreFile("EndSound.wav").empty());
    EXPECT_EQ(occurrences(pluginLog(), "SK_FileWrite wrote"), 0u);
}

TEST_F(Tk40FilesTest, RefusedUploadsReachNoDriverCall)
{
    ASSERT_TRUE(writeControl("journal\n"));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const std::string bytes = patterned(500);
    struct Case {
        const char* what;
        Arguments arguments;
        bool withData;
        int code;
        const char* kindLine;
    };
    const Case cases[] = {
        { "no data", { { "FileType", "MeasurementScreen" } }, false, -1, "Upload: MeasurementScreen\n" },
        { "a kind without a file on the instrument", { { "FileType", "CSVFile" } }, true, 13, "Upload: CSVFile\n" },
        { "a type in lower case", { { "FileType", "fandeck" }, { "SKU", "ABC123" } }, true, 13, "Upload: Unknown\n" },
        { "no type", { { "FileID", "X" } }, true, 13, "Upload: Unknown\n" },
    };
    const std::set<std::string> before = storeFiles(storeFolder());
    const std::string usedBefore = used();
    for (const Case& c : cases) {
        const size_t kindLines = occurrences(pluginLog(), c.kindLine);
        const size_t requests = readStoreFile(".journal").size();
        const Reply reply = send("Upload", c.arguments, c.withData ? &bytes : nullptr);
        ASSERT_TRUE(reply.received) << c.what;
        EXPECT_EQ(reply.code, c.code) << c.what;
        EXPECT_EQ(occurrences(pluginLog(), c.kindLine), kindLines + 1) << c.what;
        EXPECT_EQ(readStoreFile(".journal").size(), requests) << c.what;
    }
    EXPECT_EQ(storeFiles(storeFolder()), before);
    EXPECT_EQ(occurrences(pluginLog(), "SK_FileWrite wrote"), 0u);
    EXPECT_EQ(used(), usedBefore);
}

TEST_F(Tk40FilesTest, UploadArgumentsAsTheInstrumentRecordsThem)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    std::string description;
    for (int i = 0; i < 300; ++i)
        description += char('a' + i % 26);
    const std::string sound = patterned(1200);
    struct Case {
        const char* length;
        const char* loggedLength;
    };
    for (const Case& c : { Case { "abc", "ByteLength: 0\n" }, Case { "-5", "ByteLength: -5\n" },
             Case { " 12 bytes", "ByteLength: 12\n" } }) {
        const Reply reply = send("Upload",
            { { "FileType", "StartSound" }, { "Description", description }, { "VersionString", "Chime 3.1" },
                { "ByteLength", c.length }, { "Supplier", "ignored" } },
            &sound);
        ASSERT_TRUE(reply.received);
        EXPECT_EQ(reply.code, 0) << reply.message;
        EXPECT_EQ(occurrences(pluginLog(), c.loggedLength), 1u) << c.length;
    }
    // Texts are kept to 259 bytes, in the plug-in's record and in the instrument's list.
    EXPECT_EQ(occurrences(pluginLog(), "Description: " + description.substr(0, 259) + "\n"), 3u) << pluginLog();
    EXPECT_TRUE(readStoreFile("StartSound.wav") == sound);

    const Reply files = send("GetFiles");
    ASSERT_EQ(files.code, 0) << files.message;
    std::vector<ListedFile> listed;
    ASSERT_TRUE(listedFiles(files, listed));
    const std::vector<ListedFile> sounds = ofType(listed, "StartSound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["Description"], description.substr(0, 259));
    EXPECT_EQ(sounds[0]["VersionString"], "3.1");
    EXPECT_EQ(sounds[0]["DeviceFileID"], "StartSound.wav");
}

TEST_F(Tk40FilesTest, SyncImageIsHeldByteForByte)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const std::string first = patterned(9000, 3);
    const std::string second = patterned(5000, 4);
    const std::string third = patterned(4096, 5);

    EXPECT_EQ(send("SetSyncImage", {}, &first).code, 0);
    EXPECT_TRUE(readStoreFile("SyncMode.bmp") == first);

    // No image: -2, nothing written, and the previous image is gone.
    EXPECT_EQ(send("SetSyncImage").code, -2);
    const std::string empty;
    EXPECT_EQ(send("SetSyncImage", {}, &empty).code, -2);
    EXPECT_TRUE(readStoreFile("SyncMode.bmp") == first);

    EXPECT_EQ(send("SetSyncImage", {}, &second).code, 0);
    EXPECT_TRUE(readStoreFile("SyncMode.bmp") == second);

    // In sync mode the image is written the same way.
    ASSERT_EQ(send("BeginSync").code, 0);
    ASSERT_EQ(attribute("IsInSync"), "true");
    EXPECT_EQ(send("SetSyncImage", {}, &third).code, 0);
    EXPECT_TRUE(readStoreFile("SyncMode.bmp") == third);
    EXPECT_EQ(attribute("IsInSync"), "true");

    // The sync image is no file of the instrument's list.
    const Reply files = send("GetFiles");
    std::vector<ListedFile> listed;
    ASSERT_TRUE(listedFiles(files, listed));
    EXPECT_TRUE(ofType(listed, "SyncImage").empty());
}

TEST_F(Tk40FilesTest, SyncImageInSyncModePutsTheInstrumentBackInSyncMode)
{
    ASSERT_TRUE(writeControl("journal\n"));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const std::string image = patterned(3000, 9);
    // The requests the instrument received, as hex lines; a mode change is 7829 and the mode.
    const auto journal = [&] {
        std::vector<std::string> lines;
        std::istringstream in(readStoreFile(".journal"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };
    const auto modeChanges = [&] {
        size_t n = 0;
        for (const std::string& line : journal())
            n += line.compare(0, 4, "7829") == 0;
        return n;
    };

    ASSERT_EQ(send("BeginSync").code, 0);
    size_t changes = modeChanges();
    EXPECT_EQ(send("SetSyncImage", {}, &image).code, 0);
    EXPECT_EQ(modeChanges(), changes + 1);
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal().back(), "782903");

    // Outside sync mode the image leaves the mode alone.
    ASSERT_EQ(send("EndSync").code, 0);
    changes = modeChanges();
    EXPECT_EQ(send("SetSyncImage", {}, &image).code, 0);
    EXPECT_EQ(modeChanges(), changes);
    EXPECT_TRUE(readStoreFile("SyncMode.bmp") == image);
}

TEST_F(Tk40FilesTest, FileListAsTheVersionRecordHasIt)
{
    // Kinds the list leaves out, kinds without a name, and version texts.
    const std::vector<VersionEntry> entries = {
        { 18, "S", "SyncMode.bmp", "", "Sync", "1.0", 10, "SyncMode.bmp" },
        { 11, "K", "Key.enc", "", "Key", "1.0", 10, "Key.enc" },
        { 3, "U1", "", "", "First", "Version 2.10 (build 7)", 0xFFFFFFFFu, "" },
        { 3, "U2", "", "SKU-2", "", "Release A", 5, "" },
        { 3, "U3", "", "", "", "v 0.9 beta", 6, "http://x/u3" },
        { 3, "U4", "", "", "", "0.0.1", 7, "" },
        { 3, "U5", "", "", "", "", 8, "" },
        { 21, "R", "MeasurementRecorder.csv", "", "", "", 9, "" },
    };
    ASSERT_TRUE(writeStoreFile("Versions.dat", versionRecord(entries)));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();

    const Reply reply = send("GetFiles");
    ASSERT_EQ(reply.code, 0) << reply.message;
    std::vector<ListedFile> listed;
    ASSERT_TRUE(listedFiles(reply, listed));
    EXPECT_TRUE(ofType(listed, "SyncImage").empty());
    const std::vector<ListedFile> unknown = ofType(listed, "Unknown");
    ASSERT_EQ(unknown.size(), 5u);

    struct Row {
        const char* fileId;
        bool hasVersion;
        const char* version;
        const char* byteLength;
        bool hasUrl;
    };
    const Row rows[] = {
        { "U1", true, "2.10", "-1", false },
        { "U2", true, "", "5", false },
        { "U3", true, "0.9", "6", true },
        { "U4", true, "", "7", false },
        { "U5", false, "", "8", false },
    };
    for (size_t i = 0; i < unknown.size(); ++i) {
        const Row& row = rows[i];
        const ListedFile& file = unknown[i];
        EXPECT_EQ(file["FileID"], row.fileId);
        EXPECT_EQ(file.has("VersionString"), row.hasVersion) << row.fileId;
        if (row.hasVersion) {
            EXPECT_EQ(file["VersionString"], row.version) << row.fileId;
        }
        EXPECT_EQ(file["ByteLength"], row.byteLength) << row.fileId;
        EXPECT_EQ(file.has("FileURL"), row.hasUrl) << row.fileId;
        EXPECT_FALSE(file.has("DeviceFileID")) << row.fileId;
    }
    EXPECT_EQ(unknown[0]["Description"], "First");
    EXPECT_FALSE(unknown[0].has("SKU"));
    EXPECT_EQ(unknown[1]["SKU"], "SKU-2");
    // The keys in their order, the empty ones left out.
    std::vector<std::string> keys;
    for (const auto& [key, value] : unknown[0].entries)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "Description", "VersionString", "FileID", "FileType", "ByteLength" }));

    const std::vector<ListedFile> csv = ofType(listed, "CSVFile");
    ASSERT_EQ(csv.size(), 1u);
    EXPECT_EQ(csv[0]["DeviceFileID"], "MeasurementRecorder.csv");
}

} // namespace
