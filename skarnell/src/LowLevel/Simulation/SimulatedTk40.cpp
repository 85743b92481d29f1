/*
 * Plays a TK40 instrument in memory behind the transport calls a driver makes, with a folder on
 * disk as its storage. BulkOut records a request, lets faults step in, has answer() and its
 * helpers work out status and data, and leaves one reply for BulkIn to hand over; InterruptRead
 * waits on a separate event queue. One mutex guards the changing state: the calls from outside
 * lock it, and the private helpers run with it already held. Files with a leading dot in the same
 * folder let another process steer faults, measurements and events while the instrument runs.
 */
#include "LowLevel/Simulation/SimulatedTk40.h"

#include "FileSave/FileSave.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/SpectralModel.h"
#include "Instruments/VirtualScene.h"
#include "LowLevel/ProtocolTable.h"
#include "LowLevel/Simulation/FandeckImage.h"
#include "Utilities/EndianConversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

namespace Endian = Korvath::DeviceDriver::Generic::Utilities::EndianConversion;

namespace {

constexpr std::uint16_t kOk = 0x3301;
// Covers several cases: bad or short parameters, a wrong confirmation number, a wrong device mode,
// a damaged record and a file that could not be saved.
constexpr std::uint16_t kRefused = 0x3302;
constexpr std::uint16_t kUnknownCommand = 0x3303;
constexpr std::uint16_t kNotFound = 0x3304;
// The file state does not fit the command: opening while another file is open, or reading, writing
// or closing without a file open in the mode that needs.
constexpr std::uint16_t kFileState = 0x3305;
// What the instrument answers when a file opened for reading does not exist.
constexpr std::uint16_t kNoSuchFile = 0x330B;
constexpr std::uint16_t kMeasurementFailed = 0x3306;
constexpr std::size_t kDiskBytes = 16777216;
// The most content one FileRead returns; longer files take several reads.
constexpr std::size_t kFileChunk = 0x1000;
constexpr std::size_t kRecordDataBytes = 20000;
// Size of the reply that Fault::FullReply produces, filled with one repeated byte.
constexpr std::size_t kFullRead = 131072;
constexpr std::uint16_t kEventMeasurementStarted = 0x2203;
constexpr std::uint16_t kEventMeasurementComplete = 0x2208;

void putShort(ByteVector& out, std::uint16_t value)
{
    Byte bytes[2];
    Endian::ShortToByteArray(value, bytes, true);
    out.insert(out.end(), bytes, bytes + 2);
}

void putLong(ByteVector& out, unsigned long value)
{
    Byte bytes[4];
    Endian::LongToByteArray(value, bytes, true);
    out.insert(out.end(), bytes, bytes + 4);
}

void putFloat(ByteVector& out, float value)
{
    Byte bytes[4];
    Endian::FloatToByteArray(value, bytes, true);
    out.insert(out.end(), bytes, bytes + 4);
}

// A UTF-16 text, low byte first, with its zero unit; the texts here are ASCII.
void putUtf16(ByteVector& out, const std::string& text)
{
    for (char c : text) {
        out.push_back(static_cast<Byte>(c));
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(0);
}

void putText(ByteVector& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// A request too short to hold the value yields 0, so callers cannot tell a missing parameter from
// a real 0; where that matters they check the size themselves.
std::uint16_t shortAt(const ByteVector& in, std::size_t offset)
{
    std::uint16_t value = 0;
    if (offset + 2 <= in.size())
        Endian::ByteArrayToShort(in.data() + offset, value, true);
    return value;
}

unsigned long longAt(const ByteVector& in, std::size_t offset)
{
    unsigned long value = 0;
    if (offset + 4 <= in.size())
        Endian::ByteArrayToLong(in.data() + offset, value, true);
    return value;
}

// Stops at a zero byte or at the end of the request, so a name without its terminator is taken as
// far as it goes, and an offset past the end gives an empty text.
std::string textAt(const ByteVector& in, std::size_t offset)
{
    std::string text;
    for (std::size_t i = offset; i < in.size() && in[i] != 0; ++i)
        text += static_cast<char>(in[i]);
    return text;
}

// A UTF-16 name (low byte first, up to a zero unit) as 8-bit text; other code units become '?'.
std::string utf16NameAt(const ByteVector& in, std::size_t offset)
{
    std::string text;
    // The bound i + 1 < size drops an odd last byte instead of reading past the end. Each unit
    // gives exactly one character, '?' included, and SetFandeck relies on that to find the byte
    // after the name.
    for (std::size_t i = offset; i + 1 < in.size(); i += 2) {
        const unsigned unit = in[i] | (in[i + 1] << 8);
        if (unit == 0)
            break;
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

// Creates each missing parent in turn, as mkdir makes one level at a time. For "/a/b" it makes
// "/a" at i = 2 and "/a/b" at i = 4; the test i > 0 skips the root slash. A level that already
// exists is no failure.
bool makePrivateFolder(const std::string& path)
{
    std::string partial;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            partial = path.substr(0, i);
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

// False means the file could not be opened, and out is then unchanged; an empty file gives true
// with no bytes. FileOpen uses this difference to tell a missing file from an empty one.
bool readFile(const std::string& path, ByteVector& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Saved whole: a failed or killed write never leaves half a file, nor a second one.
bool writeFile(const std::string& path, const ByteVector& bytes)
{
    return filesave::saveWhole(path, bytes.data(), bytes.size(), 0600);
}

} // namespace

SimulatedTk40::SimulatedTk40(std::string path, std::string store, long vendor, long product)
    : mPath(std::move(path))
    , mStore(std::move(store))
    , mVendor(vendor)
    , mProduct(product)
{
    mReflectance.fill(0.5);
    // The folder has to exist before the first save; its result is not needed here because a
    // missing store simply reads as no records.
    makePrivateFolder(mStore);
    ByteVector stored;
    if (readFile(storeFile(".records"), stored))
        DecodeRecords(stored.data(), stored.size(), mRecords, mNextRecord); // a broken store starts empty
    // The one call with true: the start mode is taken from the control file here, so a later edit
    // of that file cannot undo a mode the host has set since.
    readControl(true);
}

// Reads one setting per line and passes over lines it does not know. A later line for the same
// mode or fault code replaces the earlier one.
SimulationControl ParseSimulationControl(const std::string& text)
{
    SimulationControl control;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        unsigned first = 0;
        unsigned second = 0;
        char extra = 0;
        // The trailing %c catches leftovers: "mode 3" converts one item and counts, "mode 3 x"
        // converts two and is ignored. The blank before it also swallows spaces at the line's end.
        // The mode is cut to one byte, so 257 becomes 1.
        if (std::sscanf(line.c_str(), "mode %u %c", &first, &extra) == 1)
            control.mode = static_cast<int>(first & 0xFF);
        else if (std::sscanf(line.c_str(), "fault %x %x %c", &first, &second, &extra) == 2)
            control.faults[static_cast<std::uint16_t>(first)] = static_cast<std::uint16_t>(second);
        else if (line == "linger")
            control.linger = true;
        else if (line == "calibration-fails")
            control.calibrationFails = true;
        else if (line == "journal")
            control.journal = true;
        else if (line == "absent")
            control.absent = true;
        else if (line == "identifier-unreadable")
            control.identifierUnreadable = true;
    }
    return control;
}

// Takes words of one to four hex digits parted by blanks or line ends, so "2203 2208" gives 0x2203
// and 0x2208. Items such as "0x22" or "22031" are skipped without stopping the rest, and the
// length limit keeps each value within 16 bits.
std::vector<std::uint16_t> ParseEventWords(const std::string& text)
{
    std::vector<std::uint16_t> words;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of(" \n", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(at, end - at);
        at = end + 1;
        if (item.empty() || item.size() > 4 || item.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            continue;
        words.push_back(static_cast<std::uint16_t>(std::strtoul(item.c_str(), nullptr, 16)));
    }
    return words;
}

// Brings the settings in line with the control file, once at the start and then on each request
// that reaches the instrument. The caller holds mMutex, except for the constructor, where no other
// thread knows the object yet.
void SimulatedTk40::readControl(bool starting)
{
    struct stat info { };
    if (::stat(storeFile(".control").c_str(), &info) != 0) {
        // Without a control file everything it set falls back to normal. No real file has size -1,
        // so a file that comes back, even with its old time and size, is read again. The device
        // mode is left as it is.
        mControlStamp = { -1, -1 };
        mControlFaults.clear();
        mLinger = false;
        mCalibrationFails = false;
        mJournal = false;
        mIdentifierUnreadable = false;
        return;
    }
    // Modification time in nanoseconds paired with the size, so two writes within one clock step
    // are still told apart when their lengths differ.
    const std::pair<long long, long long> stamp { static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL
            + info.st_mtim.tv_nsec,
        static_cast<long long>(info.st_size) };
    if (stamp == mControlStamp && !starting)
        return;
    mControlStamp = stamp;
    ByteVector bytes;
    if (!readFile(storeFile(".control"), bytes))
        return;
    const SimulationControl control = ParseSimulationControl(std::string(bytes.begin(), bytes.end()));
    if (starting && control.mode)
        mMode = *control.mode;
    mControlFaults = control.faults;
    mLinger = control.linger;
    mCalibrationFails = control.calibrationFails;
    mJournal = control.journal;
    mIdentifierUnreadable = control.identifierUnreadable;
}

// Moves words that another process left in ".events" into the queue. It wakes nobody, because its
// caller is the waiting reader itself, which checks the queue right afterwards. The caller holds
// mMutex.
void SimulatedTk40::takeEventFile()
{
    const std::string file = storeFile(".events");
    const std::string taken = storeFile(".events.taken");
    // The rename claims the file in one step before it is read. A writer that creates ".events" a
    // moment later starts a new file, so its words are neither lost in the unlink nor taken twice.
    // No such file is the normal case and ends here.
    if (::rename(file.c_str(), taken.c_str()) != 0)
        return;
    ByteVector bytes;
    readFile(taken, bytes);
    ::unlink(taken.c_str());
    for (std::uint16_t word : ParseEventWords(std::string(bytes.begin(), bytes.end())))
        mEvents.push_back(word);
}

// Gives the state as of the last readControl, which is run by the constructor and by requests, so
// an edit of the control file shows here after the next request.
bool SimulatedTk40::IdentifierReadable() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return !mIdentifierUnreadable;
}

bool SimulatedTk40::Lingers() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLinger;
}

// Rewrites the whole store. The next number goes along with the records, so numbering continues
// after a relaunch even if the newest records were deleted.
void SimulatedTk40::saveRecords()
{
    writeFile(storeFile(".records"), EncodeRecords(mRecords, mNextRecord));
}

SimulatedTk40::~SimulatedTk40() = default;

// Sums the regular files the host could address. validName leaves out names with a leading dot, so
// the record store, the control file and the journal do not count as stored files; InfoStrings
// accounts for records separately.
std::size_t SimulatedTk40::storedBytes() const
{
    std::size_t total = 0;
    if (DIR* folder = ::opendir(mStore.c_str())) {
        while (dirent* entry = ::readdir(folder)) {
            struct stat info { };
            if (validName(entry->d_name) && ::stat(storeFile(entry->d_name).c_str(), &info) == 0
                && S_ISREG(info.st_mode))
                total += static_cast<std::size_t>(info.st_size);
        }
        ::closedir(folder);
    }
    return total;
}

unsigned long SimulatedTk40::bufferSize() const
{
    // An instrument with another buffer: its size as decimal text in ".buffersize" of the store.
    ByteVector text;
    // The file is read at each query, so it can change while the instrument runs. Text of 16 bytes
    // or more is not even parsed.
    if (readFile(storeFile(".buffersize"), text) && !text.empty() && text.size() < 16) {
        const std::string digits(text.begin(), text.end());
        char* end = nullptr;
        const unsigned long size = std::strtoul(digits.c_str(), &end, 10);
        // The number must be followed by the end or a newline and lie in 41..65536: "8192\n" is
        // taken, "8192x" or "40" falls through to the default of 4096 + 20 = 4116.
        if (end != digits.c_str() && (*end == '\0' || *end == '\n') && size > 40 && size <= 0x10000)
            return size;
    }
    return kFileChunk + 20;
}

// Derives the number from the path, so the same path gives the same serial in each process. For
// the path "ab" the sum is 97 * 31 + 98 = 3105 and the result "TK003105". The form is fixed at
// "TK" and six digits, which ChipId relies on. It reads only mPath and takes no lock, so answer()
// can call it with mMutex held.
std::string SimulatedTk40::SerialNumber() const
{
    unsigned sum = 0;
    for (char c : mPath)
        sum = sum * 31 + static_cast<unsigned char>(c);
    char text[16];
    std::snprintf(text, sizeof text, "TK%06u", sum % 1000000);
    return text;
}

void SimulatedTk40::SetReflectance(const std::array<double, 36>& reflectance)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mReflectance = reflectance;
    // A placement outranks the plain reflectance in measure(), so it has to go for the new values
    // to count. A patch named in the control file still takes precedence over them.
    mPlacement.reset();
}

void SimulatedTk40::PlaceOnPatch(PatchPlacement placement)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPlacement = std::move(placement);
}

void SimulatedTk40::SetHeldByOtherProcess(bool held)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mHeld = held;
}

// One fault per command code; a second one for the same code replaces the first. It stays in force
// for each matching request until ClearFaults.
void SimulatedTk40::InjectFault(std::uint16_t code, Fault fault)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mFaults[code] = std::move(fault);
}

void SimulatedTk40::ClearFaults()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mFaults.clear();
}

// Queues the word whether or not the host has switched events on with the Pipe command; mEventsOn
// governs just the events that measuring and calibrating produce.
void SimulatedTk40::SendEvent(std::uint16_t word)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mEvents.push_back(word);
    mEventsChanged.notify_all();
}

void SimulatedTk40::AddFandeckColour(FandeckColour colour)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mColours.push_back(std::move(colour));
}

std::vector<ByteVector> SimulatedTk40::Requests() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

std::vector<std::chrono::steady_clock::time_point> SimulatedTk40::RequestTimes() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequestTimes;
}

std::vector<SimulatedTk40::Announcement> SimulatedTk40::Announcements() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mAnnouncements;
}

void SimulatedTk40::ClearRecorded()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRequests.clear();
    mRequestTimes.clear();
    mAnnouncements.clear();
}

int SimulatedTk40::DeviceMode() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mMode;
}

std::size_t SimulatedTk40::RecordCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRecords.size();
}

bool SimulatedTk40::HasPendingEventRead() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPendingReads > 0;
}

// Grants one holder at a time. It fails while another process is said to hold the device, while an
// earlier claim has not been released, and after Detach.
bool SimulatedTk40::Claim()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mHeld || mClaimed || !mAttached)
        return false;
    mClaimed = true;
    return true;
}

void SimulatedTk40::Release()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mClaimed = false;
}

bool SimulatedTk40::Attached() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mAttached;
}

void SimulatedTk40::Detach()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mAttached = false;
    // Wakes a waiting InterruptRead so that it reports the lost device at once instead of at its
    // next poll.
    mEventsChanged.notify_all();
}

IOReturnCode SimulatedTk40::Control(
    std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mAttached)
        return kIOReturnNotResponding;
    // Only the announcement leaves a trace; other control requests succeed without effect.
    if (requestType == kAnnounceRequestType && request == kAnnounceRequest)
        mAnnouncements.push_back({ value, index });
    return kIOReturnSuccess;
}

// Carries out a request completely before returning, so the reply is ready for the next BulkIn.
// The order is: device present, restart outage, recording, control file, journal, faults, then the
// command itself.
IOReturnCode SimulatedTk40::BulkOut(const Byte* data, std::size_t length)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mAttached)
        return kIOReturnNotResponding;
    // A restarting instrument takes no request for a while.
    if (mRebootOutage > 0) {
        // RebootDevice sets this to 2: its own reply can still be read, the next two requests
        // fail, and the third is answered. Requests refused here are not recorded, journalled or
        // run.
        --mRebootOutage;
        return kIOReturnNotResponding;
    }
    ByteVector request(data, data + length);
    // Recorded before the faults are looked at, so Requests() also shows a request whose write
    // then reports an error.
    mRequests.push_back(request);
    mRequestTimes.push_back(std::chrono::steady_clock::now());
    const std::uint16_t code = shortAt(request, 0);
    mLastRequestCode = code;
    readControl(false);
    // One line of hex digits per request, such as "2203" for the bytes 22 03. The file is opened
    // for appending and closed again each time, so another process can read or remove it between
    // requests.
    if (mJournal) {
        std::string line;
        char hex[4];
        for (Byte b : request) {
            std::snprintf(hex, sizeof hex, "%02X", b);
            line += hex;
        }
        line += '\n';
        const int fd = ::open(storeFile(".journal").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const ssize_t written = ::write(fd, line.data(), line.size());
            (void)written;
            ::close(fd);
        }
    }
    const auto controlled = mControlFaults.find(code);
    // A fault from the control file replaces the whole command: the host gets the status and
    // nothing is carried out. A fault injected for the same code in this process has precedence.
    if (controlled != mControlFaults.end() && mFaults.count(code) == 0) {
        ByteVector bytes { 0, 0 };
        putShort(bytes, controlled->second);
        mReply = std::move(bytes);
        mStalled = false;
        return kIOReturnSuccess;
    }
    const auto fault = mFaults.find(code);
    mStalled = false;
    if (fault != mFaults.end()) {
        switch (fault->second.kind) {
        case Fault::WriteError:
            return kIOReturnNotResponding;
        case Fault::Stall:
            // The reply is dropped as well, so after ClearHalt a read times out instead of
            // returning an older answer.
            mStalled = true;
            mReply.reset();
            return kIOReturnSuccess;
        case Fault::EmptyReply:
            // An empty reply is still a reply: BulkIn succeeds with 0 bytes, whereas an unset
            // mReply gives a timeout.
            mReply = ByteVector();
            return kIOReturnSuccess;
        case Fault::FullReply:
            mReply = ByteVector(kFullRead, 0x5A);
            return kIOReturnSuccess;
        case Fault::Reply:
            mReply = fault->second.reply;
            return kIOReturnSuccess;
        // The command still runs with all its effects; just the status is swapped further down. A
        // TriggerMeasurement under such a fault therefore stores its record and queues its events.
        case Fault::Status:
            break;
        }
    }
    // Noted before answer() runs, because a slow TriggerMeasurement sets mCompletionDue in there.
    // Its completion then comes with the next request that gets this far, not with the trigger
    // itself, and the host can see the measurement as still running.
    const bool completionDue = mCompletionDue;
    Answer reply = answer(request);
    if (completionDue) {
        mCompletionDue = false;
        mEvents.push_back(kEventMeasurementComplete);
        mEventsChanged.notify_all();
    }
    if (fault != mFaults.end() && fault->second.kind == Fault::Status)
        reply.status = fault->second.status;
    // A reply is two zero bytes, the status word, then the data, so a command without data gives 4
    // bytes and a full FileRead 2 + 2 + 4 + 4096 = 4104, which fits the default buffer of 4116.
    ByteVector bytes { 0, 0 };
    putShort(bytes, reply.status);
    bytes.insert(bytes.end(), reply.data.begin(), reply.data.end());
    mReply = std::move(bytes);
    return kIOReturnSuccess;
}

// Holds one action; a second call replaces it. It runs once, after the reply to a request with
// this code has been read.
void SimulatedTk40::AfterReplyTo(std::uint16_t code, std::function<void()> action)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mAfterReplyCode = code;
    mAfterReply = std::move(action);
}

IOReturnCode SimulatedTk40::BulkIn(Byte* data, std::size_t length, std::size_t& transferred)
{
    std::function<void()> after;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        transferred = 0;
        if (!mAttached)
            return kIOReturnNotResponding;
        // A stall lasts until ClearHalt or until a later request is accepted, and it is reported
        // ahead of a missing reply.
        if (mStalled)
            return kIOUSBPipeStalled;
        // Returns the timeout at once without waiting: BulkOut has finished the command by then,
        // so no reply can still be on its way.
        if (!mReply)
            return kIOReturnTimeout;
        transferred = std::min(length, mReply->size());
        std::copy_n(mReply->begin(), transferred, data);
        // A reply is handed over once. If the caller's buffer was too short, the remaining bytes
        // are gone and the next read times out.
        mReply.reset();
        // The swap leaves mAfterReply empty, which makes the action one-shot, and moves it to a
        // local that outlives the lock. Running it under the lock would block forever as soon as
        // it called back into this object.
        if (mAfterReply && mLastRequestCode == mAfterReplyCode)
            after.swap(mAfterReply);
    }
    // Outside the lock: the action may detach this instrument.
    if (after)
        after();
    return kIOReturnSuccess;
}

IOReturnCode SimulatedTk40::InterruptRead(Byte* data, std::size_t length, std::size_t& transferred)
{
    std::unique_lock<std::mutex> lock(mMutex);
    transferred = 0;
    ++mPendingReads;
    // The read ends when this count changes. Comparing with the value at its start means that an
    // earlier abort does not cancel it, while one abort ends all reads waiting at that time.
    const int generation = mAbortRequests;
    // The event file of a test in another process is looked at while the pipe waits.
    takeEventFile();
    while (!(!mAttached || !mEvents.empty() || mAbortRequests != generation)) {
        // The wait is cut into 20 ms steps because a process that writes the event file cannot
        // signal this condition variable. Events and aborts from this process wake it at once. The
        // mutex is free during the wait, so requests go on.
        mEventsChanged.wait_for(lock, std::chrono::milliseconds(20));
        takeEventFile();
    }
    --mPendingReads;
    // Detaching comes before an abort, and an abort before an event. In both cases the queue keeps
    // its words, so an event that arrived together with an abort goes to the next read.
    if (!mAttached)
        return kIOReturnNotResponding;
    if (mAbortRequests != generation)
        return kIOReturnAborted;
    const std::uint16_t word = mEvents.front();
    mEvents.pop_front();
    // Low byte first: 0x2203 goes out as 03 22. One read takes one event, and a buffer shorter
    // than two bytes still uses it up.
    const Byte bytes[2] = { static_cast<Byte>(word & 0xFF), static_cast<Byte>(word >> 8) };
    transferred = std::min<std::size_t>(length, 2);
    std::copy_n(bytes, transferred, data);
    return kIOReturnSuccess;
}

void SimulatedTk40::AbortInterrupt()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Without a waiting read there is nothing to cancel, and the count stays as it is.
    if (mPendingReads > 0) {
        ++mAbortRequests;
        mEventsChanged.notify_all();
    }
}

void SimulatedTk40::ClearHalt()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mStalled = false;
}

// Keeps host-supplied names inside the store folder: the permitted characters contain no slash, so
// a name cannot lead elsewhere. Refusing a leading dot also keeps the host away from the
// instrument's own files, such as ".records" and ".control".
bool SimulatedTk40::validName(const std::string& name)
{
    if (name.empty() || name.size() > 128 || name == "." || name == ".." || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
            || c == '-';
    });
}

std::string SimulatedTk40::storeFile(const std::string& name) const
{
    return mStore + "/" + name;
}

// Reads the measuring settings afresh from the control file. A missing file, or one above the size
// limit, counts as empty and so clears them. Both measure() and GetAperture call it, so the
// aperture they use is current.
void SimulatedTk40::readMeasuringControls()
{
    ByteVector bytes;
    if (!readFile(storeFile(".control"), bytes) || bytes.size() > kInstrumentControlsMaxBytes)
        bytes.clear();
    const std::string text(bytes.begin(), bytes.end());
    mMeasuringControls = ParseInstrumentControls(text.data(), text.size());
    // The aperture is taken over only when the text has changed. Otherwise each measurement would
    // set it back to the file's value and undo an aperture the host chose with SetAperture.
    if (text != mMeasuringControlsText && mMeasuringControls.aperture)
        mAperture = *mMeasuringControls.aperture;
    mMeasuringControlsText = text;
}

// Works out the two Lab triples of whatever the instrument sits on. The source is the placement
// set by PlaceOnPatch, else the patch in the control file, else the plain reflectance. On false
// the outputs are unchanged and the callers store nothing.
bool SimulatedTk40::measure(std::array<float, 3>& labA, std::array<float, 3>& labD65)
{
    readMeasuringControls();
    Instruments::Spectrum36 reflectance = mReflectance;
    std::optional<PatchPlacement> placement = mPlacement;
    if (!placement && mMeasuringControls.patch) {
        const InstrumentControls::Patch& patch = *mMeasuringControls.patch;
        placement = PatchPlacement { patch.chart, patch.page, patch.row, patch.column };
    }
    if (placement) {
        // The patch it sits on, printed by the virtual printer.
        Instruments::Scene scene;
        std::string error;
        // The scene is read for each measurement, so pages printed since the last one are found.
        if (!Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error))
            return false;
        const Instruments::SceneChart* chart = scene.chart(placement->chart);
        if (!chart)
            return false;
        const Instruments::ScenePatch* patch = nullptr;
        for (const Instruments::ScenePatch& candidate : chart->patches)
            if (candidate.page == placement->page && candidate.row == placement->row
                && candidate.column == placement->column)
                patch = &candidate;
        if (!patch)
            return false;
        // Made when a patch is first measured and kept from then on; measuring plain reflectances
        // does without it.
        if (!mPrinter)
            mPrinter = std::make_unique<Instruments::VirtualPrinter>();
        Instruments::PatchReading reading;
        if (!mPrinter->measure(scene, *chart, *patch, Instruments::Illumination::M2, reading, error))
            return false;
        reflectance = reading.reflectance;
    }
    const Instruments::Vec3 a = Instruments::reflectanceLab(
        reflectance, Instruments::ReflectanceIlluminant::A, Instruments::ReflectanceObserver::TenDegree);
    const Instruments::Vec3 d65 = Instruments::reflectanceLab(
        reflectance, Instruments::ReflectanceIlluminant::D65, Instruments::ReflectanceObserver::TenDegree);
    for (int c = 0; c < 3; ++c) {
        labA[c] = static_cast<float>(a[c]);
        labD65[c] = static_cast<float>(d65[c]);
    }
    return true;
}

// Carries out one command and returns its status and data; BulkOut adds the frame around them. The
// parameters start at offset 2, behind the command code. It runs under mMutex, which is not
// recursive, so it must not call a method that locks, such as RecordCount or SendEvent.
SimulatedTk40::Answer SimulatedTk40::answer(const ByteVector& request)
{
    const std::uint16_t code = shortAt(request, 0);
    ByteVector data;
    switch (code) {
    case Command::FirmwareVersion:
        data = { '1', '.', '0', '2', ' ', 'b', '1', '7' };
        return { kOk, data };
    case Command::BootloaderVersion:
        data = { '0', '.', '9', '1', ' ', 'b', '0', '3' };
        return { kOk, data };
    case Command::ChipId: {
        const std::string serial = SerialNumber();
        // Eight bytes: 0x01, the six digits of the serial as characters, 0x08. The index 2 + i
        // skips the "TK" in front.
        data.push_back(0x01);
        for (int i = 0; i < 6; ++i)
            data.push_back(static_cast<Byte>(serial[static_cast<std::size_t>(2 + i)]));
        data.push_back(0x08);
        return { kOk, data };
    }
    case Command::InfoStrings: {
        // The host learns from this count how many zero-terminated texts follow, so it has to
        // match the putText calls below.
        putLong(data, 6);
        putText(data, SerialNumber());
        putText(data, "TK40");
        putText(data, "1.02 b17");
        // The storage figures, each a word and a number: the records and the stored files.
        const std::size_t used = std::min<std::size_t>(kDiskBytes, mRecords.size() * 21064 + storedBytes());
        putText(data, "Total " + std::to_string(kDiskBytes));
        putText(data, "Used " + std::to_string(used));
        putText(data, "Free " + std::to_string(kDiskBytes - used));
        return { kOk, data };
    }
    case Command::GetBufferSize:
        putLong(data, bufferSize());
        return { kOk, data };
    case Command::GetNbrOfEntries:
        putShort(data, static_cast<std::uint16_t>(mRecords.size()));
        return { kOk, data };
    case Command::Pipe:
        mEventsOn = request.size() > 2 && request[2] != 0;
        putText(data, mEventsOn ? "PIPE_On" : "PIPE_Off");
        return { kOk, data };
    case Command::EnterBootLoader:
        // The confirmation number guards the switch; a request without it reads as 0 here.
        if (longAt(request, 2) != kEnterBootLoaderConfirmation)
            return { kRefused, data };
        mMode = 8;
        putText(data, "BootLoader");
        return { kOk, data };
    case Command::RebootDevice:
        mMode = 1;
        mRebootOutage = 2;
        putText(data, "Reboot");
        return { kOk, data };
    case Command::DownloadData:
    case Command::FlashData:
        // Firmware data is taken in mode 8 only, the mode EnterBootLoader sets. The contents are
        // not looked at.
        return { mMode == 8 ? kOk : kRefused, data };
    case Command::FileOpen:
    case Command::FileClose:
    case Command::FileRead:
    case Command::FileWrite:
    case Command::FileDelete:
        return fileCommand(code, request);
    case Command::GenerateInterrupt:
        mEvents.push_back(shortAt(request, 2));
        mEventsChanged.notify_all();
        putText(data, "OK");
        return { kOk, data };
    case Command::GetPreview:
        for (int i = 0; i < 100; ++i)
            data.push_back(static_cast<Byte>(mPreview ? i : 0));
        return { kOk, data };
    case Command::GetLab: {
        std::array<float, 3> a {};
        std::array<float, 3> d65 {};
        if (!measure(a, d65))
            return { kMeasurementFailed, data };
        // Kept for GetMultiColor, which matches the latest D65 colour against the fandecks. GetLab
        // creates no record, yet it counts as a measurement there.
        mLastLabD65 = d65;
        mMeasured = true;
        for (float v : a)
            putFloat(data, v);
        for (float v : d65)
            putFloat(data, v);
        data.push_back(mAperture);
        return { kOk, data };
    }
    case Command::TriggerMeasurement: {
        Record record {};
        if (!measure(record.labA, record.labD65))
            return { kMeasurementFailed, data };
        // The number is drawn after the measurement has succeeded, so a failed one leaves no gap.
        // Record number 12 gets the colour identifier "M12".
        record.number = mNextRecord++;
        record.clock = mClock;
        // An aperture in the request holds for this record alone; mAperture, which GetAperture
        // reports, is not changed.
        record.aperture = request.size() > 2 ? request[2] : mAperture;
        record.srgbA = LabToSrgb(record.labA);
        record.srgbD65 = LabToSrgb(record.labD65);
        record.colourId = "M" + std::to_string(record.number);
        mLastLabD65 = record.labD65;
        mMeasured = true;
        mRecords.push_back(record);
        saveRecords();
        if (mEventsOn) {
            mEvents.push_back(kEventMeasurementStarted);
            // A slow measurement leaves its completion to the next request, see BulkOut; otherwise
            // both events are queued here, started before complete. With events off, neither is
            // sent.
            if (mMeasuringControls.slowMeasurement)
                mCompletionDue = true;
            else
                mEvents.push_back(kEventMeasurementComplete);
            mEventsChanged.notify_all();
        }
        return { kOk, data };
    }
    case Command::CalibrateDevice:
        // The instrument tells of its calibration on the interrupt pipe as well.
        mCalibrationStatus = mCalibrationFails ? 0 : 1;
        if (mEventsOn) {
            mEvents.push_back(0x2252);
            mEvents.push_back(mCalibrationFails ? 0x2255 : 0x2253);
            mEventsChanged.notify_all();
        }
        return { kOk, data };
    case Command::GetRecordData:
        return recordData(shortAt(request, 2));
    case Command::GetFandecks:
        return fandeckList();
    case Command::SetFandeck: {
        const std::string shown = utf16NameAt(request, 2);
        const std::string name = fandeckFile(shown);
        // States are kept under file names and exist for fandecks written by FileClose or listed
        // by fandeckList; other names are not found.
        if (mFandeckStates.count(name) == 0)
            return { kNotFound, data };
        // The state byte follows the name and its zero unit. For "Deck" that is 2 + 2 * 4 + 2 =
        // 12. The length comes from the name as sent, not from the file name it was resolved to. A
        // request that ends before this byte means state 0.
        const std::size_t stateAt = 2 + 2 * shown.size() + 2;
        const Byte state = stateAt < request.size() ? request[stateAt] : 0;
        // One fandeck at most has state 2: giving it to one sets the former holder back to 1.
        if (state == 2)
            for (auto& entry : mFandeckStates)
                if (entry.second == 2)
                    entry.second = 1;
        mFandeckStates[name] = state;
        return { kOk, data };
    }
    case Command::DeleteFandeck: {
        const std::string name = fandeckFile(utf16NameAt(request, 2));
        if (mFandeckStates.erase(name) == 0)
            return { kNotFound, data };
        // The state may have been found under a name that is no valid file name, so it is checked
        // again before it becomes a path.
        if (validName(name))
            ::unlink(storeFile(name).c_str());
        return { kOk, data };
    }
    case Command::GetMultiColor:
        return multiColour();
    case Command::SetAperture:
        mAperture = request.size() > 2 ? request[2] : 0;
        return { kOk, data };
    case Command::GetAperture:
        readMeasuringControls();
        return { kOk, { mAperture } };
    case Command::GetCalibrationStatus:
        return { kOk, { mCalibrationStatus } };
    case Command::SetDeviceMode:
        mMode = request.size() > 2 ? request[2] : 1;
        return { kOk, data };
    case Command::GetDeviceMode:
        return { kOk, { static_cast<Byte>(mMode) } };
    case Command::GetTimeToCalibrate:
        putLong(data, 3600);
        return { kOk, data };
    case Command::GetLanguages: {
        static const char* const kLanguages[] = { "English", "Deutsch", "Francais", "Espanol", "Italiano" };
        // The count and the loop both come from the array, but SetLanguage compares with a plain
        // 5, so a new language needs a change there too.
        putShort(data, static_cast<std::uint16_t>(std::size(kLanguages)));
        // Each language with its identifier, the one SetLanguage takes.
        for (std::size_t id = 0; id < std::size(kLanguages); ++id) {
            putShort(data, static_cast<std::uint16_t>(id));
            putUtf16(data, kLanguages[id]);
        }
        return { kOk, data };
    }
    case Command::SetLanguage: {
        const std::uint16_t language = shortAt(request, 2);
        if (language >= 5)
            return { kRefused, data };
        mLanguage = language;
        return { kOk, data };
    }
    case Command::DeleteRecordData: {
        const std::uint16_t index = shortAt(request, 2);
        const unsigned long confirmation = longAt(request, 4);
        std::uint16_t status = kOk;
        // Records are addressed by their place in the store, from 0.
        if (index == 0 && confirmation == kDeleteAllRecordsConfirmation)
            mRecords.clear();
        else if (confirmation != 0)
            status = kRefused;
        else if (index >= mRecords.size())
            status = kNotFound;
        else
            mRecords.erase(mRecords.begin() + index);
        if (status == kOk)
            saveRecords();
        // The remaining count is sent with refused requests as well.
        putShort(data, static_cast<std::uint16_t>(mRecords.size()));
        return { status, data };
    }
    case Command::Preview:
        mPreview = request.size() > 2 && request[2] != 0;
        return { kOk, data };
    case Command::SetDeltaE:
        // Two bytes of command code and five floats of four bytes, 22 in all. Checked first
        // because the loop reads straight from the buffer.
        if (request.size() < 22)
            return { kRefused, data };
        for (int i = 0; i < 5; ++i)
            Endian::ByteArrayToFloat(request.data() + 2 + 4 * i, mDeltaE[static_cast<std::size_t>(i)], true);
        return { kOk, data };
    case Command::GetDeltaE:
        for (float v : mDeltaE)
            putFloat(data, v);
        return { kOk, data };
    case Command::TestFunctionOn:
    case Command::TestFunctionOff:
        // One case serves both commands; the code itself tells on from off.
        mTestFunctions[longAt(request, 2)] = code == Command::TestFunctionOn;
        return { kOk, data };
    case Command::DisplayImage:
        return { request.size() == kDisplayImageBytes + 2 ? kOk : kRefused, data };
    case Command::SetDateTime:
        // The code and the seven clock bytes, in the order StoredRecord describes. Records
        // measured afterwards carry these bytes.
        if (request.size() < 9)
            return { kRefused, data };
        std::copy_n(request.begin() + 2, 7, mClock.begin());
        return { kOk, data };
    case Command::GetDateTime:
        data.assign(mClock.begin(), mClock.end());
        return { kOk, data };
    case Command::GetBatteryState:
        data = { 87, 0 };
        return { kOk, data };
    default:
        return { kUnknownCommand, data };
    }
}

// Serves the file commands around a single open file. FileOpen sets name, mode and read position,
// reads or writes follow in the matching mode, and FileClose ends it. Written data is collected in
// mWriteBuffer and reaches the disk at the close.
SimulatedTk40::Answer SimulatedTk40::fileCommand(std::uint16_t code, const ByteVector& request)
{
    ByteVector data;
    switch (code) {
    case Command::FileOpen: {
        const int mode = request.size() > 2 ? request[2] : 0;
        const std::string name = textAt(request, 3);
        if (!validName(name) || (mode != 1 && mode != 2))
            return { kRefused, data };
        if (!mOpenFile.empty())
            return { kFileState, data };
        // Mode 1 reads and needs an existing file. Mode 2 writes: the file on disk keeps its old
        // content until FileClose replaces it.
        if (mode == 1) {
            ByteVector probe;
            if (!readFile(storeFile(name), probe))
                return { kNoSuchFile, data };
        }
        mOpenFile = name;
        mOpenMode = mode;
        mReadPosition = 0;
        mWriteBuffer.clear();
        return { kOk, data };
    }
    case Command::FileClose: {
        if (mOpenFile.empty())
            return { kFileState, data };
        std::uint16_t status = kOk;
        if (mOpenMode == 2) {
            if (!writeFile(storeFile(mOpenFile), mWriteBuffer))
                status = kRefused;
            else if (mOpenFile.size() > 4 && mOpenFile.compare(mOpenFile.size() - 4, 4, ".fdk") == 0)
                mFandeckStates.emplace(mOpenFile, 1);
        }
        // Closed even if saving failed: the data is then dropped, and the host has to open the
        // file and send it all again.
        mOpenFile.clear();
        mOpenMode = 0;
        mWriteBuffer.clear();
        return { status, data };
    }
    case Command::FileRead: {
        if (mOpenFile.empty() || mOpenMode != 1)
            return { kFileState, data };
        ByteVector content;
        if (!readFile(storeFile(mOpenFile), content))
            return { kNotFound, data };
        // The file is read anew for each chunk and may have become shorter meanwhile; the clamp
        // keeps the subtraction below from wrapping.
        const std::size_t from = std::min(mReadPosition, content.size());
        const std::size_t n = std::min(kFileChunk, content.size() - from);
        // The length comes before the bytes. A file of 10,000 bytes arrives as 4096, 4096 and
        // 1808, and a further read gives length 0, the sign of the end.
        putLong(data, n);
        data.insert(data.end(), content.begin() + static_cast<std::ptrdiff_t>(from),
            content.begin() + static_cast<std::ptrdiff_t>(from + n));
        mReadPosition = from + n;
        return { kOk, data };
    }
    case Command::FileWrite: {
        if (mOpenFile.empty() || mOpenMode != 2)
            return { kFileState, data };
        const unsigned long length = longAt(request, 2);
        // The stated length must match the bytes that follow the 6-byte head exactly. The size
        // test comes first because size() - 6 would wrap for a shorter request.
        if (request.size() < 6 || length != request.size() - 6)
            return { kRefused, data };
        mWriteBuffer.insert(mWriteBuffer.end(), request.begin() + 6, request.end());
        return { kOk, data };
    }
    case Command::FileDelete: {
        const std::string name = textAt(request, 2);
        if (!validName(name))
            return { kRefused, data };
        if (::unlink(storeFile(name).c_str()) != 0)
            return { kNotFound, data };
        mFandeckStates.erase(name);
        return { kOk, data };
    }
    default:
        return { kUnknownCommand, data };
    }
}

SimulatedTk40::Answer SimulatedTk40::fandeckList()
{
    // The stored fandeck images, each with its state.
    const std::vector<std::string> names = storedFandecks();
    ByteVector data { 0, 0 }; // two bytes before the count, as the instrument sends them
    putShort(data, static_cast<std::uint16_t>(names.size()));
    for (const std::string& name : names) {
        ByteVector image;
        readFile(storeFile(name), image);
        FandeckImageInfo info;
        ReadFandeckImage(image.data(), image.size(), info); // an unreadable image lists by its file name
        // Listing a fandeck also registers it: one without a state gets 1 here and can then be
        // addressed by SetFandeck. This covers images already in the folder when the process
        // started.
        const auto state = mFandeckStates.emplace(name, 1).first->second;
        // The host sees the image's own name, while the state is kept under the file name;
        // fandeckFile leads back from one to the other.
        putUtf16(data, info.name.empty() ? name : info.name);
        data.push_back(state);
        putUtf16(data, info.version);
        putUtf16(data, info.edition);
        putUtf16(data, info.supplier);
        putUtf16(data, info.guid);
        putUtf16(data, name); // file identifier
        putUtf16(data, info.sku);
        putUtf16(data, name); // file URL
        putLong(data, image.size());
    }
    return { kOk, data };
}

std::vector<std::string> SimulatedTk40::storedFandecks() const
{
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(mStore.c_str())) {
        while (dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".fdk") == 0 && validName(name))
                names.push_back(name);
        }
        ::closedir(folder);
    }
    // readdir gives no fixed order; sorting keeps the list, the match by name and the ranking of
    // equal colours the same from call to call.
    std::sort(names.begin(), names.end());
    return names;
}

// Turns the name the host uses into the file name that keys mFandeckStates. A known file name is
// taken directly, else the images are searched and the first with that name wins. Without a match
// the name comes back as it was, and the caller's lookup then reports it as not found.
std::string SimulatedTk40::fandeckFile(const std::string& name) const
{
    if (mFandeckStates.count(name) != 0)
        return name;
    for (const std::string& file : storedFandecks()) {
        ByteVector image;
        FandeckImageInfo info;
        if (readFile(storeFile(file), image) && ReadFandeckImage(image.data(), image.size(), info) && info.name == name)
            return file;
    }
    return name;
}

// Collects the colours to match against: first those added by AddFandeckColour, then those of the
// stored fandecks. State 0 takes a deck out, while one without a state yet takes part. Unreadable
// images are passed over.
std::vector<SimulatedTk40::FandeckColour> SimulatedTk40::storedColours() const
{
    std::vector<FandeckColour> colours = mColours;
    for (const std::string& name : storedFandecks()) {
        const auto state = mFandeckStates.find(name);
        if (state != mFandeckStates.end() && state->second == 0)
            continue;
        ByteVector image;
        FandeckImageInfo info;
        if (!readFile(storeFile(name), image) || !ReadFandeckImage(image.data(), image.size(), info))
            continue;
        for (const FandeckImageColour& colour : info.colours)
            colours.push_back({ name, colour.name, colour.labD65 });
    }
    return colours;
}

SimulatedTk40::Answer SimulatedTk40::multiColour()
{
    ByteVector data { 0, 0 }; // two bytes before the count, as the instrument sends them
    // The ranking below holds pointers into this vector, so it has to outlive them and must not
    // grow once they are taken.
    const std::vector<FandeckColour> colours = storedColours();
    // Nothing measured or nothing to compare with is no error: the reply is kOk with a count of 0.
    if (!mMeasured || colours.empty()) {
        putShort(data, 0);
        return { kOk, data };
    }
    const Instruments::Vec3 measured { mLastLabD65[0], mLastLabD65[1], mLastLabD65[2] };
    std::vector<std::pair<double, const FandeckColour*>> ranked;
    for (const FandeckColour& colour : colours)
        ranked.push_back({ Instruments::deltaE2000(measured, colour.labD65), &colour });
    // Smallest colour difference first. The stable sort keeps equal colours in the order of
    // storedColours, so colours added in memory come before stored ones.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::size_t n = std::min<std::size_t>(3, ranked.size());
    putShort(data, static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const float dE = static_cast<float>(ranked[i].first);
        putFloat(data, dE);
        putShort(data, static_cast<std::uint16_t>(i));
        putUtf16(data, ranked[i].second->fileId);
        putUtf16(data, ranked[i].second->colourId);
        putUtf16(data, "");
        putUtf16(data, "");
        putUtf16(data, "");
        data.push_back(0);
    }
    return { kOk, data };
}

SimulatedTk40::Answer SimulatedTk40::recordData(std::uint16_t index)
{
    ByteVector data;
    if (index >= mRecords.size())
        return { kNotFound, data };
    const Record& record = mRecords[index];
    // A damaged record exists and has an index, so it is told apart from a missing one by its
    // status.
    if (record.unreadable)
        return { kRefused, data };
    putShort(data, record.number);
    data.insert(data.end(), record.clock.begin(), record.clock.end());
    data.insert(data.end(), record.srgbA.begin(), record.srgbA.end());
    data.insert(data.end(), record.srgbD65.begin(), record.srgbD65.end());
    putUtf16(data, record.fileId);
    putUtf16(data, record.colourId);
    for (int i = 0; i < 7; ++i)
        putUtf16(data, "");
    putUtf16(data, record.tag);
    putText(data, record.sound);
    data.push_back(0);
    // The picture: the two Lab triples, the aperture, then a pattern of the record's own.
    ByteVector block(kRecordDataBytes, 0);
    ByteVector labs;
    for (float v : record.labA)
        putFloat(labs, v);
    for (float v : record.labD65)
        putFloat(labs, v);
    std::copy(labs.begin(), labs.end(), block.begin());
    block[labs.size()] = record.aperture;
    // The labels before it take 6 * 4 = 24 bytes and the aperture byte 24, so the pattern starts
    // at 25. With record number 2 its first byte is 2 * 31 + 25 = 87. The number in the formula
    // makes neighbouring records differ, and a record gives the same bytes each time it is read.
    for (std::size_t i = labs.size() + 1; i < block.size(); ++i)
        block[i] = static_cast<Byte>((record.number * 31u + i) & 0xFF);
    data.insert(data.end(), block.begin(), block.end());
    return { kOk, data };
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel
