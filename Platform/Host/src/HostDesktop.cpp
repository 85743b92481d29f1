#include "Host/HostDesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace Host {

void playAlertSound()
{
    QApplication::beep();
}

bool openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace Host
