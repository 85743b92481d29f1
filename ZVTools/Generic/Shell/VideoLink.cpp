/*
 * Builds the web address of a training video from a template and opens it, either at once or after
 * a network check shown in a progress dialog. One shared object remembers the name and address
 * last given to openVideoChecked(); openStoredVideo() and openLocalVideo() work on these, so that
 * call has to come first. The check reports back to onVideoRequestFinished(), which opens the
 * stored address or shows an error. Separately, localizedName() matches the user's languages
 * against the translation files on disk.
 */
#include "VideoLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QUrl>
#include <QWidget>

#include <algorithm>

#include "Customization.h"
#include "Host/HostDesktop.h"
#include "NetworkLaunchManager.h"
#include "PromptService.h"
#include "SettingsValues.h"
#include "Utilities.h"
#include "VelquorSettings.h"

namespace {

// Goes with its parent.
QPointer<VideoLink> s_instance;

// The program's own language, offered without a translation file.
const QString kDevelopmentLanguage = QStringLiteral("en");
// The identifier of a localization is read into 20 bytes, NUL included.
constexpr int kLongestLocalization = 19;

// %1, %2 and %3 stand for the values wherever the template has them; a value is never read as a
// placeholder itself.
QString fillTemplate(const QString& addressTemplate, const QStringList& values)
{
    QString address;
    for (int i = 0; i < addressTemplate.size(); ++i) {
        const QChar c = addressTemplate.at(i);
        if (c == QLatin1Char('%') && i + 1 < addressTemplate.size()) {
            // One digit is read: with three values, "%12" gives the first value followed by "2",
            // while "%0" and "%4" are copied unchanged.
            const int index = addressTemplate.at(i + 1).digitValue() - 1;
            if (index >= 0 && index < values.size()) {
                address += values.at(index);
                ++i;
                continue;
            }
        }
        address += c;
    }
    return address;
}

// The languages of the program: its own and one per translation file of the edition.
QStringList offeredLocalizations()
{
    QStringList offered { kDevelopmentLanguage };
    const QString prefix = Customization::getInstance()->getFilePrefix();
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/Translations"));
    // What remains between prefix and ".qm" is the language code: with prefix "app_", "app_de.qm"
    // gives "de".
    const QStringList files = folder.entryList({ prefix + QStringLiteral("*.qm") }, QDir::Files, QDir::Name);
    for (const QString& file : files)
        offered.append(file.mid(prefix.size()).chopped(3));
    return offered;
}

} // namespace

// Has to stay above defaultAddressTemplate, which is built from it during static initialization in
// order of definition.
const QString VideoLink::videoHost = QStringLiteral("video.zevrin.com");
const QString VideoLink::defaultAddressTemplate
    = QStringLiteral("http://") + videoHost + QStringLiteral("/videos?name=%1&lang=%2&type=%3&product=q5g2");

VideoLink* VideoLink::instance(QObject* parent)
{
    // The QPointer turns null when the parent deletes the object, so the next call makes a new one
    // with its own parent.
    if (!s_instance)
        s_instance = new VideoLink(parent);
    return s_instance;
}

void VideoLink::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

VideoLink::VideoLink(QObject* parent)
    : QObject(parent)
    , m_addressTemplate(defaultAddressTemplate)
    , m_parentWidget(qobject_cast<QWidget*>(parent))
{
    // An empty setting would leave no address at all.
    const QString custom = readStringSetting(*VelquorSettings::instance(), QStringLiteral("VideoURL"));
    if (!custom.isEmpty())
        m_addressTemplate = custom;

    m_progress = new QProgressDialog(m_parentWidget);
    // The value goes from 0 at the start to 2 at the answer; reaching the maximum closes the
    // dialog.
    m_progress->setRange(0, 2);
    m_progress->setMinimumDuration(2000);
    m_progress->setAutoClose(true);
    auto* label = new QLabel;
    const QString page = videoHost + QStringLiteral("/videos");
    label->setTextFormat(Qt::RichText);
    label->setText(
        tr("Searching For Video on %1").arg(QStringLiteral("<a href=\"http://%1\">%1</a>").arg(page.toHtmlEscaped())));
    label->setOpenExternalLinks(true);
    m_progress->setLabel(label);
    connect(m_progress, &QProgressDialog::canceled, this, &VideoLink::onVideoCancel);
    // Without this the dialog shows itself once its minimum duration has passed.
    m_progress->reset();
}

VideoLink::~VideoLink()
{
    // A parent widget owns the dialog and deletes it; without one, nobody else would.
    if (!m_parentWidget)
        delete m_progress;
}

QString VideoLink::videoAddress(const QString& videoName) const
{
    // "pt_BR" becomes "PT", but "zh_TW" becomes "zh-tw": Chinese keeps its region.
    const QString fullCode = Utilities::languageCode().replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
    const QString shortCode = fullCode.left(2).toUpper();
    const QString language = shortCode == QLatin1String("ZH") ? fullCode : shortCode;
    return fillTemplate(m_addressTemplate, { videoName, language, QStringLiteral("MAC") });
}

void VideoLink::openVideo(const QString& videoName)
{
    openWebAddress(videoAddress(videoName));
}

void VideoLink::openVideoChecked(const QString& videoName)
{
    m_videoName = videoName;
    m_progress->setValue(0);
    m_progress->show();
    m_progress->move(Utilities::screenGeometry().center() - m_progress->rect().center());
    // Stored before the request starts, because onVideoRequestFinished() reads it.
    m_videoUrl = videoAddress(videoName);
    NetworkLaunchManager::startRequest(
        NetworkLaunchManager::sharedNetworkManager(), m_videoUrl, this, SLOT(onVideoRequestFinished(bool)));
}

void VideoLink::onVideoRequestFinished(bool success)
{
    m_progress->setValue(2);
    if (success) {
        openWebAddress(m_videoUrl);
        m_progress->hide();
        return;
    }
    // Hidden first so that it does not stay up beside the message.
    m_progress->hide();
    PromptService::information(m_parentWidget, tr("Error"),
        tr("There was a problem connecting to Zevrin servers. Please try again later. Training videos can be also "
           "found on the q5 solutions DVD."),
        QMessageBox::Ok);
}

void VideoLink::onVideoCancel()
{
    NetworkLaunchManager::resetNetworkManager(NetworkLaunchManager::sharedNetworkManager());
}

void VideoLink::openStoredVideo()
{
    // Empty until the first openVideoChecked(), and then nothing opens; openVideo() does not set
    // it.
    openWebAddress(m_videoUrl);
}

void VideoLink::openLocalVideo()
{
    m_progress->hide();
    // fileName() drops any folder part of the name, so "a/intro" looks for "videos/intro.mov".
    const QString video = QCoreApplication::applicationDirPath() + QStringLiteral("/videos/")
        + QFileInfo(m_videoName).fileName() + QStringLiteral(".mov");
    if (QFileInfo(video).isFile())
        Host::openUrl(QUrl::fromLocalFile(video));
}

void VideoLink::openWebAddress(const QString& address)
{
    // Text without a scheme, such as "host/videos", parses as a relative address and is silently
    // ignored.
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        Host::openUrl(url);
}

QString VideoLink::localizedName(const QString& baseName)
{
    const QStringList offered = offeredLocalizations();
    QString chosen = kDevelopmentLanguage;
    const QStringList preferred = Utilities::preferredLanguages();
    for (const QString& language : preferred) {
        // QLocale fills in or normalizes the country, so "pt" can also match a "pt_BR"
        // translation.
        const QString canonical = QLocale(language).name();
        const QString languageOnly = canonical.section(QLatin1Char('_'), 0, 0);
        // The exact language first, then the same language of another country.
        auto match = std::find_if(offered.cbegin(), offered.cend(),
            [&](const QString& code) { return code == language || code == canonical; });
        // Falls back to the bare code only: "de_AT" finds "de", never "de_DE". An earlier
        // preferred language matched this way wins over a later exact one.
        if (match == offered.cend())
            match = std::find(offered.cbegin(), offered.cend(), languageOnly);
        if (match != offered.cend()) {
            chosen = *match;
            break;
        }
    }
    // Both values go into one arg() call, so a "%2" inside baseName stays as it is.
    return QStringLiteral("%1_%2").arg(baseName, QString::fromUtf8(chosen.toUtf8().left(kLongestLocalization)));
}
