// What the test-chart page tests share: the in-process hub pumped until it is quiet, simulated chart
// instruments plugged into it, scripted dialogs, and pictures saved under <build>/test-artifacts.
#ifndef VELQUOR_TESTCHARTPAGESUPPORT_H
#define VELQUOR_TESTCHARTPAGESUPPORT_H

#include <poll.h>

#include <lcms2.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChartWrapperTestSupport.h"
#include "ControlWedgeView.h"
#include "CxfWrapper.h"
#include "DeviceCenter.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedFamilies.h"
#include "Kaleon/KLDisplayProfile.h"
#include "PrinterQAInfo.h"
#include "PromptService.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartWrapper.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace TestChartPages {

inline QString artifactPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    return QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/") + name;
}

// What the user's choice of an entry sends: both text-carrying activations.
inline void activate(QComboBox* box, const QString& text)
{
    QMetaObject::invokeMethod(box, "activated", Qt::DirectConnection, Q_ARG(QString, text));
    QMetaObject::invokeMethod(box, "textActivated", Qt::DirectConnection, Q_ARG(QString, text));
}

// The program's CMYK profile copied to profile, with the chart file's text in its CxF tag and the
// program named as its creator, as a profile built with the measurements embedded holds them.
inline bool writeProfileWithChart(const QString& chartFile, const QString& profile)
{
    QFile source(chartFile);
    if (!source.open(QIODevice::ReadOnly)
        || !QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"), profile))
        return false;
    QFile::setPermissions(profile, QFile::ReadOwner | QFile::WriteOwner);
    cmsHPROFILE raw = cmsOpenProfileFromFile(profile.toUtf8().constData(), "r");
    if (!raw)
        return false;
    QByteArray tag("text\0\0\0\0", 8);
    tag += source.readAll();
    tag += '\0';
    cmsHANDLE creator = cmsDictAlloc(nullptr);
    const bool named = creator && cmsDictAddEntry(creator, L"CreatorApp", L"Velquor", nullptr, nullptr)
        && cmsWriteTag(raw, cmsSigMetaTag, creator);
    if (creator)
        cmsDictFree(creator);
    const QString written = profile + QStringLiteral(".new");
    const bool saved = named
        && cmsWriteRawTag(raw, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.constData(), cmsUInt32Number(tag.size()))
        && cmsSaveProfileToFile(raw, written.toUtf8().constData());
    cmsCloseProfile(raw);
    return saved && QFile::remove(profile) && QFile::rename(written, profile);
}

// Passes of the hub's run loop until nothing arrives for a few passes.
inline void pump()
{
    ZevrinDevice::DeviceCenter::defaultCenter();
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    int quiet = 0;
    for (int i = 0; i < 1000 && quiet < 5; ++i) {
        const int delivered = ZVDeviceCenterRunLoopOnce(center);
        quiet = delivered > 0 ? 0 : quiet + 1;
        if (delivered == 0) {
            pollfd p { ZVDeviceCenterGetWakeUpFileDescriptor(center), POLLIN, 0 };
            poll(&p, 1, 1);
        }
    }
    // The layouts the changes asked for, before a picture is taken.
    QCoreApplication::processEvents();
}

// Message boxes and the program's own dialogs, answered OK; a dialog is recorded by its label texts.
class ScriptedPrompts : public PromptService {
public:
    ScriptedPrompts() { PromptService::setInstance(this); }
    ~ScriptedPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        boxes << title + QStringLiteral(": ") + text;
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    }
    int exec(QDialog& dialog) override
    {
        if (onDialog)
            onDialog(dialog);
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        dialogs << texts.join(QLatin1Char('|'));
        return QDialog::Accepted;
    }
    // The answers to the next boxes, in order; OK once none is left.
    QList<QMessageBox::StandardButton> answers;
    int dialogsSaying(const QString& text) const
    {
        int n = 0;
        for (const QString& shown : dialogs)
            n += shown.contains(text) ? 1 : 0;
        return n;
    }
    QStringList boxes;
    QStringList dialogs;
    // What the user does in a dialog before its OK (the paper picked in the print dialog, say).
    std::function<void(QDialog&)> onDialog;
};

// The control-wedge page on the real models; the QA settings' wedge type says what it shows.
struct ControlWedgePageParts {
    ScriptedPrompts prompts;
    TestChartWrapper wrapper;
    TestChartInfo chart;
    TestChartInfo qaChart;
    PrinterQAInfo qa;
    ReferenceQASettingsModel reference { &wrapper, &qaChart, &qa };
    TestChartModel model { &wrapper, CxfWrapper::getInstance(), &chart };
    ControlWedgeView page { &model, &reference };
};

// Simulated chart instruments on the hub, unplugged when the object goes.
class SimInstruments {
public:
    ~SimInstruments()
    {
        m_clients.clear();
        pump();
    }
    using Client = ::Instruments::InstrumentClient;

    ::Instruments::SimulatedInstrument& spectrel(
        const std::string& path, bool secondGeneration = true, bool uvLed = true)
    {
        const auto generation = secondGeneration ? ::Instruments::SimulatedSpectrel::Generation::Second
                                                 : ::Instruments::SimulatedSpectrel::Generation::First;
        auto& made = add(path, [path, generation](::Instruments::InstrumentSink* sink) {
            return std::make_unique<::Instruments::SimulatedSpectrel>(path, sink, generation);
        });
        if (secondGeneration && !uvLed)
            made.setAttribute("Features", ::Instruments::SimValue::ofDictionary({}));
        return made;
    }
    // Revision "B" is the first generation; "E" the second, with or without its UV LED.
    ::Instruments::SimulatedInstrument& railvo(const std::string& path, const std::string& revision, bool uvLed)
    {
        auto& made = add(path, [path](::Instruments::InstrumentSink* sink) {
            return std::make_unique<::Instruments::SimulatedRailvo>(path, sink);
        });
        made.setAttribute("HardwareRevision", ::Instruments::SimValue::ofText(revision));
        if (!uvLed)
            made.setAttribute("Features", ::Instruments::SimValue::ofDictionary({}));
        return made;
    }
    ::Instruments::SimulatedInstrument& sheetra(const std::string& path, bool m1, bool xl)
    {
        auto& made = add(path, [path, m1](::Instruments::InstrumentSink* sink) {
            return std::make_unique<::Instruments::SimulatedSheetra>(path, sink, m1);
        });
        made.setAttribute("IsXl", ::Instruments::SimValue::ofText(xl ? "YES" : "NO"));
        return made;
    }
    ::Instruments::SimulatedInstrument& pocketa(const std::string& path)
    {
        return add(path, [path](::Instruments::InstrumentSink* sink) {
            return std::make_unique<::Instruments::SimulatedPocketa>(path, sink);
        });
    }
    // Unplugs and forgets the instrument of the path.
    void remove(const std::string& path)
    {
        for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
            if ((*it)->instrument().devicePath() == path) {
                m_clients.erase(it);
                pump();
                return;
            }
        }
    }

private:
    ::Instruments::SimulatedInstrument& add(const std::string& path, const Client::Maker& maker)
    {
        m_clients.push_back(std::make_unique<Client>(path, maker));
        return m_clients.back()->instrument();
    }
    std::vector<std::unique_ptr<Client>> m_clients;
};

} // namespace TestChartPages

#endif
