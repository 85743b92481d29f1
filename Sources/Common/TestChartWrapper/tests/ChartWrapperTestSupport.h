// What the chart wrapper tests share: the GUI application, the lines the main log gains, scripted
// message boxes and charts of plain device patches.
#ifndef VELQUOR_CHARTWRAPPERTESTSUPPORT_H
#define VELQUOR_CHARTWRAPPERTESTSUPPORT_H

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <memory>

#include "CmykColorValue.h"
#include "Customization.h"
#include "LogFileWatch.h"
#include "Patch.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "TestChartInfo.h"

namespace ChartWrapperTest {

// One widget application for the whole program: pixmaps and the active window need it.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("VELQUOR_APP_DIR"))
            qputenv("VELQUOR_APP_DIR", QByteArray(VELQUOR_BUILD_PROFILES_DIR "/.."));
        static int argc = 1;
        static char name[] = "TestChartWrapper_tests";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

using MainLogLines = LogFileWatch;

// Records every box and answers OK; installed for the life of the object.
class RecordedPrompts : public PromptService {
public:
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    RecordedPrompts() { PromptService::setInstance(this); }
    ~RecordedPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        m_boxes.append({ icon, title, text });
        return QMessageBox::Ok;
    }
    const QList<Box>& boxes() const { return m_boxes; }

private:
    QList<Box> m_boxes;
};

// count patches with CMYK targets (or RGB for colour-space index 0), the first one paper white.
inline QList<ZVCT::Patch> devicePatches(int count, int colorSpaceIndex = 1)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        patch.setPatchNumber(i + 1);
        // Only the first patch is white.
        const double step = i == 0 ? 0.0 : double((i - 1) % 10 + 1) * 10.0;
        if (colorSpaceIndex == 0) {
            patch.addTargetColor(new ZVCT::RgbColorValue(255 - step * 2.55, 255, 255 - step));
        } else {
            const int channels = colorSpaceIndex + 3;
            QVector<double> values(channels, 0.0);
            values[i % channels] = step;
            const ZVColorSpace space = colorSpaceIndex == 1 ? kZVColorSpaceCMYK : ZVColorSpace(11 + colorSpaceIndex);
            ZVCT::ColorValue* target = ZVCT::ColorValue::colorValueFactory(space);
            target->setCoordinates(values);
            patch.addTargetColor(target);
        }
        patches.append(patch);
    }
    return patches;
}

// A chart holding count device patches as its "Core" group.
inline void fillChart(TestChartInfo& chart, int count, int colorSpaceIndex = 1)
{
    chart.setColorSpace(colorSpaceIndex);
    chart.setCorePatches(devicePatches(count, colorSpaceIndex));
}

} // namespace ChartWrapperTest

#endif
