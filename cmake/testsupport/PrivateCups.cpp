/*
 * Runs a cupsd from configuration written into a private folder, steers libcups to its socket
 * through CUPS_SERVER, and reports what became of the jobs sent to it. start comes first, then
 * addQueue, which refuses without it; once the test has printed, waitForEndedJobs polls endedJobs
 * until enough jobs are done. What a queue sends out lands in its deviceFile, while the document
 * that came in stays in the spool for jobDocument. Failing steps put their reason into why, which
 * must point to a string. The destructor stops the daemon and puts the environment back.
 */
#include "PrivateCups.h"

#include "ServerStart.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

constexpr int kAdminMilliseconds = 30000;
// The pause between two looks, both at the starting scheduler and at the list of ended jobs.
constexpr int kPollMilliseconds = 20;

// An ordinary user's PATH often lacks the sbin folders, where cupsd usually lives.
const QStringList kSystemFolders = { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
    QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/bin") };

// PATH wins over the system folders. The result is empty when the tool is in neither, which start
// turns into its reason.
QString findTool(const QString& name)
{
    const QString inPath = QStandardPaths::findExecutable(name);
    return inPath.isEmpty() ? QStandardPaths::findExecutable(name, kSystemFolders) : inPath;
}

// An existing file is replaced, and a write that takes fewer bytes than given counts as failed.
bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// Lets a unique_ptr close the connection on every way out of a scope; it is not called for a null
// connection.
struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};

// Fills in %1 the model, %2 the colour space and %3 the filter line, which gives the accepted
// type, the cost and the program. With CMYK, "/Device%2" becomes "/DeviceCMYK". The values go in
// with one arg call, so a percent sign inside a value is not taken for another marker.
QString ppd(const char* model, const char* colourSpace, const char* filter)
{
    // Letter, A4 and A3 (for the sheets of the large control wedges) with the full sheet imageable,
    // so nothing is cut and the centring is checked as is.
    return QStringLiteral(R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "CHARTQ.PPD"
*Manufacturer: "Velquor Test"
*Product: "(%1)"
*ModelName: "%1"
*ShortNickName: "%1"
*NickName: "%1"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: %2
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "%3"
*OpenUI *ColorModel/Color Mode: PickOne
*OrderDependency: 10 AnySetup *ColorModel
*DefaultColorModel: %2
*ColorModel %2/%2: "<</ProcessColorModel /Device%2>>setpagedevice"
*CloseUI: *ColorModel
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A3/A3: "<</PageSize[842 1191]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A3/A3: "<</PageSize[842 1191]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "0 0 612 792"
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea A3/A3: "0 0 842 1191"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
*PaperDimension A3/A3: "842 1191"
)PPD")
        .arg(QLatin1String(model), QLatin1String(colourSpace), QLatin1String(filter));
}

} // namespace

PrivateCups::PrivateCups()
{
    // Kept apart from the value, because qgetenv gives an empty array both for an unset and for an
    // empty variable.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_savedServer = qgetenv("CUPS_SERVER");
}

PrivateCups::~PrivateCups()
{
    // SIGTERM first, so cupsd can end its own children, and SIGKILL after ten seconds. This
    // happens before the members, the folder among them, are destroyed.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_savedServer);
    else
        qunsetenv("CUPS_SERVER");
    // Makes libcups forget the server it has settled on in this thread, so that the next call
    // reads the environment just restored.
    cupsSetServer(nullptr);
}

QString PrivateCups::cmykPostScriptPpd()
{
    // The filter copies what it gets, so the device receives the job's PostScript byte for byte.
    return ppd("Chart CMYK PostScript", "CMYK", "application/postscript 0 gziptoany");
}

// The filter is the same copying one, but the accepted type is PDF, so a job has to reach this
// queue's filter as PDF.
QString PrivateCups::rgbPdfPpd()
{
    return ppd("Chart RGB Raster", "RGB", "application/pdf 0 gziptoany");
}

// One path serves as cupsd's Listen address, lpadmin's host and CUPS_SERVER. libcups takes a
// server name that begins with a slash as a local socket.
QString PrivateCups::socketPath() const
{
    return path(QStringLiteral("cups.sock"));
}

// addQueue builds the device URI from this, so both sides agree on the file.
QString PrivateCups::deviceFile(const QString& queue) const
{
    return path(queue + QStringLiteral(".out"));
}

// The tail of the error log, for failure messages. It is empty when the log cannot be opened, as
// when cupsd ended before making it.
QString PrivateCups::schedulerLog() const
{
    QFile log(path(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    QList<QByteArray> lines;
    // waitForEndedJobs asks for the job list again and again; lines about that would push the
    // telling ones out of the tail.
    for (const QByteArray& line : log.readAll().split('\n'))
        if (!line.contains("Limiting Get-Jobs"))
            lines << line;
    // The split leaves an empty entry after a final newline, and that one counts among the twelve.
    while (lines.size() > 12)
        lines.removeFirst();
    return QString::fromUtf8(lines.join('\n'));
}

// Checks the tools and the folder, writes both configuration files, launches cupsd and waits until
// it takes a connection. The limit of 100 counts UTF-8 bytes and stays below the 108 that a socket
// address holds on Linux. After a failure past the launch, the process and CUPS_SERVER stay as
// they are until the destructor, and addQueue keeps refusing.
bool PrivateCups::start(QString* why)
{
    const QString cupsd = findTool(QStringLiteral("cupsd"));
    // lpadmin is needed only by runAdmin, but a missing one is reported here, before anything is
    // launched.
    if (cupsd.isEmpty() || findTool(QStringLiteral("lpadmin")).isEmpty()) {
        *why = QStringLiteral("no print scheduler here (cupsd and lpadmin from cups-daemon and cups-client, which scripts/setup "
                             "installs)");
        return false;
    }
    if (!m_folder.isValid()) {
        *why = QStringLiteral("no private folder");
        return false;
    }
    // The socket path of a Unix socket is short; the short place fits.
    if (socketPath().toUtf8().size() > 100) {
        *why = QStringLiteral("the private folder's path is too long for a socket");
        return false;
    }
    const QString root = folder();
    for (const char* sub : { "spool", "cache", "state", "log", "ppd" })
        QDir(root).mkpath(QLatin1String(sub));
    // Run as root, the scheduler's filters run as lp: they need to pass through (not list) the folder.
    if (::geteuid() == 0)
        m_folder.letOthersPass();
    // FileDevice is what lets queues use file: URIs, which cupsd refuses by default. The User and
    // Group lines are added only for root, since only root can switch the filters to another user.
    const QByteArray files = QStringLiteral("ServerRoot %1\n"
                                            "RequestRoot %1/spool\n"
                                            "CacheDir %1/cache\n"
                                            "StateDir %1/state\n"
                                            "TempDir %1/spool\n"
                                            "AccessLog %1/log/access_log\n"
                                            "ErrorLog %1/log/error_log\n"
                                            "PageLog %1/log/page_log\n"
                                            "Printcap %1/printcap\n"
                                            "FileDevice Yes\n"
                                            "Sandboxing Relaxed\n")
                                 .arg(root)
                                 .toUtf8()
        + (::geteuid() == 0 ? QByteArray("User lp\nGroup lp\nSystemGroup root\n") : QByteArray());
    // PreserveJobFiles keeps the documents that jobDocument reads, PreserveJobHistory keeps
    // finished jobs visible to endedJobs, and MaxJobs 0 lifts the limit beyond which old jobs are
    // dropped. With no authentication asked for, lpadmin works without a password. Listen names
    // only the socket, so no TCP port is opened.
    const QByteArray conf = QStringLiteral("Listen %1\n"
                                           "LogLevel info\n"
                                           "Browsing Off\n"
                                           "BrowseLocalProtocols none\n"
                                           "DefaultAuthType None\n"
                                           "WebInterface No\n"
                                           "PreserveJobFiles Yes\n"
                                           "PreserveJobHistory Yes\n"
                                           "MaxJobs 0\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                           "</Policy>\n")
                                .arg(socketPath())
                                .toUtf8();
    if (!writeText(path(QStringLiteral("cups-files.conf")), files)
        || !writeText(path(QStringLiteral("cupsd.conf")), conf)) {
        *why = QStringLiteral("cannot write the scheduler's configuration");
        return false;
    }
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so m_daemon is the scheduler itself and its state, exit
    // code and signals are the real ones.
    m_daemon.start(cupsd,
        { QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
            path(QStringLiteral("cups-files.conf")) });
    if (!m_daemon.waitForStarted(VelquorTest::kServerStartWait)) {
        *why = QStringLiteral("cupsd did not start: %1").arg(m_daemon.errorString());
        return false;
    }
    // Child processes started from here on inherit this as well. The reset after it makes libcups
    // in this thread drop a server it may have looked up earlier.
    qputenv("CUPS_SERVER", socketPath().toUtf8());
    cupsSetServer(nullptr);
    // Ready when the socket takes a connection.
    const QByteArray socket = socketPath().toUtf8();
    QDeadlineTimer deadline(VelquorTest::kServerStartWait);
    while (true) {
        // The file alone is not enough: it can exist before cupsd listens on it, so a connection
        // is tried too and closed again at once.
        if (QFileInfo::exists(socketPath())) {
            std::unique_ptr<http_t, HttpCloser> http(
                httpConnect2(socket.constData(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr));
            if (http)
                break;
        }
        // Looked at only after a failed try, so a scheduler that became ready at the last moment
        // still counts.
        if (m_daemon.state() == QProcess::NotRunning || deadline.hasExpired()) {
            const QString how = m_daemon.state() == QProcess::NotRunning
                ? QStringLiteral("cupsd ended before it was ready (exit code %1)").arg(m_daemon.exitCode())
                : QStringLiteral("cupsd was not ready within %1 s").arg(VelquorTest::kServerStartWait / 1000);
            *why = QStringLiteral("%1: %2 %3")
                       .arg(how, QString::fromUtf8(m_daemon.readAll()).trimmed(), schedulerLog())
                       .trimmed();
            return false;
        }
        // More than a pause: without a running event loop, this call is what lets QProcess collect
        // output and notice that cupsd has ended. With a plain sleep, a dead scheduler would seem
        // to run until the deadline.
        m_daemon.waitForReadyRead(kPollMilliseconds);
    }
    m_running = true;
    return true;
}

// -h sends the command to this scheduler whatever the environment says. The call blocks until
// lpadmin ends.
bool PrivateCups::runAdmin(const QStringList& arguments, QString* why)
{
    QProcess admin;
    admin.setProcessChannelMode(QProcess::MergedChannels);
    admin.start(findTool(QStringLiteral("lpadmin")), QStringList { QStringLiteral("-h"), socketPath() } + arguments);
    // waitForFinished is also false when lpadmin could not be launched. The exit status is checked
    // apart, as the exit code means nothing after a crash.
    if (!admin.waitForFinished(kAdminMilliseconds) || admin.exitStatus() != QProcess::NormalExit
        || admin.exitCode() != 0) {
        *why = QStringLiteral("lpadmin %1 failed: %2")
                   .arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(admin.readAll()));
        return false;
    }
    return true;
}

// The name becomes part of two file names, the PPD's and the device's, so it must not hold a
// slash.
bool PrivateCups::addQueue(const QString& name, const QString& ppdText, QString* why)
{
    if (!m_running) {
        *why = QStringLiteral("the scheduler is not running");
        return false;
    }
    const QString ppdPath = path(name + QStringLiteral(".ppd"));
    if (!writeText(ppdPath, ppdText.toUtf8())) {
        *why = QStringLiteral("cannot write the PPD");
        return false;
    }
    const QString uri = QStringLiteral("file://") + deviceFile(name);
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before it
    // lpadmin would take it as a demand for encryption.
    return runAdmin(
        { QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), uri, QStringLiteral("-P"), ppdPath },
        why);
}

// Stops at the first failure, so why keeps the reason of the queue that failed.
bool PrivateCups::addChartQueues(QString* why)
{
    return addQueue(QLatin1String(kCmykQueue), cmykPostScriptPpd(), why)
        && addQueue(QLatin1String(kRgbQueue), rgbPdfPpd(), why);
}

bool PrivateCups::setQueueInfo(const QString& name, const QString& info, QString* why)
{
    return runAdmin({ QStringLiteral("-p"), name, QStringLiteral("-D"), info }, why);
}

bool PrivateCups::setDefaultQueue(const QString& name, QString* why)
{
    return runAdmin({ QStringLiteral("-d"), name }, why);
}

// cupsd names a spooled document by job id, padded to five digits, and document number: job 7
// gives d00007-001. Only the first document is read, and the result is empty when the file cannot
// be opened.
QByteArray PrivateCups::jobDocument(int jobId) const
{
    QFile file(path(QStringLiteral("spool/d%1-001").arg(jobId, 5, 10, QLatin1Char('0'))));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens a new connection on each call. Without one the list is empty and why is set, so an empty
// list alone does not tell a failure from no ended jobs.
QList<PrivateCups::Job> PrivateCups::endedJobs(QString* why)
{
    QList<Job> result;
    const QByteArray socket = socketPath().toUtf8();
    std::unique_ptr<http_t, HttpCloser> http(
        httpConnect2(socket.constData(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr));
    if (!http) {
        *why = QStringLiteral("no connection to the scheduler");
        return result;
    }
    cups_job_t* jobs = nullptr;
    // The null name and the 0 ask for all queues and all users. "Completed" here includes
    // cancelled and aborted jobs, so look at a job's state to tell how it ended.
    const int count = cupsGetJobs2(http.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_COMPLETED);
    for (int i = 0; i < count; ++i) {
        Job job;
        job.id = jobs[i].id;
        job.queue = QString::fromUtf8(jobs[i].dest);
        // The job list carries only a few fields, so each job's full attributes take a request of
        // their own.
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        // The host in the URI is only a form to fill; the request travels over the connection
        // opened above, and the id picks the job.
        const QByteArray uri = QByteArrayLiteral("ipp://localhost/jobs/") + QByteArray::number(job.id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
        // cupsDoRequest frees the request, so only the response is deleted here. Without a
        // response the job is still listed, with no attributes and an empty state.
        if (ipp_t* response = cupsDoRequest(http.get(), request, "/")) {
            for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
                // Separators between attribute groups have no name.
                if (!ippGetName(a))
                    continue;
                char value[2048];
                // Writes enums as keywords, so a job-state of 9 is kept as "completed". Values too
                // long for the buffer are cut.
                ippAttributeString(a, value, sizeof value);
                job.attributes.insert(QString::fromUtf8(ippGetName(a)), QString::fromUtf8(value));
            }
            ippDelete(response);
        }
        job.state = job.attributes.value(QStringLiteral("job-state"));
        result.append(job);
    }
    cupsFreeJobs(count, jobs);
    // Ids grow as jobs are submitted, so this is the order of submission, not of finishing.
    std::sort(result.begin(), result.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return result;
}

// count covers all jobs ended since the scheduler started: after two finished jobs, wait for 3 to
// see one more. On success why may still hold the reason of an earlier failed look, so read it
// only after false.
bool PrivateCups::waitForEndedJobs(int count, int timeoutMs, QList<Job>* jobs, QString* why)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        *jobs = endedJobs(why);
        if (jobs->size() >= count)
            return true;
        if (deadline.hasExpired()) {
            *why = QStringLiteral("%1 of %2 jobs ended in time; the scheduler says: %3")
                       .arg(jobs->size())
                       .arg(count)
                       .arg(schedulerLog());
            return false;
        }
        // Sleeping is enough, as the jobs run in other processes; events of this thread wait
        // meanwhile.
        QThread::msleep(kPollMilliseconds);
    }
}
