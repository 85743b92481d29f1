#include "Management.h"

#include <QFile>
#include <QTableWidgetItem>
#include <QTemporaryDir>
#include <QTimer>

#include "Logger.h"
#include "Utilities.h"
#include "VCDUtil.h"
#include "WorkFlow.h"
#include "ui_ManagementForm.h"

const QString Management::kAttributeQuery = QStringLiteral(
    "/get-printer-attributes?requested-attributes=undefined-source-cmyk-text-supported,undefined-source-rgb-text-"
    "supported");

Management::Management(QWidget* parent, const HTTPHandler::ManagerFactory& factory,
    const std::function<QStringList()>& printerNames, quint16 printPort)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Management>())
    , m_factory(factory)
    , m_sender(std::make_unique<PrintSender>(printPort))
{
    ui->setupUi(this);
    if (printerNames)
        for (const QString& name : printerNames())
            if (name.contains(QLatin1String("Ferrant 5120"), Qt::CaseInsensitive))
                ui->_printerList->addItem(name);
    if (ui->_printerList->count() == 0)
        ui->label_9->setText(tr("Select Printer:\tNo Morvex Ferrant 5120 print drivers found!"));
    query();
    ui->_profileList->setRowCount(1);
    ui->_profileList->setColumnCount(3);
    ui->_profileList->setHorizontalHeaderLabels({ tr("Printer"), tr("Color Space"), tr("IP Address") });
}

Management::~Management() = default;

QStringList Management::drivers() const
{
    QStringList names;
    for (int i = 0; i < ui->_printerList->count(); ++i)
        names << ui->_printerList->itemText(i);
    return names;
}

QString Management::driverLabel() const
{
    return ui->label_9->text();
}

QStringList Management::colorModes() const
{
    QStringList names;
    for (int row = 0; row < ui->_profileList->rowCount(); ++row) {
        const QTableWidgetItem* item = ui->_profileList->item(row, 0);
        names << (item ? item->text() : QString());
    }
    return names;
}

void Management::setPrinterAddress(const QString& address)
{
    m_printerAddress = address;
    query();
}

void Management::scheduleQuery(int msec)
{
    QTimer::singleShot(msec, this, &Management::query);
}

void Management::query()
{
    ui->_profileList->clear();
    // An empty address asks nobody.
    if (m_printerAddress.isEmpty())
        return;
    auto* handler = new HTTPHandler(this, m_factory);
    connect(handler, &HTTPHandler::sgDoneParsing, this, &Management::parse);
    connect(handler, &HTTPHandler::sgDoneParsing, handler, &QObject::deleteLater);
    if (!handler->get(kAttributeQuery, m_printerAddress))
        handler->deleteLater();
}

void Management::parse(const QStringList& names, bool)
{
    ui->_profileList->setRowCount(names.size());
    // Names stay plain text in their cells.
    for (int i = 0; i < names.size(); ++i)
        ui->_profileList->setItem(i, 0, new QTableWidgetItem(names[i]));
}

bool Management::installColorMode(const QString& linkPath, const QString& modeName, const QString& password)
{
    if (!VCDUtil::isValidModeName(modeName) || !isValidPrinterAddress(m_printerAddress)) {
        Logger::getLogger(QStringLiteral("FerrantLog.txt"))
            ->error(VELQUOR_LOCATION, QStringLiteral("No colour mode is installed without a valid name and printer."));
        return false;
    }
    const auto folder = Utilities::newRunSubfolder(QStringLiteral("velquor-mode-"));
    const QString job = folder->filePath(modeName + QStringLiteral(".ps"));
    if (!folder->isValid() || !VCDUtil::instance()->createColorModeJob(linkPath, job, password))
        return false;
    if (!WorkFlow::askQuestion(
            tr("Install the colour mode \"%1\" on the printer at %2?").arg(modeName, m_printerAddress)))
        return false;
    QFile file(job);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString host = m_printerAddress.section(QLatin1Char(':'), 0, 0);
    return m_sender->send(
        host.startsWith(QLatin1Char('[')) ? m_printerAddress.section(QLatin1Char(']'), 0, 0) + "]" : host,
        QString::fromLatin1(file.readAll()));
}
