// The instrument identifiers have one definition, the client layer's: this program links the
// settings (Generic), the client layer (ZevrinDeviceSDK) and the colour values together, which a
// second definition in the settings would break at link time.
#include <gtest/gtest.h>

#include <QString>

#include "DeviceConstants.h"
#include "DeviceIdentifiers.h"
#include "DeviceSettings.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace {

TEST(DeviceIdentifiersTest, SettingsClientLayerAndFrameworkShareTheSpectrophotometersIdentifier)
{
    const std::string framework = ZVStringGetCString(::kZVDeviceIdentifierSpectrel);
    EXPECT_EQ(spectrelDeviceIdentifier, framework);
    EXPECT_EQ(ZevrinDevice::kZVDeviceIdentifierSpectrel, framework);
    EXPECT_EQ(lm3DeviceIdentifier, "lm3");

    DeviceSettings* devices = DeviceSettings::instance();
    devices->setDefaultDisplayDeviceByIdentifier(QString::fromStdString(framework));
    EXPECT_EQ(devices->defaultDisplayDeviceType(), 0);
    EXPECT_EQ(devices->defaultDisplayDeviceIdentifier(), framework);
    devices->setDefaultDisplayDeviceByIdentifier(QString::fromStdString(lm3DeviceIdentifier));
    EXPECT_EQ(devices->defaultDisplayDeviceIdentifier(), lm3DeviceIdentifier);
}

} // namespace
