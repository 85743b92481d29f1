#include "Customization.h"

#include "OrdvaneCustomization.h"

#include "Logger.h"

#include <QDate>

namespace {
Customization* s_instance = nullptr;

// The main log, named as mainLog() names it; that helper lives in a higher library.
Logger* editionLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}
} // namespace

Customization* Customization::getInstance()
{
    if (!s_instance)
        s_instance = new OrdvaneCustomization;
    return s_instance;
}

void Customization::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

void Customization::setInstanceForTests(Customization* edition)
{
    if (edition == s_instance)
        return;
    delete s_instance;
    s_instance = edition;
}

EditionHooks& Customization::hooks()
{
    static EditionHooks installed;
    return installed;
}

WorkFlow* Customization::makeWorkflow(WorkflowClass kind, eWorkflowType type)
{
    const EditionHooks& table = hooks();
    if (!table.makeWorkflow) {
        editionLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Customization::createWorkflow: no workflow factory installed for type %1.").arg(int(type)));
        return nullptr;
    }
    return table.makeWorkflow(kind, type);
}

eWorkflowType Customization::currentWorkflowObjectType()
{
    const EditionHooks& table = hooks();
    if (!table.workflowType) {
        editionLog()->error(VELQUOR_LOCATION, QStringLiteral("Customization: the workflow type is not available."));
        return eWorkflowUnknown;
    }
    return table.workflowType();
}

WorkFlow* Customization::createWorkflow(eWorkflowType type)
{
    switch (type) {
    case eWorkflowDisplayProfile:
    case eWorkflowProjectorProfile:
    case eWorkflowDisplayProfileEasy:
    case eWorkflowProjectorProfileEasy:
    case eWorkflowDisplayQA:
    case eWorkflowDisplayUniformity:
    case eWorkflowProjectorQA:
        return makeWorkflow(WorkflowClass::Display, type);
    case eWorkflowScannerProfile:
    case eWorkflowScannerProfileEasy:
        return makeWorkflow(WorkflowClass::ScannerProfile, type);
    case eWorkflowMeasureChart:
        return makeWorkflow(WorkflowClass::MeasurePrintChart, type);
    case eWorkflowMeasureReferenceChart:
        return makeWorkflow(WorkflowClass::MeasureReferenceChart, type);
    case eWorkflowDeviceLinkProfile:
        return makeWorkflow(WorkflowClass::LinkProfile, type);
    default:
        return makeWorkflow(WorkflowClass::Plain, type);
    }
}

Customization::Customization()
    : QObject(nullptr)
    , m_applicationName(tr("Velquor"))
    , m_organizationName(QStringLiteral("Zevrin"))
{
    setAppcastUrl(QStringLiteral("https://updates.zevrin.com/velquor/appcast.xml"));
}

QString Customization::getStyleResourceRoot() const
{
    return QStringLiteral(":/q5g2style/");
}

QString Customization::getFilePrefix() const
{
    return QStringLiteral("Velquor_");
}

Qt::GlobalColor Customization::getSplashMessageColor() const
{
    return Qt::white;
}

bool Customization::preventSleepDuringMeasurement() const
{
    return true;
}

const char* Customization::getAppcastUrl() const
{
    return m_appcastUrl.constData();
}

bool Customization::hidesHighLuminancePresets() const
{
    return false;
}

bool Customization::offersPrinterProfileBlackPoint() const
{
    return true;
}

bool Customization::isProfileReminderSupported() const
{
    return true;
}

int Customization::getCopyrightFirstYear() const
{
    return 2011;
}

int Customization::getCurrentYear() const
{
    return QDate::currentDate().year();
}

QString Customization::getCopyrightText() const
{
    const int first = getCopyrightFirstYear();
    const int current = getCurrentYear();
    if (current <= first)
        return tr("Copyright \u00a9 %1 Zevrin. All rights reserved.").arg(first);
    return tr("Copyright \u00a9 %1-%2 Zevrin. All rights reserved.").arg(first).arg(current);
}

void Customization::setAppcastUrl(const QString& url)
{
    m_appcastUrl = url.toUtf8();
}
