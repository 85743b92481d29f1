#include "Customization.h"

#include "OrdvaneCustomization.h"

namespace {
Customization* s_instance = nullptr;
}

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

void Customization::setAppcastUrl(const QString& url)
{
    m_appcastUrl = url.toUtf8();
}
