// The transport between the library and one monitor, and the loopback that echoes a transport's
// traffic to a message observer.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "ColorCalibrator.h"

namespace ColorCalibration {

class IMessageObserver;

// A concrete transport must supply opening, closing, reading, writing and library loading. The
// other calls have defaults of three kinds: some log and return false, some do nothing, and some
// simply report a fixed result, so a caller cannot take true as proof that the monitor was
// reached.
class DisplayConnection {
public:
    static constexpr unsigned short NOT_AN_INDEX = 9999;

    DisplayConnection();
    virtual ~DisplayConnection();

    static DisplayConnection* factory(const QString& manufacturerId, const QString& text = QString());
    static QString hex2arg(unsigned int value);

    virtual bool scan(std::vector<unsigned short>& indexes);
    // Opens by position; the overload by serial number is optional, and its default refuses.
    virtual bool open(unsigned short index, unsigned short& value) = 0;
    virtual bool open(const QString& serialNumber);
    virtual bool isOpen();
    virtual void close() = 0;
    virtual void inhibitClose(bool) { }
    virtual void closeInhibited() { }
    virtual bool reset();
    virtual bool isReadyToTransmit(unsigned long& value);
    virtual bool read(unsigned char command, std::vector<unsigned char>& reply, const QString& name, bool flag) = 0;
    virtual bool writeLiteral(const std::vector<unsigned char>& bytes, const QString& name, bool flag) = 0;
    // The default writes nothing and returns true. A transport with real delayed writes has to
    // override it.
    virtual bool writeLiteralWithDelay(const std::vector<unsigned char>&, const QString&, int, bool) { return true; }
    virtual QString libraryPath() = 0;
    virtual bool initLib(const std::wstring& path) = 0;
    virtual bool loaded() = 0;
    virtual bool shutDown() { return true; }
    virtual void setRetryCount(unsigned long n) { _retryCount = n; }
    virtual unsigned long retryCount() const { return _retryCount; }
    virtual void settle(unsigned int ms);
    virtual bool setCommandDelay(ColorCalibrator::eDelayTime kind, int ms);
    virtual bool commandDelay(ColorCalibrator::eDelayTime kind, int& ms);
    virtual void settleCommand(ColorCalibrator::eDelayTime kind);
    virtual void setSleepTime(int) { }
    // False without a log entry: the setting does not exist for this transport.
    virtual bool setClockSpeedI2C(int) { return false; }
    virtual bool setLatencyTimer(int) { return false; }

private:
    // Starts at 0 and is only stored here; the transport decides how to apply it.
    unsigned long _retryCount = 0;
    // Milliseconds, indexed by the delay kind 0 to 3. setCommandDelay() repeats these numbers as
    // its defaults, so change both together.
    int _commandDelays[4] { 100, 250, 1000, 4000 };
};

// Reports the bytes a transport would send and the replies it would read; sends nothing.
class LoopbackConnection : public DisplayConnection {
public:
    bool attach(IMessageObserver* observer);
    bool detach(IMessageObserver* observer);
    bool observerNotSet() const;

    bool open(unsigned short, unsigned short&) override { return true; }
    void close() override { }
    bool read(unsigned char command, std::vector<unsigned char>& reply, const QString& name, bool flag) override;
    bool writeLiteral(const std::vector<unsigned char>& bytes, const QString& name, bool flag) override;
    QString libraryPath() override { return QString(); }
    bool initLib(const std::wstring&) override { return true; }
    bool loaded() override { return true; }
    // Accepts any delay without storing it, since nothing is sent that would need a wait. The
    // matching getter therefore always answers 0, and settleCommand() returns at once.
    bool setCommandDelay(ColorCalibrator::eDelayTime, int) override { return true; }
    bool commandDelay(ColorCalibrator::eDelayTime, int& ms) override
    {
        ms = 0;
        return true;
    }
    void settleCommand(ColorCalibrator::eDelayTime) override { }

private:
    // Borrowed, so the observer must outlive its attachment.
    IMessageObserver* _observer = nullptr;
};

} // namespace ColorCalibration
