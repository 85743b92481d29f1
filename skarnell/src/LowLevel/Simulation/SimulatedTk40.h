// A simulated TK40 behind the in-process USB backend: it answers every command of the instrument's
// protocol from a state of its own (files in a private store folder, records, fandecks, settings),
// measures a reflectance, sends event words on its interrupt pipe, and records what it received.
#ifndef SKARNELL_LOWLEVEL_SIMULATION_SIMULATEDTK40_H
#define SKARNELL_LOWLEVEL_SIMULATION_SIMULATEDTK40_H

#include "LowLevel/Simulation/InstrumentControls.h"
#include "LowLevel/Simulation/RecordStore.h"
#include "LowLevel/UsbTypes.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Instruments {
class VirtualPrinter;
}

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

// What a test in another process asks of a simulated instrument through its store's ".control"
// file, a line each: "mode N", "fault CODE STATUS" (hex), "linger", "calibration-fails", "journal",
// "absent", "identifier-unreadable". Unknown lines are skipped.
struct SimulationControl {
    std::optional<int> mode;
    std::map<std::uint16_t, std::uint16_t> faults;
    bool linger = false;
    bool calibrationFails = false;
    bool journal = false;
    bool absent = false;
    bool identifierUnreadable = false;
};
SimulationControl ParseSimulationControl(const std::string& text);
// The event words of a ".events" file: hex numbers between blanks or line ends.
std::vector<std::uint16_t> ParseEventWords(const std::string& text);

class SimulatedTk40 {
public:
    // What a command meets instead of its normal answer, until the fault is cleared.
    struct Fault {
        enum Kind { Status, EmptyReply, FullReply, Stall, WriteError, Reply };
        Kind kind;
        std::uint16_t status = 0; // Status: the word in place of the real one
        ByteVector reply; // Reply: these bytes as the whole reply
    };
    struct Announcement {
        std::uint16_t value;
        std::uint16_t index;
    };
    // A patch of a chart of the virtual scene (empty chart name: the chart placed last).
    struct PatchPlacement {
        std::string chart;
        int page = 1;
        int row = 0;
        int column = 0;
    };
    struct FandeckColour {
        std::string fileId;
        std::string colourId;
        std::array<double, 3> labD65;
    };

    // store: the folder of its files (made private when missing).
    SimulatedTk40(
        std::string path, std::string store, long vendor = kSkarnellVendorId, long product = kSkarnellProductId);
    ~SimulatedTk40();

    const std::string& Path() const { return mPath; }
    long Vendor() const { return mVendor; }
    long Product() const { return mProduct; }
    std::string SerialNumber() const;

    // The test interface.
    // What it measures: a reflectance (default a neutral grey of 0.5), or a patch of the scene.
    void SetReflectance(const std::array<double, 36>& reflectance);
    void PlaceOnPatch(PatchPlacement placement);
    void SetHeldByOtherProcess(bool held);
    void InjectFault(std::uint16_t code, Fault fault);
    void ClearFaults();
    void SendEvent(std::uint16_t word);
    // Runs action once, right after the reply to the next command with this code was read (an
    // instrument pulled at that moment).
    void AfterReplyTo(std::uint16_t code, std::function<void()> action);
    void AddFandeckColour(FandeckColour colour);
    std::vector<ByteVector> Requests() const;
    // When each of Requests() arrived, for the benchmarks' pacing figures.
    std::vector<std::chrono::steady_clock::time_point> RequestTimes() const;
    std::vector<Announcement> Announcements() const;
    void ClearRecorded();
    int DeviceMode() const;
    std::size_t RecordCount() const;
    bool HasPendingEventRead() const;
    // Kept attached when its descriptor goes (the ".control" line "linger").
    bool Lingers() const;
    // False when its identifier read is to fail (the ".control" line "identifier-unreadable").
    bool IdentifierReadable() const;

    // The transport side.
    bool Claim();
    void Release();
    IOReturnCode Control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index);
    IOReturnCode BulkOut(const Byte* data, std::size_t length);
    IOReturnCode BulkIn(Byte* data, std::size_t length, std::size_t& transferred);
    IOReturnCode InterruptRead(Byte* data, std::size_t length, std::size_t& transferred);
    void AbortInterrupt();
    void ClearHalt();
    void Detach();
    bool Attached() const;

private:
    using Record = StoredRecord;
    struct Answer {
        std::uint16_t status;
        ByteVector data;
    };

    Answer answer(const ByteVector& request);
    Answer fileCommand(std::uint16_t code, const ByteVector& request);
    Answer fandeckList();
    // Bytes of the files it stores (its records not included).
    std::size_t storedBytes() const;
    // What it answers to GetBufferSize: 4116, or the decimal size in the store's ".buffersize".
    unsigned long bufferSize() const;
    Answer multiColour();
    // The colours of the enabled stored fandecks and those the test interface added.
    std::vector<FandeckColour> storedColours() const;
    std::vector<std::string> storedFandecks() const;
    // The stored file of a fandeck named as the list shows it (its own name) or by its file name.
    std::string fandeckFile(const std::string& name) const;
    Answer recordData(std::uint16_t index);
    void saveRecords();
    bool measure(std::array<float, 3>& labA, std::array<float, 3>& labD65);
    // The measuring lines of the store's ".control" (InstrumentControls.h); an aperture only when
    // the file changed.
    void readMeasuringControls();
    std::string storeFile(const std::string& name) const;
    static bool validName(const std::string& name);
    // The store's ".control" file, for a test in another process: "mode N" (the mode it starts in),
    // "fault CODE STATUS" (hex: the status word a command gets), "linger", "calibration-fails";
    // "journal" (every request appended to ".journal" as hex, a line each); "absent" keeps the
    // backend from attaching it at all.
    void readControl(bool starting);
    // The store's ".events" file: hex event words, taken once by the interrupt pipe.
    void takeEventFile();

    const std::string mPath;
    const std::string mStore;
    const long mVendor;
    const long mProduct;

    mutable std::mutex mMutex;
    std::condition_variable mEventsChanged;
    bool mAttached = true;
    bool mClaimed = false;
    bool mHeld = false;
    std::deque<std::uint16_t> mEvents;
    int mPendingReads = 0;
    int mAbortRequests = 0;
    std::optional<ByteVector> mReply;
    bool mStalled = false;
    std::map<std::uint16_t, Fault> mFaults;
    std::uint16_t mLastRequestCode = 0;
    std::uint16_t mAfterReplyCode = 0;
    std::function<void()> mAfterReply;
    std::vector<ByteVector> mRequests;
    std::vector<std::chrono::steady_clock::time_point> mRequestTimes;
    std::vector<Announcement> mAnnouncements;

    std::array<double, 36> mReflectance;
    std::optional<PatchPlacement> mPlacement;
    std::unique_ptr<Instruments::VirtualPrinter> mPrinter;
    int mMode = 1;
    Byte mAperture = 0;
    Byte mCalibrationStatus = 1;
    std::uint16_t mLanguage = 0;
    std::array<Byte, 7> mClock { 0x07, 0xEA, 1, 1, 0, 0, 0 };
    std::array<float, 5> mDeltaE { 1.0f, 1.0f, 1.0f, 2.0f, 0.0f };
    bool mPreview = false;
    bool mEventsOn = false;
    std::map<unsigned long, bool> mTestFunctions;
    std::vector<Record> mRecords;
    std::uint16_t mNextRecord = 1;
    std::map<std::string, Byte> mFandeckStates;
    std::vector<FandeckColour> mColours;
    std::array<float, 3> mLastLabD65 { 0, 0, 0 };
    bool mMeasured = false;
    std::string mMeasuringControlsText;
    InstrumentControls mMeasuringControls;
    // A slow measurement's completion, sent after the next request.
    bool mCompletionDue = false;
    // The open file: name, mode (1 read, 2 write), read position, bytes written so far.
    std::string mOpenFile;
    int mOpenMode = 0;
    std::size_t mReadPosition = 0;
    ByteVector mWriteBuffer;
    // What the control file says, and the stamp it was read at.
    std::pair<long long, long long> mControlStamp { -1, -1 };
    std::map<std::uint16_t, std::uint16_t> mControlFaults;
    bool mLinger = false;
    bool mCalibrationFails = false;
    bool mJournal = false;
    bool mIdentifierUnreadable = false;
    // Requests a rebooting instrument leaves unanswered before it is back.
    int mRebootOutage = 0;
};

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif
