// The second-generation display colorimeter's plug-in: emission and, on some variants, ambient
// light, through the colorimeter pods' driver.
#ifndef DEVICEPLUGINS_LM2_LM2_H
#define DEVICEPLUGINS_LM2_LM2_H

#include "DevicePlugins/Base/DevicePlugin.h"

extern const char* const lm2SingleAmbientLight;
extern const char* const lm2SingleEmission;
extern const char* const lm2SpaceXYZ;
extern const char* const lm2SpaceLUX;

class lm2 : public ZevrinDevice::DevicePlugin {
public:
    enum Variant { VariantNone, VariantStandard, VariantLT, VariantPro, VariantVividra, VariantPocketa };
    // The variant a product id of the bundle's entries stands for.
    static Variant variantForProduct(int product);

    lm2(ZVStringRef devicePath, ZVStringRef bundlePath, ZVStringRef sid);
    void displayName(string& out) override;
    Error sdkError2Error(int error) override;
    const char* sdkGetLastError() override;
    DevicePluginConnectResult connect() override;
    bool disconnect() override;
    Error calibrate() override;
    Error measure(ZevrinDevice::MutableMeasurementSet& set) override;
    Error setMode(const string& mode) override;
    bool processCommand(const ZevrinDevice::Command& command, ZevrinDevice::MutableResponse& response) override;
    virtual void updateAttributes();

    Error changeMode(const string& mode);
    static const char* measurementModeForMode(const string& mode);

protected:
    ~lm2() override = default;

private:
    int mUnits = 1;
    Variant mVariant = VariantNone;
};

#endif
