// A print scheduler of the test's own: cupsd in a private folder, listening only on a socket there,
// with queues whose file: devices write into the same folder. CUPS_SERVER points at it while it lives.
#ifndef VELQUOR_PRIVATECUPS_H
#define VELQUOR_PRIVATECUPS_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "TestFolder.h"

class PrivateCups {
public:
    // The queues of addChartQueues: PostScript passed through as it is, with a CMYK colour model,
    // and one that takes PDF only, with an RGB colour model.
    static constexpr const char* kCmykQueue = "ChartCMYK";
    static constexpr const char* kRgbQueue = "ChartRGB";

    struct Job {
        int id = 0;
        QString queue;
        QString state;
        QMap<QString, QString> attributes;
    };

    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // False, with the reason, when no scheduler could be started (cupsd missing, for one). The
    // set-up installs it: a test that cannot start it fails with the reason.
    bool start(QString* why);
    bool addQueue(const QString& name, const QString& ppdText, QString* why);
    bool addChartQueues(QString* why);
    // The queue's "printer-info", the text printer lists show for it.
    bool setQueueInfo(const QString& name, const QString& info, QString* why);
    // Makes the queue the service's default.
    bool setDefaultQueue(const QString& name, QString* why);

    QString socketPath() const;
    QString folder() const { return QString::fromStdString(m_folder.path()); }
    QString deviceFile(const QString& queue) const;
    // The document of a job as the scheduler received it (job files are kept).
    QByteArray jobDocument(int jobId) const;

    // Waits, at most timeoutMs in all, until count jobs are no longer pending or printing; the jobs
    // that ended, oldest first, with their attributes as text.
    bool waitForEndedJobs(int count, int timeoutMs, QList<Job>* jobs, QString* why);
    QList<Job> endedJobs(QString* why);

    static QString cmykPostScriptPpd();
    static QString rgbPdfPpd();

private:
    QString path(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    bool runAdmin(const QStringList& arguments, QString* why);
    QString schedulerLog() const;

    // The short place: the scheduler's socket is made in it, and run as root its filters run as lp,
    // who must pass through it (not list it), which the test's private temporary folder keeps out.
    VelquorTest::TestFolder m_folder { "velquor-cups", VelquorTest::TestFolder::Place::Short };
    QProcess m_daemon;
    QByteArray m_savedServer;
    bool m_hadServer = false;
    bool m_running = false;
};

#endif
