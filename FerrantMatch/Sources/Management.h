// The printer management page of the colour-mode download: the installed print drivers of the
// printer family, the printer's colour modes (asked of its attribute page), and the install of a
// built link as a colour mode after the user confirmed host and name.
#ifndef VELQUOR_MANAGEMENT_H
#define VELQUOR_MANAGEMENT_H

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "PrinterDownload.h"

namespace Ui {
class Management;
}

class Management : public QWidget {
    Q_OBJECT
public:
    static const QString kAttributeQuery;

    // factory makes the attribute queries' network managers (tests hand a loopback one).
    explicit Management(QWidget* parent = nullptr, const HTTPHandler::ManagerFactory& factory = {},
        const std::function<QStringList()>& printerNames = findPrinterNames,
        quint16 printPort = PrintSender::kPrintPort);
    ~Management() override;

    void setPrinterAddress(const QString& address);
    QString printerAddress() const { return m_printerAddress; }
    QStringList drivers() const;
    QString driverLabel() const;
    QStringList colorModes() const;
    void scheduleQuery(int msec);
    // The job of the link as the colour mode modeName, sent to the printer's print port once the
    // user confirmed; false when refused, not confirmed or not sent.
    bool installColorMode(const QString& linkPath, const QString& modeName, const QString& password = QString());
    PrintSender& sender() { return *m_sender; }

public slots:
    void query();
    void parse(const QStringList& names, bool isCMYK);

private:
    std::unique_ptr<Ui::Management> ui;
    QString m_printerAddress;
    HTTPHandler::ManagerFactory m_factory;
    std::unique_ptr<PrintSender> m_sender;
};

#endif
