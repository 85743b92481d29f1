// What the wrapper tests share: the engine fixture of the Generic tests plus a GUI application,
// the program's profile folder, scripted message boxes and small image and profile makers.
#ifndef VELQUOR_WRAPPERSTESTSUPPORT_H
#define VELQUOR_WRAPPERSTESTSUPPORT_H

#include <QApplication>
#include <QStringList>

#include <tiffio.h>

#include <vector>

#include "../../tests/EngineWrapperTestSupport.h"
#include "ColorValue.h"
#include "ProfilesDirectory.h"
#include "PromptService.h"

// Records every box instead of showing it.
class RecordingPrompts : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        titles.append(title);
        texts.append(text);
        return QMessageBox::Ok;
    }
    QStringList titles;
    QStringList texts;
};

class WrappersTest : public EngineWrapperTest {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "GenericWrappers_tests";
            static char* argv[] = { name, nullptr };
            new QApplication(argc, argv);
        }
        ProfilesDirectory::resetForTests();
        PromptService::setInstance(&prompts);
        EngineWrapperTest::SetUp();
    }
    void TearDown() override
    {
        PromptService::setInstance(nullptr);
        ZVCT::ColorValue::resetTransformsForTests();
        EngineWrapperTest::TearDown();
    }

    // sRGB as a LittleCMS profile in memory.
    static std::vector<unsigned char> srgbIcc()
    {
        cmsHPROFILE p = cmsCreate_sRGBProfile();
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem(p, nullptr, &size);
        std::vector<unsigned char> bytes(size);
        cmsSaveProfileToMem(p, bytes.data(), &size);
        cmsCloseProfile(p);
        return bytes;
    }
    static std::vector<unsigned char> fileBytes(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray data = f.readAll();
        return std::vector<unsigned char>(data.begin(), data.end());
    }
    // An 8-bit TIFF of w x h pixels of samples 3 (RGB) or 4 (CMYK), filled by pixel(x, y, sample).
    template <typename Fill>
    QString tiff(
        const QString& name, int w, int h, int samples, const std::vector<unsigned char>& icc, Fill pixel) const
    {
        const QString file = path(name);
        TIFF* t = TIFFOpen(file.toUtf8().constData(), "w");
        EXPECT_TRUE(t);
        if (!t)
            return file;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 4 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(16));
        if (!icc.empty())
            TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data());
        std::vector<unsigned char> row(size_t(w) * size_t(samples));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                for (int s = 0; s < samples; ++s)
                    row[size_t(x) * size_t(samples) + size_t(s)] = pixel(x, y, s);
            TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
        }
        TIFFClose(t);
        return file;
    }

    RecordingPrompts prompts;
};

#endif
