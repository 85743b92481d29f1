// A program of its own DisplayController, DisplayColorSpace, Logger and ObserverThread, with the
// calibration library beside them: nothing of the two mixes, in the compiler or at run time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "ColorCalibrator.h"
#include "Logger.h"
#include "ObserverThread.h"

class DisplayController : public QObject {
public:
    virtual ~DisplayController() = default;
    virtual int kind() const { return 22; }
};

class DisplayColorSpace {
public:
    virtual ~DisplayColorSpace() = default;
    virtual const char* name() const { return "program"; }
};

namespace {

class Lines : public ColorCalibration::IMessageObserver {
public:
    void update(const std::string& text) override { lines << QString::fromStdString(text); }
    void statusUpdate(int code) override { codes << code; }
    QStringList lines;
    QList<int> codes;
};

class Observer : public ColorCalibration::IMeasureObserver {
public:
    void display() override { }
    void measure() override { }
    void complete(int statusCode) override { codes << statusCode; }
    QList<int> codes;
};

TEST(Namesakes, TheProgramsClassesAndTheLibrarysLiveSideBySide)
{
    int argc = 1;
    char name[] = "OrdvaneColorCalibration_client_tests";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);

    DisplayController ours;
    DisplayColorSpace space;
    ObserverThread thread;
    ::Logger::getLogger(QStringLiteral("ClientLogger.txt"))->info(QStringLiteral("the program's own log"));

    ColorCalibration::ColorCalibrator* calibrator = ColorCalibration::ColorCalibrator::getInstance();
    Lines lines;
    calibrator->attach(&lines);
    Observer observer;
    // No edition monitor is attached: the library says so and the calibration is refused by the
    // guard.
    EXPECT_FALSE(calibrator->setCurrentDisplayDirect(QStringLiteral("ODV"), 0));
    EXPECT_FALSE(calibrator->attach(&observer));
    EXPECT_FALSE(calibrator->start());
    EXPECT_TRUE(lines.lines.filter("Current display is not set.").size() >= 2);
    EXPECT_FALSE(lines.lines.filter("Open(0) failed.").isEmpty());
    double luminance = 0;
    EXPECT_TRUE(calibrator->standardLuminance(ColorCalibration::ColorCalibrator::CS_SRGB, luminance));
    EXPECT_EQ(luminance, 120);

    // The program's classes keep their own behaviour after the library's have been used.
    EXPECT_EQ(ours.kind(), 22);
    EXPECT_STREQ(space.name(), "program");
    EXPECT_STREQ(typeid(DisplayController).name(), "17DisplayController");
    calibrator->detach(&lines);
}

} // namespace
