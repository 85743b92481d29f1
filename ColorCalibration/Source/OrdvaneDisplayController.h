// The controller of the edition maker's monitors: DDC/CI-framed commands of the maker's own over
// the FTDI bridge, the LUT and matrix transfer and the picture controls.
#pragma once

#include <QMap>
#include <QSet>

#include <memory>

#include "DisplayConnection.h"
#include "DisplayController.h"

namespace ColorCalibration {

// Only declared here, which is enough for the pointers and signatures below. Code that creates or
// destroys a unique_ptr of it, such as a caller of the second constructor, must include the
// connection's own header, because the default deleter needs the complete type.
class OrdvaneDisplayConnection;

// The overrides form the interface shared with other controllers; the non-virtual methods after
// them (value encoding, gamma chunks, message framing, checksum) are the maker's own protocol and
// can be reached only through this type. They are public too, so changing a signature there can
// break callers outside the class. As a QObject it cannot be copied: hold it by pointer or
// reference.
class OrdvaneDisplayController : public DisplayController {
    Q_OBJECT

public:
    // Opcode and sub-code are separate enum types, so swapping the two arguments of sendGamma()
    // does not compile. Being unscoped, both still convert to a number without a cast.
    enum eOrdvaneOpcode { OPCODE_POSTLUT = 0x30, OPCODE_PRELUT = 0x34 };
    enum eOrdvaneSubCode { SUBCODE_RED = 0x10, SUBCODE_GREEN = 0x11, SUBCODE_BLUE = 0x12 };
    // The usual meaning of the first two differs only for negative numbers: in 16 bits, -1 is
    // 0x8001 in sign-magnitude and 0xFFFF in two's complement, while 1 is 0x0001 in both.
    // testSetEncoding() takes a plain int, which needs a cast to become one of these.
    enum eOrdvaneDataEncoding {
        ENCODING_SIGN_MAGNITUDE = 1,
        ENCODING_TWOS_COMPLEMENT = 2,
        ENCODING_PRELUT = 3,
        ENCODING_POSTLUT = 4
    };
    static constexpr int kGammaAttempts = 50;

    OrdvaneDisplayController();
    // Tests drive the controller over a connection of their own (a recording transport).
    explicit OrdvaneDisplayController(std::unique_ptr<OrdvaneDisplayConnection> connection);
    ~OrdvaneDisplayController() override;

    bool open(const QString& serialNumber) override;
    bool open(unsigned short index) override;
    // The command set needs a connection at every moment: a null one is refused, the old one kept.
    bool setDisplayConnection(DisplayConnection* connection) override;
    void close() override;
    void inhibitClose(bool inhibit) override;
    void closeInhibited() override;
    bool isMultipleConnectionSupported() override { return false; }
    // Every selector other than PRE_LUT gets 1024, so a value added to eLut would take the larger
    // size without any warning.
    unsigned long lutCount(eLut lut) const override { return lut == PRE_LUT ? 256 : 1024; }

    // Each colour of each table has its own call and its own result, so a full transfer takes six
    // calls and one can fail after others have succeeded. Check every result, not just the last.
    bool sendRedPreLUT(const std::vector<unsigned short>& lut) override;
    bool sendGreenPreLUT(const std::vector<unsigned short>& lut) override;
    bool sendBluePreLUT(const std::vector<unsigned short>& lut) override;
    bool sendRedPostLUT(const std::vector<unsigned short>& lut) override;
    bool sendGreenPostLUT(const std::vector<unsigned short>& lut) override;
    bool sendBluePostLUT(const std::vector<unsigned short>& lut) override;
    bool sendDisableControls() override;
    bool sendEnableControls() override;
    bool initializeUniformity() override;
    bool sendUniformity() override;
    bool getSerialNumber(QString& serial) override;
    bool keepsRecord() const override { return true; }
    double matrixAsKept(double value) const override;
    // An array parameter is really a pointer, so the compiler does not check the 3: callers must
    // pass arrays of three vectors for both pre and post.
    bool factoryTables(
        std::vector<unsigned short> pre[3], std::vector<unsigned short> post[3], std::vector<double>& matrix) override;
    bool getHueSaturation(std::vector<unsigned char>& values) override;
    bool sendHue(ColorCalibrator::eAxisColor axis, unsigned char value) override;
    bool sendSaturation(ColorCalibrator::eAxisColor axis, unsigned char value) override;
    bool firmwareVersion(unsigned char& major, unsigned char& minor) override;
    // A constant answer that reads nothing from the monitor, so true here does not mean that
    // firmwareVersion() would succeed.
    bool isFirmwareVersionSupported() override { return true; }
    bool sendInitializeColorState() override;
    bool sendApplyColorState() override;
    bool sendCloseColorState() override;
    bool isReadyToReceive() override;
    bool sendColorMatrix(const std::vector<double>& matrix, const std::vector<double>& pre,
        const std::vector<double>& post) override;
    bool receiveColorMatrix(std::vector<double>& matrix) override;
    bool sendFactoryDefaultLuminance() override;
    bool encodeMatrix(double value, unsigned short& encoded) override;
    bool finishCalibration(IMeasureObserver* observer, unsigned& code) override;
    bool setUniformity(bool on) override;
    bool getUniformity(bool& on) override;
    // The monitor evens its panel out itself from its factory measurements and takes only the
    // compensation's switch: the computed scaling is checked and logged, not sent.
    bool uniformityStart() override;
    bool uniformitySetScaling(std::vector<unsigned short>& values) override;
    bool uniformitySave() override;
    bool resetUniformity() override;
    bool sendCurrentPreset() override;
    bool isSaveCalibrationSupported() override { return true; }
    bool testPreEncode(double value, unsigned short& encoded) override;
    bool testPostEncode(double value, unsigned short& encoded) override;
    bool sendBadLengthCommand() override;
    bool testMatrixEncode(double value, unsigned short& encoded) override;
    bool testReset() override;
    bool sendBrightness(unsigned short value) override;
    // Success and value travel separately: a brightness of 0 can be told from a failed read only
    // by the returned bool.
    bool receiveBrightness(unsigned short& value) override;
    bool sendContrast(unsigned short value) override;
    bool receiveContrast(unsigned short& value) override;
    bool clockSpeedI2C(int& kHz) override;
    bool sendClockSpeedI2C(int kHz) override;
    bool setByteDelay(int states) override;
    bool byteDelay(int& states) override;
    bool lutProgress(float& progress) override;
    bool testSetEncoding(int encoding) override;
    // The same 11 for every monitor: it neither asks the monitor nor depends on what
    // getSerialNumber() returned.
    int serialNumberLength() const { return 11; }

    bool setClockSpeedI2C(int kHz);
    int latencyTimer() const;
    // The overloads are told apart by the number of arguments: this one leaves the encoding out,
    // the next one names it. Both report success through the bool and deliver 16 bits in out, so
    // an encoded 0 is not an error sign.
    bool encode(double value, unsigned short& out);
    bool encode(eOrdvaneDataEncoding encoding, double value, unsigned short& out);
    bool encodeMatrixSignMagnitude(double value, unsigned short& out);
    bool encodePreLUT(unsigned short value, unsigned short& out);
    bool encodePostLUT(unsigned short value, unsigned short& out);
    bool sendGamma(eOrdvaneOpcode opcode, eOrdvaneSubCode subCode, const std::vector<unsigned short>& table,
        const QString& label);
    // The checksum is passed by reference here and by value to verifyGammaDataChecksum(), so the
    // caller has to hold the byte between the calls; this class declares no field for it.
    bool sendGammaCommand(eOrdvaneOpcode opcode, eOrdvaneSubCode subCode, unsigned long start,
        const std::vector<unsigned short>& chunk, const QString& label, unsigned long chunkNumber,
        unsigned char& dataChecksum);
    bool verifyGammaDataChecksum(unsigned char expected);
    void addGammaLogByte(eOrdvaneOpcode opcode, unsigned long chunkNumber, unsigned char byte);
    bool sendGetReadyToReceiveStatus(unsigned char& dataChecksum);
    bool isReadyToTransmit(unsigned long& count);
    int currentPresetCode() const;
    // Static, so it can be worked out for a list of bytes without a controller or an open
    // connection.
    static unsigned char checksum(const std::vector<unsigned char>& bytes);
    // Reports this object's own flag without asking the monitor, so a change made on the monitor
    // by other means does not show here.
    bool controlsDisabled() const { return _controlsDisabled; }
    // The monitor connection, when it is the maker's bridge.
    OrdvaneDisplayConnection* displayConnection() const;
    // The message of a maker command: address, host, length, body, checksum.
    std::vector<unsigned char> message(const std::vector<unsigned char>& body) const;
    // Not const, unlike dat() below, which only looks the key up. There a missing key reads as 0
    // and becomes the byte 0x00, the same as a stored zero, and a wider value loses its high byte:
    // 0x1234 gives 0x34.
    unsigned short datValue(const QString& key);
    // A protocol value as the byte it stands for in a message.
    unsigned char dat(const QString& key) const { return (unsigned char)(_datValues.value(key) & 0xFF); }

private:
    void construct(std::unique_ptr<OrdvaneDisplayConnection> connection);
    bool writeCommand(const std::vector<unsigned char>& body, const QString& label);
    // One query of the pattern shared by the serial number, firmware and hue/saturation reads.
    bool query(const std::vector<unsigned char>& body, const QString& label, const QString& replyName,
        unsigned attempts, size_t minimum, size_t exact, std::vector<unsigned char>& reply);
    bool receiveVcp(unsigned char code, const QString& name, unsigned short& value);
    bool sendVcp(unsigned char code, unsigned short value, const QString& label);
    void logBoth(const QString& text);
    void logFailure(const char* location, const QString& text);

    bool _controlsDisabled = false;
    // Kept per object: choosing another encoding on one controller leaves any other controller as
    // it was.
    eOrdvaneDataEncoding _matrixEncoding = ENCODING_TWOS_COMPLEMENT;
    // A set holds each chunk number once, so inserting the same number again changes nothing.
    QSet<unsigned long> _loggedChunks;
};

} // namespace ColorCalibration
