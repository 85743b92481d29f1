// The display options through the real CxF3 marshalling: the record's build, the wrapper's
// marshal and unmarshal, and the reader on a fresh record give back every member of the shares.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "CxfWrapper.h"
#include "DisplayProfileOptionsInfo.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLTesting.h"
#include "WrappersTestSupport.h"

namespace {

class DisplayOptionsRoundTripTest : public WrappersTest {
protected:
    void SetUp() override
    {
        CxfWrapper::targetGroup();
        CxfWrapper::measurementGroup();
        CxfWrapper::uvMeasurementGroup();
        CxfWrapper::visMeasurementGroup();
        KLTestSetHostDisplays(nullptr, nullptr, 1);
        WrappersTest::SetUp();
    }
    void TearDown() override
    {
        WrappersTest::TearDown();
        KLTestSetHostDisplays(nullptr, nullptr, -1);
    }

    // The document of the record's parameters; empty when any step failed.
    static QString documentOf(DisplayProfileOptionsInfo& options)
    {
        ZVProfileDisplayParamsRef params = options.createProfileDisplayParams(1);
        if (!params)
            return {};
        const QString text = CxfWrapper::getInstance()->marshalProfileParams(ZVProfileParamsFromDisplay(params));
        ZVProfileDisplayParamsRelease(params);
        return text;
    }

    static bool readBack(const QString& text, DisplayProfileOptionsInfo& into, int step)
    {
        ZVProfileParamsRef back = CxfWrapper::getInstance()->profileParamsFromCxf(text);
        if (!back)
            return false;
        const bool ok = ZVProfileParamsGetKind(back) == 2
            && into.loadFromAttributes(reinterpret_cast<ZVProfileDisplayParamsRef>(back), step);
        ZVProfileParamsRelease(back);
        return ok;
    }
};

// The members of the three shares, as one comparable text.
QString sharesOf(const DisplayProfileOptionsInfo& o)
{
    QStringList parts;
    auto add = [&](const char* name, const QVariant& value) {
        parts << QStringLiteral("%1=%2").arg(QLatin1String(name), value.toString());
    };
    auto list = [](const QList<double>& values) {
        QStringList texts;
        for (double v : values)
            texts << QString::number(v, 'g', 6);
        return texts.join(QLatin1Char(','));
    };
    add("applyLinearVideoLuts", o.applyLinearVideoLuts);
    if (o.applyLinearVideoLuts) {
        // LUT mode stores the luminance alone, as a standard target.
        add("luminance", o.luminance);
    } else {
        add("ambientLux", o.ambientLux);
        add("luminanceType", o.luminanceType());
        // A native luminance stores no target.
        if (o.luminanceType() != 3)
            add("luminance", o.luminance);
        add("measuredLuminance", list(o.measuredLuminance));
        add("measuredLuminanceName", o.measuredLuminanceName);
        add("luminanceSource", o.luminanceSource);
        const int white = o.whitePointType();
        add("whitePointType", white);
        // Each kind stores its own value only.
        if (white == 3)
            add("illuminantIndex", o.illuminantIndex());
        if (white == 0)
            add("colorTemperature", o.colorTemperature());
        if (white == 2) {
            // u'v' and the luminance factor; the xy of the list plays no part.
            add("whitePointY", o.whitePointYxy().value(0));
            add("whitePointUpVp", list(o.whitePointUpVp()));
        } else if (white != 5) {
            add("whitePointYxy", list(o.getWhitePointYxy()));
        }
        add("measuredWhite", list(o.measuredWhite));
        add("measuredWhiteName", o.measuredWhiteName);
        add("whitePointSource", o.whitePointSource);
        add("gammaType", o.gammaType);
        if (o.gammaType != 2)
            add("gamma", o.gamma);
        add("contrastRatioType", o.contrastRatioType);
        add("contrastProfilePath", o.contrastProfilePath);
        add("contrastRatio", o.contrastRatio);
        if (o.contrastRatioType == 4)
            add("customBlackLuminance", o.customBlackLuminance);
        if (o.contrastRatioType == 5)
            add("measuredBlackLuminance", o.measuredBlackLuminance);
        add("useCiecam02", o.useCiecam02);
        add("flareCompensation", o.flareCompensation);
    }
    add("profileVersion", o.profileVersion);
    add("chromaticAdaptation", o.chromaticAdaptation);
    add("profileType", o.profileType);
    add("extractedImageFilePath", o.extractedImageFilePath);
    add("measuredWhiteXyz", list(o.measuredWhiteXyz()));
    add("measuredBlackXyz", list(o.measuredBlackXyz()));
    add("patchSetSize", o.patchSetSize);
    add("colorSpace", o.colorSpaceIdentifier());
    return parts.join(QLatin1Char(' '));
}

TEST_F(DisplayOptionsRoundTripTest, EveryKindComesBackThroughCxf3)
{
    QTemporaryDir folder;
    const QString paper = folder.filePath(QStringLiteral("paper.icc"));
    QFile file(paper);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));

    int cases = 0;
    for (bool lut : { false, true })
        for (int white = 0; white <= 6; ++white)
            for (int luminance = 0; luminance <= 5; ++luminance)
                for (int gamma = 0; gamma <= 2; ++gamma)
                    for (int contrast = 0; contrast <= 5; ++contrast) {
                        // Every kind once, and every white with every luminance.
                        if (gamma != (white + luminance) % 3 || contrast != (white + 2 * luminance) % 6)
                            continue;
                        const QString what = QStringLiteral("lut %1 white %2 luminance %3 gamma %4 contrast %5")
                                                 .arg(lut)
                                                 .arg(white)
                                                 .arg(luminance)
                                                 .arg(gamma)
                                                 .arg(contrast);
                        SCOPED_TRACE(what.toStdString());
                        DisplayProfileOptionsInfo options;
                        options.applyLinearVideoLuts = lut;
                        options.setWhitePointType(white);
                        options.setIlluminantIndex(1);
                        options.setColorTemperature(6200);
                        options.setWhitePointValues(1.0, 0.31, 0.33);
                        options.setWhitePointUpVp(0.2, 0.47);
                        options.whitePointSource = white == 6 ? 1 : 0;
                        if (white == 5) {
                            // A spectrum comes back whole; a Yxy value only as the white.
                            options.measuredWhite = QVector<double>(31, 0.01).toList();
                            options.measuredWhiteName = QStringLiteral("Paper white");
                        }
                        options.setLuminanceType(luminance);
                        options.luminance = 140;
                        options.ambientLux = 120;
                        options.luminanceSource = luminance == 5 ? 2 : 0;
                        if (luminance == 2) {
                            options.measuredLuminance = { 110, 0.3127, 0.329 };
                            options.measuredLuminanceName = QStringLiteral("Booth");
                        }
                        options.gammaType = gamma;
                        options.gamma = 2.4;
                        options.contrastRatioType = contrast;
                        options.contrastRatio = 800;
                        options.contrastProfilePath = contrast == 3 ? paper : QString();
                        options.customBlackLuminance = 0.25;
                        options.measuredBlackLuminance = 0.4;
                        options.useCiecam02 = true;
                        options.flareCompensation = true;
                        options.profileVersion = 0;
                        options.chromaticAdaptation = 3;
                        options.profileType = 0;
                        options.extractedImageFilePath = QStringLiteral("/images/room.tif");
                        options.setMeasuredWhiteXyz({ 95.047, 100, 108.883 });
                        options.setMeasuredBlackXyz({ 0.000012345, 0.2, 0.3 });
                        options.patchSetSize = 2;
                        options.setColorSpace(3);

                        const QString text = documentOf(options);
                        ASSERT_FALSE(text.isEmpty());
                        DisplayProfileOptionsInfo fresh;
                        ASSERT_TRUE(readBack(text, fresh, 19));
                        // The reader's view of the native luminance clears nothing it stores.
                        EXPECT_EQ(sharesOf(fresh).toStdString(), sharesOf(options).toStdString());
                        if (!xmllint.isEmpty() && cases == 0) {
                            const QString path = folder.filePath(QStringLiteral("options.cxf"));
                            QFile out(path);
                            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                            out.write(text.toUtf8());
                            out.close();
                            EXPECT_EQ(QProcess::execute(xmllint, { QStringLiteral("--noout"), path }), 0);
                        }
                        ++cases;
                    }
    EXPECT_GT(cases, 0);
}

} // namespace
