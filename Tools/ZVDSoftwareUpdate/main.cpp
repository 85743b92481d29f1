// ZVDSoftwareUpdate: checks the device services' update feed and installs the package of a verified
// update. Windowless; it ends when the check is done.
#include <QCoreApplication>

#include "SoftwareUpdate.h"

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZVD Software Update"));
    ZVD_Software_UpdateAppDelegate delegate;
    QObject::connect(&delegate, &ZVD_Software_UpdateAppDelegate::sgTerminate, &application, &QCoreApplication::quit);
    QMetaObject::invokeMethod(&delegate, [&delegate] { delegate.applicationDidFinishLaunching(); }, Qt::QueuedConnection);
    return application.exec();
}
