// The fandeck builder: the bytes as the fandeck element of a CxF3 colour file with two objects,
// built into a binary fandeck.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Fandeck/FandeckBuilder.h"
#include "Fandeck/SectionHelper.h"

namespace {

const char* const kHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<cc:CxF xmlns:cc="http://colorexchangeformat.com/CxF3-core">
<cc:Resources><cc:ObjectCollection>
<cc:Object ObjectType="Standard" Name="One" Id="O1"><cc:CreationDate>2026-03-01T10:00:00Z</cc:CreationDate>
<cc:ColorValues><cc:ColorCIELab ColorSpecification="CS-TK40.D65-10"><cc:L>50</cc:L><cc:A>1</cc:A><cc:B>2</cc:B></cc:ColorCIELab>
<cc:ColorSRGB ColorSpecification="CS-REF.D65-2"><cc:MaxRange>255</cc:MaxRange><cc:R>1</cc:R><cc:G>2</cc:G><cc:B>3</cc:B></cc:ColorSRGB></cc:ColorValues>
<cc:DeviceColorValues><cc:ColorCMYK Name="Standard" ColorSpecification="CS-REF.D65-2"><cc:Cyan>1</cc:Cyan><cc:Magenta>2</cc:Magenta><cc:Yellow>3</cc:Yellow><cc:Black>4</cc:Black></cc:ColorCMYK></cc:DeviceColorValues></cc:Object>
<cc:Object ObjectType="Standard" Name="Two" Id="O2"><cc:CreationDate>2026-03-01T10:00:00Z</cc:CreationDate></cc:Object>
</cc:ObjectCollection></cc:Resources>
<cc:CustomResources>)";
const char* const kTail = "</cc:CustomResources></cc:CxF>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string text = kHead + std::string(reinterpret_cast<const char*>(bytes), size) + kTail;
    try {
        fandeck::DororedOvurera(text, "SKU");
    } catch (const fandeck::utf8_error&) {
        // Only the SKU can be invalid UTF-8, and this one is not.
        __builtin_trap();
    }
    return 0;
}
