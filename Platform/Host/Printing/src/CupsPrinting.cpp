// Each call opens its own connection with a bounded connect time, so a missing scheduler fails fast
// and a changed CUPS_SERVER is seen by the next call.
#include "HostPrinting/CupsPrinting.h"

#include <QFile>

#include <cups/cups.h>

#include <memory>

namespace HostPrinting {

namespace {

constexpr int kConnectMilliseconds = 5000;
constexpr double kRequestSeconds = 30.0;
constexpr qint64 kWriteChunk = 1 << 16;

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;

struct DestList {
    int count = 0;
    cups_dest_t* dests = nullptr;
    DestList() = default;
    DestList(const DestList&) = delete;
    DestList& operator=(const DestList&) = delete;
    ~DestList() { cupsFreeDests(count, dests); }
};

struct InfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

QString lastError()
{
    const char* text = cupsLastErrorString();
    return QString::fromUtf8(text ? text : "unknown error");
}

Http connectToService(QString* why)
{
    Http http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMilliseconds, nullptr));
    if (!http) {
        if (why)
            *why = QStringLiteral("the print service at %1 cannot be reached").arg(QString::fromUtf8(cupsServer()));
        return http;
    }
    httpSetTimeout(http.get(), kRequestSeconds, nullptr, nullptr);
    return http;
}

bool listDests(http_t* http, DestList& list, QString* why)
{
    list.count = std::max(0, cupsGetDests2(http, &list.dests));
    // A service without printers answers "not found", which is a valid empty listing.
    if (list.count == 0 && cupsLastError() >= IPP_STATUS_ERROR_INTERNAL) {
        if (why)
            *why = lastError();
        return false;
    }
    return true;
}

} // namespace

bool printQueues(QList<PrintQueue>* queues, QString* why)
{
    queues->clear();
    Http http = connectToService(why);
    if (!http)
        return false;
    DestList list;
    if (!listDests(http.get(), list, why))
        return false;
    for (int i = 0; i < list.count; ++i) {
        const cups_dest_t& dest = list.dests[i];
        if (!dest.name || dest.instance)
            continue;
        PrintQueue queue;
        queue.name = QString::fromUtf8(dest.name);
        queue.isDefault = dest.is_default;
        const char* info = cupsGetOption("printer-info", dest.num_options, dest.options);
        queue.info = QString::fromUtf8(info ? info : "");
        queues->append(queue);
    }
    return true;
}

QString resolveQueueName(const QList<PrintQueue>& queues, const QString& name)
{
    if (!name.isEmpty())
        for (const PrintQueue& queue : queues)
            if (queue.name.compare(name, Qt::CaseInsensitive) == 0)
                return queue.name;
    for (const PrintQueue& queue : queues)
        if (queue.isDefault)
            return queue.name;
    return QString();
}

bool queueAcceptsFormat(const QString& queue, const QByteArray& mimeType, QString* why)
{
    Http http = connectToService(why);
    if (!http)
        return false;
    DestList list;
    if (!listDests(http.get(), list, why))
        return false;
    const QByteArray name = queue.toUtf8();
    cups_dest_t* dest = cupsGetDest(name.constData(), nullptr, list.count, list.dests);
    if (!dest) {
        if (why)
            *why = QStringLiteral("no printer %1").arg(queue);
        return false;
    }
    std::unique_ptr<cups_dinfo_t, InfoFree> info(cupsCopyDestInfo(http.get(), dest));
    if (!info) {
        if (why)
            *why = lastError();
        return false;
    }
    return cupsCheckDestSupported(http.get(), dest, info.get(), "document-format", mimeType.constData()) != 0;
}

void addColourMatchingOff(JobOptions* options)
{
    // Calibration mode turns the service's colour management off for the job.
    options->append({ QByteArrayLiteral("cm-calibration"), QByteArrayLiteral("true") });
}

JobOptions chartJobOptions(const QByteArray& mediaName)
{
    JobOptions options;
    options.append({ QByteArrayLiteral("print-scaling"), QByteArrayLiteral("none") });
    addColourMatchingOff(&options);
    if (!mediaName.isEmpty())
        options.append({ QByteArrayLiteral("media"), mediaName });
    return options;
}

QByteArray mediaNameForPageSize(const QString& ppdKey, const QSizeF& points)
{
    if (!ppdKey.isEmpty()) {
        const QByteArray key = ppdKey.toUtf8();
        if (pwg_media_t* media = pwgMediaForPPD(key.constData()); media && media->pwg)
            return QByteArray(media->pwg);
    }
    if (points.width() > 0 && points.height() > 0) {
        // Hundredths of millimetres, as the service measures media.
        const int width = int(points.width() * 2540.0 / 72.0 + 0.5);
        const int height = int(points.height() * 2540.0 / 72.0 + 0.5);
        if (pwg_media_t* media = pwgMediaForSize(width, height); media && media->pwg)
            return QByteArray(media->pwg);
    }
    return QByteArray();
}

int submitPrintJob(const QString& queue, const QString& filePath, const QByteArray& mimeType, const QString& title,
    const JobOptions& options, QString* why)
{
    QFile document(filePath);
    if (!document.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("cannot read the page: %1").arg(document.errorString());
        return 0;
    }
    Http http = connectToService(why);
    if (!http)
        return 0;
    DestList list;
    if (!listDests(http.get(), list, why))
        return 0;
    const QByteArray name = queue.toUtf8();
    cups_dest_t* dest = cupsGetDest(name.constData(), nullptr, list.count, list.dests);
    if (!dest) {
        if (why)
            *why = QStringLiteral("no printer %1").arg(queue);
        return 0;
    }
    std::unique_ptr<cups_dinfo_t, InfoFree> info(cupsCopyDestInfo(http.get(), dest));
    if (!info) {
        if (why)
            *why = lastError();
        return 0;
    }
    int count = 0;
    cups_option_t* list_options = nullptr;
    for (const auto& option : options)
        count = cupsAddOption(option.first.constData(), option.second.constData(), count, &list_options);
    const QByteArray jobTitle = title.toUtf8();
    int jobId = 0;
    const ipp_status_t created
        = cupsCreateDestJob(http.get(), dest, info.get(), &jobId, jobTitle.constData(), count, list_options);
    if (created > IPP_STATUS_OK_CONFLICTING || jobId <= 0) {
        if (why)
            *why = lastError();
        cupsFreeOptions(count, list_options);
        return 0;
    }
    const bool started = cupsStartDestDocument(http.get(), dest, info.get(), jobId, jobTitle.constData(),
                             mimeType.constData(), 0, nullptr, 1)
        == HTTP_STATUS_CONTINUE;
    cupsFreeOptions(count, list_options);
    bool ok = started;
    QByteArray chunk;
    while (ok && !document.atEnd()) {
        chunk = document.read(kWriteChunk);
        if (chunk.isEmpty() && !document.atEnd())
            ok = false;
        else if (!chunk.isEmpty())
            ok = cupsWriteRequestData(http.get(), chunk.constData(), size_t(chunk.size())) == HTTP_STATUS_CONTINUE;
    }
    const ipp_status_t finished
        = started ? cupsFinishDestDocument(http.get(), dest, info.get()) : IPP_STATUS_ERROR_INTERNAL;
    if (!ok || finished > IPP_STATUS_OK_CONFLICTING) {
        if (why)
            *why = lastError();
        cupsCancelDestJob(http.get(), dest, jobId);
        return 0;
    }
    return jobId;
}

} // namespace HostPrinting
