// A measured chart of our own as a CxF3 document of the model: objects with a 36-band reflectance
// spectrum from 380 nm, a Lab value and a CMYK value, under one colour specification whose
// measurement names its wavelength range. Shared by the tests and the document benchmark.
#ifndef SKARNELL_CXF_TESTS_GENERATEDDOCUMENT_H
#define SKARNELL_CXF_TESTS_GENERATEDDOCUMENT_H

#include "CxF/CxfModel.h"
#include "Instruments/SpectralModel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace cxftest {

struct Patch {
    double L, a, b;
    double c, m, y, k;
    double spectrum[36];
};

// How many decimals the spectra keep: six, as instruments report them, or every digit of the fit
// (the benchmark's document, whose size then matches a chart written at full precision).
enum SpectrumPrecision { kSixDecimals, kFullPrecision };

// Patch n of a grid of columns × rows: Lab from the position (hue by column, lightness and chroma
// by row), the spectrum fitted to that Lab by the simulators' spectral model, CMYK from the position.
inline Patch gridPatch(int n, int columns, int rows, SpectrumPrecision precision = kSixDecimals)
{
    const int col = n % columns;
    const int row = n / columns;
    Patch p;
    const double t = rows > 1 ? double(row) / (rows - 1) : 0.0;
    const double hue = 2 * M_PI * col / std::max(1, columns);
    const double chroma = 35 * std::sin(M_PI * t);
    p.L = std::round((10 + 80 * t) * 1000) / 1000;
    p.a = std::round(chroma * std::cos(hue) * 1000) / 1000;
    p.b = std::round(chroma * std::sin(hue) * 1000) / 1000;
    p.c = std::fmod(n * 7.0, 101.0);
    p.m = std::fmod(n * 13.0, 101.0);
    p.y = std::fmod(n * 29.0, 101.0);
    p.k = std::fmod(n * 3.0, 101.0);
    Instruments::Spectrum36 fitted {};
    // The closest smooth spectrum is kept also where the fit stays a little apart.
    Instruments::fitReflectance({ p.L, p.a, p.b }, fitted);
    for (int i = 0; i < 36; ++i)
        p.spectrum[i] = precision == kFullPrecision ? fitted[i] : std::round(fitted[i] * 1e6) / 1e6;
    return p;
}

inline std::wstring wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

inline cc::CxF gridDocument(int columns, int rows, SpectrumPrecision precision = kSixDecimals)
{
    cc::CxF document;
    document.get_FileInformation().set_Creator(L"Velquor tests");
    cc::ColorSpecification& spec
        = document.get_Resources().get_ColorSpecificationCollection().get_ColorSpecification(0);
    spec.set_Id(L"CS1");
    cc::MeasurementSpec& measurement = spec.get_MeasurementSpec();
    measurement.set_MeasurementType(L"Spectrum_Reflectance");
    measurement.get_GeometryChoice().set_SphereGeometry(L"Specular_Included");
    measurement.get_WavelengthRange().set_StartWL(380);
    measurement.get_WavelengthRange().set_Increment(10);
    cc::ObjectCollection& objects = document.get_Resources().get_ObjectCollection();
    lmx::c_datetime date("2026-03-01T10:00:00Z");
    for (int n = 0; n < columns * rows; ++n) {
        const Patch p = gridPatch(n, columns, rows, precision);
        cc::Object& o = objects.get_Object(n);
        o.set_ObjectType(n % 2 ? L"Target" : L"Standard");
        o.set_Name(wide("P" + std::to_string(n + 1)));
        o.set_Id(wide(std::to_string(n + 1)));
        o.set_CreationDate(date);
        cc::ColorValues& values = o.get_ColorValues();
        cc::ReflectanceSpectrum& s = values.get_inner_ColorValues(0).get_ReflectanceSpectrum();
        s.set_ColorSpecification(L"CS1");
        s.set_StartWL(380);
        for (double v : p.spectrum)
            s.append_ReflectanceSpectrum(v);
        cc::ColorCIELab& lab = values.get_inner_ColorValues(1).get_ColorCIELab();
        lab.set_ColorSpecification(L"CS1");
        lab.set_L(p.L);
        lab.set_A(p.a);
        lab.set_B(p.b);
        cc::ColorCMYK& cmyk = o.get_DeviceColorValues().get_inner_DeviceColorValues(0).get_ColorCMYK(0);
        cmyk.set_ColorSpecification(L"CS1");
        cmyk.set_Cyan(p.c);
        cmyk.set_Magenta(p.m);
        cmyk.set_Yellow(p.y);
        cmyk.set_Black(p.k);
    }
    return document;
}

} // namespace cxftest

#endif
