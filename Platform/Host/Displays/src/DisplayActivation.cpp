#include "Host/DisplayActivation.h"

#include "FileSave/FileSave.h"
#include "FileSave/PlainFile.h"
#include "Host/HostDisplays.h"
#include "Instruments/VirtualScene.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <systemd/sd-bus.h>

namespace Host {

namespace {

void setWhy(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
}

std::optional<HostDisplay> registryDisplay(int display)
{
    if (display < 0)
        return std::nullopt;
    std::vector<HostDisplay> displays = hostDisplays();
    if (size_t(display) >= displays.size())
        return std::nullopt;
    return std::move(displays[size_t(display)]);
}

// ---- X ----

int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

int s_xErrors = 0;
int countXError(Display*, XErrorEvent*)
{
    ++s_xErrors;
    return 0;
}

// One connection per call, closed after it; X errors are counted instead of ending the program.
class XOutput {
public:
    explicit XOutput(const QString& outputName)
        : m_name(outputName.toStdString())
        , m_previous(XSetErrorHandler(countXError))
    {
        s_xErrors = 0;
        if (outputName.isEmpty())
            return;
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (!XRRQueryExtension(m_display, &eventBase, &errorBase) || !XRRQueryVersion(m_display, &major, &minor)
            || major < 1 || (major == 1 && minor < 2))
            return;
        m_resources = XRRGetScreenResourcesCurrent(m_display, DefaultRootWindow(m_display));
        if (!m_resources)
            return;
        const QByteArray wanted = outputName.toUtf8();
        for (int i = 0; i < m_resources->noutput && m_output == None; ++i) {
            XRROutputInfo* info = XRRGetOutputInfo(m_display, m_resources, m_resources->outputs[i]);
            if (!info)
                continue;
            if (info->connection == RR_Connected && info->crtc != None
                && QByteArray(info->name, info->nameLen) == wanted) {
                m_output = m_resources->outputs[i];
                m_crtc = info->crtc;
            }
            XRRFreeOutputInfo(info);
        }
    }
    ~XOutput()
    {
        if (m_resources)
            XRRFreeScreenResources(m_resources);
        if (m_display) {
            XSync(m_display, False);
            XCloseDisplay(m_display);
        }
        XSetErrorHandler(m_previous ? m_previous : ignoreXError);
    }
    XOutput(const XOutput&) = delete;
    XOutput& operator=(const XOutput&) = delete;

    bool found() const { return m_output != None; }
    const std::string& name() const { return m_name; }
    Display* display() const { return m_display; }
    RROutput output() const { return m_output; }
    RRCrtc crtc() const { return m_crtc; }
    // Whether the requests so far went through.
    bool synced()
    {
        XSync(m_display, False);
        return s_xErrors == 0;
    }

private:
    std::string m_name;
    int (*m_previous)(Display*, XErrorEvent*);
    Display* m_display = nullptr;
    XRRScreenResources* m_resources = nullptr;
    RROutput m_output = None;
    RRCrtc m_crtc = None;
};

std::string rootPropertyName(int display)
{
    return display == 0 ? std::string("_ICC_PROFILE") : "_ICC_PROFILE_" + std::to_string(display);
}

// The display's X output, open on the server; null with the reason when the registry gives the
// display no output or the server does not show it.
std::unique_ptr<XOutput> openDisplayOutput(int display, std::string* why)
{
    const std::optional<HostDisplay> entry = registryDisplay(display);
    if (!entry || entry->withoutOutput) {
        setWhy(why, "no X output for display " + std::to_string(display));
        return nullptr;
    }
    auto x = std::make_unique<XOutput>(entry->outputName);
    if (!x->found()) {
        setWhy(why, "no X output " + entry->outputName.toStdString());
        return nullptr;
    }
    return x;
}

double sample(const uint16_t* channel, size_t size, double at)
{
    const size_t below = std::min(size_t(at), size - 1);
    const size_t above = std::min(below + 1, size - 1);
    const double t = at - double(below);
    return double(channel[below]) * (1 - t) + double(channel[above]) * t;
}

bool setCrtcGamma(const QString& outputName, const uint16_t* values, std::string* why)
{
    XOutput x(outputName);
    if (!x.found()) {
        setWhy(why, "no X output " + outputName.toStdString());
        return false;
    }
    const int size = XRRGetCrtcGammaSize(x.display(), x.crtc());
    if (size < 2) {
        setWhy(why, "the CRTC of " + outputName.toStdString() + " has no gamma ramp");
        return false;
    }
    std::unique_ptr<XRRCrtcGamma, void (*)(XRRCrtcGamma*)> gamma(XRRAllocGamma(size), XRRFreeGamma);
    if (!gamma) {
        setWhy(why, "no memory for a gamma ramp");
        return false;
    }
    unsigned short* channels[3] = { gamma->red, gamma->green, gamma->blue };
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < size; ++i) {
            const double at = double(i) * double(kGammaRampEntries - 1) / double(size - 1);
            channels[c][i] = static_cast<unsigned short>(
                std::lround(sample(values + size_t(c) * kGammaRampEntries, kGammaRampEntries, at)));
        }
    }
    XRRSetCrtcGamma(x.display(), x.crtc(), gamma.get());
    if (!x.synced()) {
        setWhy(why, "the X server refused the gamma ramp of " + outputName.toStdString());
        return false;
    }
    return true;
}

bool setSceneRamp(int display, const uint16_t* values, std::string* why)
{
    Instruments::SceneWriter writer;
    const bool ok = writer.update([&](Instruments::Scene& s) {
        auto& ramp = s.displayForUpdate(display).ramp;
        for (size_t c = 0; c < 3; ++c) {
            ramp[c].resize(kGammaRampEntries);
            for (size_t i = 0; i < kGammaRampEntries; ++i)
                ramp[c][i] = double(values[c * kGammaRampEntries + i]) / 65535.0;
        }
    });
    if (!ok)
        setWhy(why, "the virtual scene could not be written");
    return ok;
}

bool sceneHasDisplay(int display)
{
    const std::string path = Instruments::sceneFilePath();
    Instruments::Scene scene;
    std::string error;
    return !path.empty() && Instruments::readSceneFile(path, scene, error) && scene.display(display) != nullptr;
}

// The ramp the scene's display shows, at 256 inputs; a channel without one is straight.
bool readSceneRamp(int display, std::vector<uint16_t>& values)
{
    const std::string path = Instruments::sceneFilePath();
    Instruments::Scene scene;
    std::string error;
    if (path.empty() || !Instruments::readSceneFile(path, scene, error) || !scene.display(display))
        return false;
    const auto& ramp = scene.display(display)->ramp;
    values.assign(kGammaRampValues, 0);
    for (size_t c = 0; c < 3; ++c) {
        const std::vector<double>& channel = ramp[c];
        for (size_t i = 0; i < kGammaRampEntries; ++i) {
            double v = double(i) / double(kGammaRampEntries - 1);
            if (channel.size() >= 2) {
                const double at = v * double(channel.size() - 1);
                const size_t lo = std::min(size_t(at), channel.size() - 2);
                v = channel[lo] + (channel[lo + 1] - channel[lo]) * (at - double(lo));
            }
            values[c * kGammaRampEntries + i] = uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
        }
    }
    return true;
}

// ---- colord ----

constexpr const char* kColord = "org.freedesktop.ColorManager";
constexpr const char* kColordPath = "/org/freedesktop/ColorManager";
constexpr const char* kDeviceInterface = "org.freedesktop.ColorManager.Device";
constexpr uint64_t kBusTimeoutMicroseconds = 2'000'000;

struct BusClose {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

Bus systemBus()
{
    sd_bus* raw = nullptr;
    if (sd_bus_open_system(&raw) < 0)
        return {};
    Bus bus(raw);
    if (sd_bus_set_method_call_timeout(raw, kBusTimeoutMicroseconds) < 0)
        return {};
    return bus;
}

struct Reply {
    Message message;
    std::string errorName; // empty on success
    std::string errorText;
};

// The daemon is not started on demand: its display devices exist only while a session registers them.
template <typename Append>
Reply call(sd_bus* bus, const char* path, const char* interface, const char* member, Append&& append)
{
    Reply reply;
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_call(bus, &raw, kColord, path, interface, member) < 0) {
        reply.errorName = "org.freedesktop.DBus.Error.NoMemory";
        return reply;
    }
    Message message(raw);
    if (sd_bus_message_set_auto_start(raw, 0) < 0 || append(raw) < 0) {
        reply.errorName = "org.freedesktop.DBus.Error.InvalidArgs";
        return reply;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* answer = nullptr;
    if (sd_bus_call(bus, raw, 0, &error, &answer) < 0) {
        reply.errorName = error.name ? error.name : "org.freedesktop.DBus.Error.Failed";
        reply.errorText = error.message ? error.message : "";
    } else {
        reply.message.reset(answer);
    }
    sd_bus_error_free(&error);
    return reply;
}

bool daemonMissing(const std::string& errorName)
{
    return errorName == "org.freedesktop.DBus.Error.ServiceUnknown"
        || errorName == "org.freedesktop.DBus.Error.NameHasNoOwner" || errorName == "org.freedesktop.DBus.Error.NoReply"
        || errorName == "org.freedesktop.DBus.Error.Timeout";
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string readPath(const Reply& reply)
{
    const char* path = nullptr;
    if (!reply.message || sd_bus_message_read(reply.message.get(), "o", &path) <= 0 || !path)
        return {};
    return path;
}

// The profiles handed on go through the plain-file door: a FIFO or a device is refused at once.
int openProfile(const std::string& path)
{
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    return filesave::openPlainFile(path.c_str(), status);
}

std::string fileMd5(const QString& path)
{
    const int fd = openProfile(QFile::encodeName(path).toStdString());
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex().toStdString();
}

// ---- the record ----

std::string recordKey(const HostDisplay& display)
{
    const QString md5 = display.edidMd5();
    if (!md5.isEmpty())
        return md5.toStdString();
    return "output:" + display.outputName.toStdString();
}

constexpr qint64 kMaxRecordBytes = 1 << 20;

std::string readRecordFile()
{
    QFile file(QString::fromStdString(displayProfileRecordPath()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMaxRecordBytes).toStdString();
}

} // namespace

bool setDisplayGammaRamp(int display, const uint16_t* values, size_t count, std::string* why)
{
    if (!values || count != kGammaRampValues) {
        setWhy(why, "a gamma ramp has " + std::to_string(kGammaRampValues) + " values");
        return false;
    }
    const std::optional<HostDisplay> entry = registryDisplay(display);
    // The virtual scene's display of that number takes the ramp too, also one only the
    // instruments know (no identity, so not in the registry).
    const bool sceneDisplay
        = display >= 0 && Instruments::simulationEnabled() && ((entry && entry->simulated) || sceneHasDisplay(display));
    if (!entry && !sceneDisplay) {
        setWhy(why, "no display " + std::to_string(display));
        return false;
    }
    std::string xWhy;
    const bool onX = entry && !entry->withoutOutput && setCrtcGamma(entry->outputName, values, &xWhy);
    bool inScene = false;
    std::string sceneWhy;
    if (sceneDisplay)
        inScene = setSceneRamp(display, values, &sceneWhy);
    if (onX || inScene)
        return true;
    setWhy(why, !sceneWhy.empty() ? sceneWhy : xWhy);
    return false;
}

bool readDisplayGammaRamp(int display, std::vector<uint16_t>& values)
{
    const std::unique_ptr<XOutput> output = openDisplayOutput(display, nullptr);
    if (!output)
        return false;
    XOutput& x = *output;
    const int size = XRRGetCrtcGammaSize(x.display(), x.crtc());
    std::unique_ptr<XRRCrtcGamma, void (*)(XRRCrtcGamma*)> gamma(
        size >= 2 ? XRRGetCrtcGamma(x.display(), x.crtc()) : nullptr, XRRFreeGamma);
    if (!gamma || gamma->size != size)
        return false;
    const unsigned short* channels[3] = { gamma->red, gamma->green, gamma->blue };
    values.assign(kGammaRampValues, 0);
    for (size_t c = 0; c < 3; ++c) {
        std::vector<uint16_t> channel(channels[c], channels[c] + size);
        for (size_t i = 0; i < kGammaRampEntries; ++i) {
            const double at = double(i) * double(size - 1) / double(kGammaRampEntries - 1);
            values[c * kGammaRampEntries + i]
                = static_cast<uint16_t>(std::lround(sample(channel.data(), size_t(size), at)));
        }
    }
    return true;
}

bool setDisplayIccProfileProperty(int display, const std::vector<uint8_t>& bytes, std::string* why)
{
    const std::unique_ptr<XOutput> output = openDisplayOutput(display, why);
    if (!output)
        return false;
    XOutput& x = *output;
    const Atom outputAtom = XInternAtom(x.display(), "_ICC_PROFILE", False);
    const Atom rootAtom = XInternAtom(x.display(), rootPropertyName(display).c_str(), False);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    XRRChangeOutputProperty(
        x.display(), x.output(), outputAtom, XA_CARDINAL, 8, PropModeReplace, data, int(bytes.size()));
    XChangeProperty(x.display(), DefaultRootWindow(x.display()), rootAtom, XA_CARDINAL, 8, PropModeReplace, data,
        int(bytes.size()));
    if (!x.synced()) {
        setWhy(why, "the X server refused the _ICC_PROFILE properties of " + x.name());
        return false;
    }
    return true;
}

ColordResult installProfileWithColord(int display, const std::string& path, std::string* why)
{
    const std::optional<HostDisplay> entry = registryDisplay(display);
    if (!entry || entry->withoutOutput) {
        setWhy(why, "colord knows no device for display " + std::to_string(display));
        return ColordResult::NotRunning;
    }
    Bus bus = systemBus();
    if (!bus) {
        setWhy(why, "colord is not running (no system bus)");
        return ColordResult::NotRunning;
    }
    const std::string output = entry->outputName.toStdString();
    Reply device = call(bus.get(), kColordPath, kColord, "FindDeviceByProperty",
        [&](sd_bus_message* m) { return sd_bus_message_append(m, "ss", "XRANDR_name", output.c_str()); });
    if (daemonMissing(device.errorName)) {
        setWhy(why, "colord is not running");
        return ColordResult::NotRunning;
    }
    const std::string devicePath = readPath(device);
    if (devicePath.empty()) {
        setWhy(why, "colord knows no device for the output " + output);
        return ColordResult::NotRunning;
    }

    Reply known = call(bus.get(), kColordPath, kColord, "FindProfileByFilename",
        [&](sd_bus_message* m) { return sd_bus_message_append(m, "s", path.c_str()); });
    std::string profilePath = readPath(known);
    if (profilePath.empty()) {
        const std::string md5 = fileMd5(QString::fromStdString(path));
        if (md5.empty()) {
            setWhy(why, "cannot read " + path);
            return ColordResult::Refused;
        }
        const std::string id = "icc-" + md5;
        const int fd = openProfile(path);
        if (fd < 0) {
            setWhy(why, "cannot open " + path);
            return ColordResult::Refused;
        }
        // "temp": the import lasts until the daemon restarts, after the tool has ended.
        Reply created = call(bus.get(), kColordPath, kColord, "CreateProfileWithFd", [&](sd_bus_message* m) {
            return sd_bus_message_append(m, "ssha{ss}", id.c_str(), "temp", fd, 1, "Filename", path.c_str());
        });
        ::close(fd);
        if (endsWith(created.errorName, "AlreadyExists")) {
            created = call(bus.get(), kColordPath, kColord, "FindProfileById",
                [&](sd_bus_message* m) { return sd_bus_message_append(m, "s", id.c_str()); });
        }
        profilePath = readPath(created);
        if (profilePath.empty()) {
            setWhy(why, "colord refused the profile " + path + ": " + created.errorName + " " + created.errorText);
            return ColordResult::Refused;
        }
    }

    Reply added = call(bus.get(), devicePath.c_str(), kDeviceInterface, "AddProfile",
        [&](sd_bus_message* m) { return sd_bus_message_append(m, "so", "hard", profilePath.c_str()); });
    if (!added.errorName.empty() && !endsWith(added.errorName, "AlreadyExists")) {
        setWhy(why, "colord refused to add the profile to " + output + ": " + added.errorName + " " + added.errorText);
        return ColordResult::Refused;
    }
    Reply made = call(bus.get(), devicePath.c_str(), kDeviceInterface, "MakeProfileDefault",
        [&](sd_bus_message* m) { return sd_bus_message_append(m, "o", profilePath.c_str()); });
    if (!made.errorName.empty()) {
        setWhy(why, "colord refused the default profile of " + output + ": " + made.errorName + " " + made.errorText);
        return ColordResult::Refused;
    }
    return ColordResult::Installed;
}

bool colordRunning()
{
    Bus bus = systemBus();
    if (!bus)
        return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", &error, &reply, "s", kColord);
    sd_bus_error_free(&error);
    if (r < 0)
        return false;
    Message owned(reply);
    int has = 0;
    return sd_bus_message_read(reply, "b", &has) > 0 && has;
}

std::string displayProfileRecordPath()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string folder;
    if (state && *state == '/') {
        folder = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || *home != '/')
            return {};
        folder = std::string(home) + "/.local/state";
    }
    return folder + "/Velquor/display-profiles";
}

std::map<std::string, std::string> parseDisplayProfileRecord(const std::string& text)
{
    std::map<std::string, std::string> entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.find('\t');
        // Only absolute paths: the record is never a way to name a file relative to anything.
        if (tab == 0 || tab == std::string::npos || tab + 1 >= line.size() || line[tab + 1] != '/')
            continue;
        if (line.find('\0') != std::string::npos)
            continue;
        entries[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return entries;
}

bool recordDisplayProfile(int display, const std::string& path, std::string* why)
{
    const std::optional<HostDisplay> entry = registryDisplay(display);
    const std::string recordPath = displayProfileRecordPath();
    if (!entry || recordPath.empty() || path.empty() || path.front() != '/' || path.find('\n') != std::string::npos) {
        setWhy(why, "no record for display " + std::to_string(display));
        return false;
    }
    std::map<std::string, std::string> entries = parseDisplayProfileRecord(readRecordFile());
    entries[recordKey(*entry)] = path;
    std::string text;
    for (const auto& [key, value] : entries)
        text += key + '\t' + value + '\n';
    // The record names the user's profiles: it and its folder are the user's alone.
    const std::string folder = QFileInfo(QString::fromStdString(recordPath)).absolutePath().toStdString();
    if (!filesave::makePrivateFolders(folder)) {
        setWhy(why, "cannot make the folder of " + recordPath);
        return false;
    }
    if (!filesave::saveWhole(recordPath, text.data(), text.size(), 0600)) {
        setWhy(why, "cannot write " + recordPath);
        return false;
    }
    return true;
}

bool forgetDisplayProfile(int display, std::string* why)
{
    const std::optional<HostDisplay> entry = registryDisplay(display);
    const std::string recordPath = displayProfileRecordPath();
    if (!entry || recordPath.empty()) {
        setWhy(why, "no record for display " + std::to_string(display));
        return false;
    }
    std::map<std::string, std::string> entries = parseDisplayProfileRecord(readRecordFile());
    if (entries.erase(recordKey(*entry)) == 0)
        return true;
    std::string text;
    for (const auto& [key, value] : entries)
        text += key + '\t' + value + '\n';
    if (!filesave::saveWhole(recordPath, text.data(), text.size(), 0600)) {
        setWhy(why, "cannot write " + recordPath);
        return false;
    }
    return true;
}

namespace {

// A CARDINAL/8 property of at most the size a profile may have; absent when not set.
bool readCardinalProperty(Display* x, Atom property, Window window, RROutput output, IccProfileProperty& into)
{
    into = IccProfileProperty {};
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    constexpr long kMaxLongs = (64L << 20) / 4;
    const int status = output != None
        ? XRRGetOutputProperty(x, output, property, 0, kMaxLongs, False, False, AnyPropertyType, &type, &format,
              &items, &after, &data)
        : XGetWindowProperty(
              x, window, property, 0, kMaxLongs, False, AnyPropertyType, &type, &format, &items, &after, &data);
    std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
    if (status != Success)
        return false;
    if (type == None)
        return true;
    if (format != 8 || after != 0)
        return false;
    into.present = true;
    into.bytes.assign(data, data + items);
    return true;
}

} // namespace

bool readDisplayIccProfileProperties(int display, IccProfileProperty& output, IccProfileProperty& root)
{
    const std::unique_ptr<XOutput> opened = openDisplayOutput(display, nullptr);
    if (!opened)
        return false;
    XOutput& x = *opened;
    const Atom outputAtom = XInternAtom(x.display(), "_ICC_PROFILE", False);
    const Atom rootAtom = XInternAtom(x.display(), rootPropertyName(display).c_str(), False);
    return readCardinalProperty(x.display(), outputAtom, None, x.output(), output)
        && readCardinalProperty(x.display(), rootAtom, DefaultRootWindow(x.display()), None, root) && x.synced();
}

bool removeDisplayIccProfileProperty(int display, std::string* why)
{
    const std::unique_ptr<XOutput> output = openDisplayOutput(display, why);
    if (!output)
        return false;
    XOutput& x = *output;
    // The X server refuses to delete an output property that is not there.
    const Atom outputAtom = XInternAtom(x.display(), "_ICC_PROFILE", False);
    IccProfileProperty present;
    if (readCardinalProperty(x.display(), outputAtom, None, x.output(), present) && present.present)
        XRRDeleteOutputProperty(x.display(), x.output(), outputAtom);
    XDeleteProperty(
        x.display(), DefaultRootWindow(x.display()), XInternAtom(x.display(), rootPropertyName(display).c_str(), False));
    if (!x.synced()) {
        setWhy(why, "the X server refused to delete the _ICC_PROFILE properties of " + x.name());
        return false;
    }
    return true;
}

DisplayProfileState displayProfileState(int display)
{
    DisplayProfileState state;
    if (!registryDisplay(display))
        return state;
    state.taken = true;
    state.recorded = recordedDisplayProfile(display);
    state.onX = readDisplayIccProfileProperties(display, state.outputProperty, state.rootProperty);
    state.hasRamp = readDisplayGammaRamp(display, state.ramp) && state.ramp.size() == kGammaRampValues;
    // A display of the scene without an X output shows the scene's ramp: that is what a run changes.
    if (!state.hasRamp && Instruments::simulationEnabled() && sceneHasDisplay(display))
        state.hasRamp = readSceneRamp(display, state.ramp);
    if (state.hasRamp && !isDisplayRamp(state.ramp)) {
        const bool zeros = std::all_of(state.ramp.begin(), state.ramp.end(), [](uint16_t v) { return v == 0; });
        state.rampReplaced = true;
        state.rampWhy = std::string("the ramp read back from display ") + std::to_string(display) + " was "
            + (zeros ? "all zeros" : "not rising") + ", which no display shows: the linear ramp stands for it";
        for (size_t c = 0; c < 3; ++c)
            for (size_t i = 0; i < kGammaRampEntries; ++i)
                state.ramp[c * kGammaRampEntries + i] = uint16_t(i * 65535 / (kGammaRampEntries - 1));
    }
    return state;
}

bool isDisplayRamp(const std::vector<uint16_t>& values)
{
    if (values.size() != kGammaRampValues)
        return false;
    for (size_t c = 0; c < 3; ++c) {
        const uint16_t* channel = values.data() + c * kGammaRampEntries;
        if (channel[kGammaRampEntries - 1] <= channel[0]
            || !std::is_sorted(channel, channel + kGammaRampEntries))
            return false;
    }
    return true;
}

bool restoreDisplayProfileState(int display, const DisplayProfileState& state, std::string* why)
{
    if (!state.taken) {
        setWhy(why, "nothing was taken of display " + std::to_string(display));
        return false;
    }
    std::string failures;
    auto fail = [&failures](const std::string& text) { failures += (failures.empty() ? "" : "; ") + text; };
    std::string one;
    if (state.recorded.empty() ? !forgetDisplayProfile(display, &one) : !recordDisplayProfile(display, state.recorded, &one))
        fail(one);
    if (state.onX) {
        const std::optional<HostDisplay> entry = registryDisplay(display);
        XOutput x(entry ? entry->outputName : QString());
        if (!x.found()) {
            fail("no X output for display " + std::to_string(display));
        } else {
            const Atom outputAtom = XInternAtom(x.display(), "_ICC_PROFILE", False);
            const Atom rootAtom = XInternAtom(x.display(), rootPropertyName(display).c_str(), False);
            if (state.outputProperty.present)
                XRRChangeOutputProperty(x.display(), x.output(), outputAtom, XA_CARDINAL, 8, PropModeReplace,
                    state.outputProperty.bytes.data(), int(state.outputProperty.bytes.size()));
            else if (IccProfileProperty now;
                     readCardinalProperty(x.display(), outputAtom, None, x.output(), now) && now.present)
                XRRDeleteOutputProperty(x.display(), x.output(), outputAtom);
            if (state.rootProperty.present)
                XChangeProperty(x.display(), DefaultRootWindow(x.display()), rootAtom, XA_CARDINAL, 8,
                    PropModeReplace, state.rootProperty.bytes.data(), int(state.rootProperty.bytes.size()));
            else
                XDeleteProperty(x.display(), DefaultRootWindow(x.display()), rootAtom);
            if (!x.synced())
                fail("the X server refused the _ICC_PROFILE properties of " + x.name());
        }
    }
    if (state.hasRamp && !setDisplayGammaRamp(display, state.ramp.data(), state.ramp.size(), &one))
        fail(one);
    if (!failures.empty()) {
        setWhy(why, failures);
        return false;
    }
    return true;
}

std::string recordedDisplayProfile(int display)
{
    const std::optional<HostDisplay> entry = registryDisplay(display);
    if (!entry)
        return {};
    const auto entries = parseDisplayProfileRecord(readRecordFile());
    const auto found = entries.find(recordKey(*entry));
    return found == entries.end() ? std::string() : found->second;
}

} // namespace Host
