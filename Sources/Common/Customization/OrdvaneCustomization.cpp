#include "OrdvaneCustomization.h"

OrdvaneCustomization::OrdvaneCustomization()
{
    // The edition's product name is a brand and is not translated.
    m_applicationName = QStringLiteral("Tonemill");
    m_organizationName = QStringLiteral("Ordvane");
    setAppcastUrl(QStringLiteral("https://updates.zevrin.com/tonemill/appcast.xml"));
}

WorkFlow* OrdvaneCustomization::createWorkflow(eWorkflowType type)
{
    switch (type) {
    case eWorkflowDisplayProfile:
    case eWorkflowProjectorProfile:
    case eWorkflowDisplayProfileEasy:
    case eWorkflowProjectorProfileEasy:
    case eWorkflowDisplayQA:
    case eWorkflowDisplayUniformity:
    case eWorkflowProjectorQA:
        return makeWorkflow(WorkflowClass::OrdvaneDisplay, type);
    case eWorkflowLoadCalibration:
        return makeWorkflow(WorkflowClass::LoadCalibration, type);
    case eWorkflowAdvancedEditor:
        return makeWorkflow(WorkflowClass::AdvancedEditor, type);
    default:
        return Customization::createWorkflow(type);
    }
}

QString OrdvaneCustomization::getStyleResourceRoot() const
{
    return QStringLiteral(":/Ordvane/");
}

QString OrdvaneCustomization::getFilePrefix() const
{
    return QStringLiteral("Ordvane_");
}

Qt::GlobalColor OrdvaneCustomization::getSplashMessageColor() const
{
    return Qt::black;
}

bool OrdvaneCustomization::offersPrinterProfileBlackPoint() const
{
    return false;
}

bool OrdvaneCustomization::isProfileReminderSupported() const
{
    return false;
}

int OrdvaneCustomization::getCopyrightFirstYear() const
{
    return 2012;
}
