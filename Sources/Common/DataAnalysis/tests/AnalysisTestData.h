// What the data-analysis tests share: patches with CMYK targets and measured Lab values, the
// prompts the page shows (recorded and answered Ok), an application with the program's images.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <functional>

#include "CmykColorValue.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchGridScene.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "VelquorImages.h"

namespace AnalysisTest {

inline void ensureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "DataAnalysis_tests";
        static char* argv[] = { name, nullptr };
        new QApplication(argc, argv); // kept for the rest of the run
    }
    ensureVelquorImages();
    PatchGridScene::installAsComparisonPicture();
}

inline ZVCT::Patch cmykPatch(
    const QVector<double>& cmyk, const QVector<double>& lab, eIlluminationMode mode = eIlluminationM0, int index = 0)
{
    ZVCT::Patch patch;
    patch.location().sampleId = index + 1;
    patch.location().page = 1;
    patch.location().row = index / 9 + 1;
    patch.location().column = index % 9 + 1;
    patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
    if (!lab.isEmpty()) {
        auto* measured = new ZVCT::MeasuredColorValue();
        measured->setMeasurementCondition(mode);
        measured->addColorValue(new ZVCT::LabColorValue(lab, kZVIlluminantD50, kZVObserver2Degree));
        patch.addMeasuredColor(measured);
    }
    return patch;
}

inline ZVCT::Patch rgbPatch(const QVector<double>& rgb, const QVector<double>& lab, eIlluminationMode mode)
{
    ZVCT::Patch patch;
    patch.addTargetColor(new ZVCT::RgbColorValue(rgb[0], rgb[1], rgb[2]));
    auto* measured = new ZVCT::MeasuredColorValue();
    measured->setMeasurementCondition(mode);
    measured->addColorValue(new ZVCT::LabColorValue(lab, kZVIlluminantD50, kZVObserver2Degree));
    patch.addMeasuredColor(measured);
    return patch;
}

// n patches of distinct CMYK targets with L* 50 and a* i (so two sets offset in L* by d differ by
// exactly d in CIE76).
inline QList<ZVCT::Patch> cmykSet(int n, const std::function<double(int)>& lightness)
{
    QList<ZVCT::Patch> set;
    for (int i = 0; i < n; ++i)
        set << cmykPatch(
            { double(i % 11) * 10, double(i / 11) * 10, 0, 0 }, { lightness(i), double(i), 0 }, eIlluminationM0, i);
    return set;
}

// Records every box the page shows and answers Ok.
class RecordedPrompts : public PromptService {
public:
    RecordedPrompts()
        : m_previous(PromptService::instance())
    {
        PromptService::setInstance(this);
    }
    ~RecordedPrompts() override { PromptService::setInstance(m_previous); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        icons << icon;
        titles << title;
        texts << text;
        cursorOverridden << (QApplication::overrideCursor()
            && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        return QMessageBox::Ok;
    }
    QList<QMessageBox::Icon> icons;
    QStringList titles;
    QStringList texts;
    QList<bool> cursorOverridden;

private:
    PromptService* m_previous;
};

// Waits on a condition, not on a time; false when it never held within the limit.
inline bool waitFor(const std::function<bool()>& condition, int limitMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

} // namespace AnalysisTest

namespace AnalysisTest {

// A CGATS measurement of CMYK patches with Lab, measured under M0; the header may sit on one line.
inline bool writeCgats(const QString& path, const QList<QVector<double>>& cmyk,
    const std::function<QVector<double>(int)>& lab, bool headerOnFirstLine = false)
{
    QStringList header { QStringLiteral("CGATS.17"), QStringLiteral("ORIGINATOR\t\"Test\""),
        QStringLiteral("DESCRIPTOR\t\"Comparison\""), QStringLiteral("CREATED\t\"2026-12-28\""),
        QStringLiteral("INSTRUMENTATION\t\"Spectrel 2\""),
        QStringLiteral("MEASUREMENT_SOURCE\t\"Illumination=D50 ObserverAngle=2 WhiteBase=Abs Filter=No\""),
        QStringLiteral("NUMBER_OF_FIELDS\t8"), QStringLiteral("BEGIN_DATA_FORMAT"),
        QStringLiteral("SAMPLE_ID\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tLAB_L\tLAB_A\tLAB_B"),
        QStringLiteral("END_DATA_FORMAT"), QStringLiteral("NUMBER_OF_SETS\t%1").arg(cmyk.size()),
        QStringLiteral("BEGIN_DATA") };
    QStringList rows;
    for (int i = 0; i < cmyk.size(); ++i) {
        const QVector<double> l = lab(i);
        rows << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8")
                    .arg(i + 1)
                    .arg(cmyk[i][0])
                    .arg(cmyk[i][1])
                    .arg(cmyk[i][2])
                    .arg(cmyk[i][3])
                    .arg(l[0])
                    .arg(l[1])
                    .arg(l[2]);
    }
    rows << QStringLiteral("END_DATA");
    const QString text = headerOnFirstLine
        ? header.join(QLatin1Char(' ')) + QLatin1Char('\n') + rows.join(QLatin1Char('\n'))
        : (header + rows).join(QLatin1Char('\n'));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8() + "\n");
    return true;
}

// The 54 CMYK sets of a small chart: solids, overprints, tints and greys.
inline QList<QVector<double>> chart54()
{
    QList<QVector<double>> sets { { 0, 0, 0, 0 }, { 100, 0, 0, 0 }, { 0, 100, 0, 0 }, { 0, 0, 100, 0 },
        { 0, 0, 0, 100 }, { 100, 100, 0, 0 }, { 0, 100, 100, 0 }, { 100, 0, 100, 0 } };
    for (int i = 1; sets.size() < 54; ++i)
        sets << QVector<double> { double((i * 7) % 100), double((i * 13) % 100), double((i * 29) % 100),
            double(i % 3) * 10 };
    return sets;
}

} // namespace AnalysisTest
