#include "MatrixXMLParser.h"

#include "FileSave/PlainFileQt.h"
#include <QFile>
#include <QXmlStreamReader>

#include <exception>

#include "Customization.h"
#include "Logger.h"
#include "PathUtilities.h"
#include "XmlSafety/XmlSafety.h"

namespace {

MatrixXMLParser* s_instance = nullptr;

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

MatrixXMLParser* MatrixXMLParser::instance()
{
    if (!s_instance)
        s_instance = new MatrixXMLParser;
    return s_instance;
}

void MatrixXMLParser::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

MatrixXMLParser::MatrixXMLParser()
    : QObject(nullptr)
    , m_path(PathUtilities::applicationSupportFolder() + QStringLiteral("displayTechTypes.xml"))
{
    load();
}

void MatrixXMLParser::load()
{
    QString ignored;
    parse(m_path, ignored);
}

bool MatrixXMLParser::parse(const QString& path, QString& errorText)
{
    try {
        return parseFile(path, errorText);
    } catch (const std::exception& e) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error parsing xml: %1").arg(QString::fromLocal8Bit(e.what())));
        errorText = tr("Error parsing xml: %1").arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool MatrixXMLParser::parseFile(const QString& path, QString& errorText)
{
    QByteArray content;
    const filesave::PlainRead read = filesave::readPlainFile(path, kMaxFileSize, content);
    if (read == filesave::PlainRead::NotPlain || read == filesave::PlainRead::Grew) {
        errorText = filesave::plainFileRefusal(read, path);
        displayLog()->error(VELQUOR_LOCATION, errorText);
        return false;
    }
    if (read != filesave::PlainRead::Read && read != filesave::PlainRead::TooLarge) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to parse xml file %1").arg(path));
        errorText = tr("Failed to parse xml file %1").arg(path);
        return false;
    }
    // The stream reader resolves no external entities; declared ones are refused before any use,
    // an internal subset (and a start tag of too many attributes) from the bytes, before the
    // reader pays for it.
    if (read == filesave::PlainRead::TooLarge) {
        const QString reason = QStringLiteral("the file is larger than %1 MB, more than any technology list holds.")
                                   .arg(kMaxFileSize / (1024 * 1024));
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error parsing xml: %1").arg(reason));
        errorText = tr("Error parsing xml: %1").arg(reason);
        return false;
    }
    const QString refused = xmlsafety::refusalOf(content);
    if (!refused.isEmpty()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error parsing xml: %1").arg(refused));
        errorText = tr("Error parsing xml: %1").arg(refused);
        return false;
    }
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (xmlsafety::refuseDeclarations(reader))
            break;
        if (reader.tokenType() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Display"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (!attributes.hasAttribute(QLatin1String("Key")) || !attributes.hasAttribute(QLatin1String("Type")))
            continue;
        const QString key = attributes.value(QLatin1String("Key")).toString();
        const QString type = attributes.hasAttribute(QLatin1String("InternalKey"))
            ? attributes.value(QLatin1String("InternalKey")).toString()
            : QStringLiteral("Generic Type %1").arg(attributes.value(QLatin1String("Type")).toString());
        displayLog()->info(key + QLatin1Char(' ') + type);
        m_technologyTypes.insert(key, type);
    }
    if (reader.hasError()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error parsing xml: %1").arg(reader.errorString()));
        errorText = tr("Error parsing xml: %1").arg(reader.errorString());
        return false;
    }
    return true;
}

QString MatrixXMLParser::technologyType(const QString& hardwareId) const
{
    for (auto it = m_technologyTypes.constBegin(); it != m_technologyTypes.constEnd(); ++it) {
        if (it.key().compare(hardwareId, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QStringLiteral("Generic Type 9");
}
