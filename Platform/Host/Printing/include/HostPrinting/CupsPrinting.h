// The print service (CUPS) as the chart printing uses it: its queues, what a queue takes as it is, and
// jobs handed over with their options. Every call connects anew, so CUPS_SERVER is honoured as set.
#ifndef VELQUOR_CUPSPRINTING_H
#define VELQUOR_CUPSPRINTING_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>

namespace HostPrinting {

struct PrintQueue {
    QString name;
    QString info;
    bool isDefault = false;
};

using JobOptions = QList<QPair<QByteArray, QByteArray>>;

// The queues (instances left out); false, with the service's words in why, when it cannot be reached.
// An empty list with true is a service without printers.
bool printQueues(QList<PrintQueue>* queues, QString* why);

// The queue whose name equals name ignoring case, else the default queue, else empty.
QString resolveQueueName(const QList<PrintQueue>& queues, const QString& name);

// Whether the queue takes the document format (for example "application/postscript") as one of its
// document formats; false also when it cannot be asked.
bool queueAcceptsFormat(const QString& queue, const QByteArray& mimeType, QString* why);

// The options that keep the service from converting the chart's colours.
void addColourMatchingOff(JobOptions* options);

// The job options of every chart page: no scaling, no colour management, the media.
JobOptions chartJobOptions(const QByteArray& mediaName);

// The service's media name (PWG) for a page size given by its PPD key and size in points.
QByteArray mediaNameForPageSize(const QString& ppdKey, const QSizeF& points);

// Sends the file as one job with one document; its job id, or 0 with why.
int submitPrintJob(const QString& queue, const QString& filePath, const QByteArray& mimeType, const QString& title,
    const JobOptions& options, QString* why);

} // namespace HostPrinting

#endif
