// Offers to copy a workflow file dropped from outside the workspace into its workflow folder.
// installWorkspaceHooks() installs the real offer; without it the offer is logged as unavailable
// and nothing is copied.
#ifndef VELQUOR_WORKFLOWFILECOPYOFFER_H
#define VELQUOR_WORKFLOWFILECOPYOFFER_H

#include <QByteArray>
#include <QString>

#include <functional>

namespace WorkflowFileCopyOffer {

// The workspace folder a kind of workflow file belongs in.
enum Folder {
    DisplayWorkflows,
    ProjectorWorkflows,
    PrinterWorkflows,
    MeasureChartWorkflows,
    MeasureReferenceWorkflows
};

// True when the file was copied. type and colorSpace choose the printer and chart folders. The copy
// is made of read, the bytes the load read from path: the path is not opened again.
using Offer = std::function<bool(Folder folder, int type, int colorSpace, const QString& path, const QByteArray& read)>;

// An empty offer puts the unavailable one back.
void install(Offer offer);
bool offer(Folder folder, int type, int colorSpace, const QString& path, const QByteArray& read);

} // namespace WorkflowFileCopyOffer

#endif
