// The caller-implemented painter and instrument: the slot order the program's objects are built
// against, and the instrument's defaults.
#include "MeridelDDC/MeridelDDC.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

// The vtable slot of a virtual member under the Itanium ABI: the pointer holds 1 + the byte offset.
template <typename Member>
long slotOf(Member member)
{
    // A pointer to a virtual member is two words under this ABI and only the first is wanted. The
    // assertion keeps the copy below inside the object.
    static_assert(sizeof(Member) >= sizeof(ptrdiff_t));
    ptrdiff_t raw = 0;
    std::memcpy(&raw, &member, sizeof raw);
    // With 8-byte pointers, slot 2 lies at byte 16 and is held as 17, so (17 - 1) / 8 gives 2
    // again.
    return (raw - 1) / static_cast<ptrdiff_t>(sizeof(void*));
}

// Overrides just enough to be instantiated. The other virtual members keep the bodies of
// CGenericCalibrator, which is what the last test examines. The overrides answer true, so a false
// seen there comes from the base class.
class BareCalibrator : public CGenericCalibrator {
public:
    bool InitializeCalibrator(void*) override { return true; }
    bool CloseCalibrator() override { return true; }
    bool AutoAttach() override { return true; }
    bool AddExisting(void*) override { return true; }
    bool MeasureYxy(dYxy*, short) override { return true; }
    bool SupportsTechnology(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool GetRGBfromYxy(dYxy*, dRGB*) override { return true; }
    bool GetRGB2XYZmatrix(double*) override { return true; }
    int GetCalibratorType() override { return 9999; }
};

} // namespace

TEST(Interfaces, InstrumentSlotsAreInTheFixedOrder)
{
    using C = CGenericCalibrator;
    // The slots are written as plain numbers, counted from 0, so that adding, removing or moving a
    // virtual member shifts the ones after it and fails here. Some slots are not listed, for
    // example 13 to 16. Overloaded names need the cast to pick one form: GetSerialNumber returning
    // long is slot 25, the one taking a buffer is slot 26.
    const struct {
        long slot;
        long actual;
    } cases[] = {
        { 2, slotOf(&C::InitializeCalibrator) },
        { 3, slotOf(&C::CloseCalibrator) },
        { 4, slotOf(&C::AutoAttach) },
        { 5, slotOf(&C::AddExisting) },
        { 6, slotOf(&C::MeasureYxy) },
        { 7, slotOf(&C::MeasureFrequency) },
        { 8, slotOf(&C::GetVersionString) },
        { 9, slotOf(&C::GetToolkitVersionString) },
        { 10, slotOf(&C::MeasureAmbient) },
        { 11, slotOf(&C::SupportsTechnology) },
        { 12, slotOf(&C::SupportsDarkCurrentMeasurement) },
        { 17, slotOf(&C::SupportsRGBdataConversion) },
        { 19, slotOf(&C::CalibratorRequiresFrequencyBeforeDarkCurrent) },
        { 21, slotOf(&C::SetDarkCurrent) },
        { 22, slotOf(&C::GetDarkCurrentValues) },
        { 25, slotOf(static_cast<long (C::*)()>(&C::GetSerialNumber)) },
        { 26, slotOf(static_cast<bool (C::*)(char*)>(&C::GetSerialNumber)) },
        { 27, slotOf(&C::SetDisplayTechnologyType) },
        { 28, slotOf(&C::GetRGBfromYxy) },
        { 29, slotOf(&C::GetRGB2XYZmatrix) },
        { 30, slotOf(&C::GetCalibratorType) },
        { 31, slotOf(&C::IsLuminanceOnlyDevice) },
        { 35, slotOf(&C::GetLumOnlyYxy) },
        { 38, slotOf(&C::SetLumOnlyBlueMonitorYxy) },
        { 42, slotOf(&C::SupportsLEDs) },
        { 47, slotOf(&C::GetNamedCalibrationCount) },
        { 49, slotOf(static_cast<bool (C::*)(unsigned char*)>(&C::SelectNamedCalibration)) },
        { 50, slotOf(static_cast<bool (C::*)(unsigned int)>(&C::SelectNamedCalibration)) },
    };
    // EXPECT_EQ carries on after a failure, so one run shows every shifted slot, and the first
    // mismatch points to where the order changed.
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.slot);
}

TEST(Interfaces, PainterSlotsAndDriveValuesAreInTheFixedOrder)
{
    EXPECT_EQ(slotOf(&CCalTargetDisplayBase::DisplayColor), 2);
    EXPECT_EQ(slotOf(&CCalTargetDisplayBase::ShowTarget), 3);
    EXPECT_EQ(slotOf(&CCalTargetDisplayBase::HideTarget), 4);
    // The program's painter is built against this layout: table, own data, red, green, blue.
    struct Painter : CCalTargetDisplayBase {
        void DisplayColor(int) override {}
        void ShowTarget() override {}
        void HideTarget() override {}
    } painter;
    // Gives a member's distance in bytes from the start of the base part. The cast to
    // CCalTargetDisplayBase matters because the layout is promised for the base, not for the local
    // Painter.
    const auto at = [&](const void* member) {
        return static_cast<const char*>(member) - reinterpret_cast<const char*>(static_cast<CCalTargetDisplayBase*>(&painter));
    };
    // The table pointer fills bytes 0 to 7, which puts the painter's own data at 8 and the first
    // drive value at 16.
    EXPECT_EQ(at(&painter.painterData), 8);
    EXPECT_EQ(at(&painter.red), 16);
    EXPECT_EQ(at(&painter.green), 18);
    EXPECT_EQ(at(&painter.blue), 20);
    // The drive values are two bytes apart and end at byte 22. Pointer alignment rounds the size
    // up to 24, so a further two-byte member could slip in without changing the size.
    EXPECT_EQ(sizeof(CCalTargetDisplayBase), 24u);
}

TEST(Interfaces, AnInstrumentOnTheDefaultsAloneCanDoNothingMore)
{
    BareCalibrator bare;
    // Calls go through the base reference, as they would from a program that knows just the
    // interface.
    CGenericCalibrator& c = bare;
    EXPECT_TRUE(c.InitializeCalibrator(nullptr));
    EXPECT_STREQ(c.GetVersionString(), "V0.0");
    EXPECT_STREQ(c.GetToolkitVersionString(), "v0.0");
    // Each capability is denied by default, so an instrument has to override the query to claim
    // the feature.
    const bool queries[] = { c.SupportsDarkCurrentMeasurement(), c.SupportsDarkCurrentValueReturn(),
        c.SupportsAmbientMeasurements(), c.SupportsSetFrequency(), c.SupportsSetIntegrationTimeSecs(),
        c.SupportsRGBdataConversion(), c.SupportsMATRIXreturn(), c.CalibratorRequiresFrequencyBeforeDarkCurrent(),
        c.SupportsNamedCalibrations(), c.IsLuminanceOnlyDevice(), c.CanSupportSpectralData(), c.SupportsLEDs() };
    for (bool answer : queries)
        EXPECT_FALSE(answer);
    // The reading starts with a luminance of 80 so that a default which cleared or filled the
    // structure would be noticed.
    dYxy reading { 80, 0.31, 0.33, 0.36 };
    EXPECT_FALSE(c.MeasureAmbient(&reading));
    c.GetLumOnlyYxy(&reading);
    EXPECT_EQ(reading.Y, 80); // untouched
    double a = 1, b = 1, d = 1;
    EXPECT_FALSE(c.GetDarkCurrentValues(&a, &b, &d));
    EXPECT_FALSE(c.SetDarkCurrent(1));
    EXPECT_FALSE(c.SetIntegrationTimeSecs(1.0));
    EXPECT_FALSE(c.GetIntegrationTimeSecs(&a));
    EXPECT_FALSE(c.GetSpectralDataInfo(&a, &b, &d));
    EXPECT_EQ(c.GetSerialNumber(), 0);
    // The buffer is filled beforehand to show that the failing form writes nothing into it, not
    // even a terminator.
    char serial[16] = "unchanged";
    EXPECT_FALSE(c.GetSerialNumber(serial));
    EXPECT_STREQ(serial, "unchanged");
    EXPECT_EQ(c.MeasureLumOnlyRedY() + c.MeasureLumOnlyGreenY() + c.MeasureLumOnlyBlueY(), 0);
    EXPECT_EQ(c.GetNumberOfLEDs(), 0);
    EXPECT_EQ(c.GetNamedCalibrationCount(), 0);
    int index = 0;
    unsigned char name[8] = {};
    EXPECT_FALSE(c.GetNamedCalibrationFromIndex(&index, name, sizeof name));
    // The argument type picks the overload: the byte array reaches slot 49 and the unsigned number
    // slot 50. Both must refuse, in line with a calibration count of 0.
    EXPECT_FALSE(c.SelectNamedCalibration(name));
    EXPECT_FALSE(c.SelectNamedCalibration(1u));
}
