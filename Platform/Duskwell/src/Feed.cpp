/*
 * Turns the bytes of a downloaded feed into its one highest release, or into a sentence saying why
 * the feed was refused. readNewestRelease is the way in and keeps exceptions from the caller,
 * while readFeed does the work in one forward pass over the XML. One bad release refuses the whole
 * feed, even when a good one came before it. The output release is filled in during the pass, so
 * it means something only when the result is true.
 */
#include "Feed.h"

#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

#include <exception>

#include "XmlSafety/XmlSafety.h"

namespace Duskwell {

namespace {

// Returns false whatever the text, so a refusal is a single return statement that cannot leave the
// reason unset.
bool fail(QString* failure, const QString& text)
{
    *failure = text;
    return false;
}

bool isHttpsAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool readFeed(const QByteArray& document, Release* newest, QString* failure);

} // namespace

bool readNewestRelease(const QByteArray& document, Release* newest, QString* failure)
{
    // A feed within the limits that still asks for more memory than there is is a feed not read.
    try {
        return readFeed(document, newest, failure);
    } catch (const std::exception& e) {
        return fail(failure, QStringLiteral("The feed could not be read: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

namespace {

bool readFeed(const QByteArray& document, Release* newest, QString* failure)
{
    if (document.trimmed().isEmpty())
        return fail(failure, QStringLiteral("The feed is empty."));
    // Checker::finish appends what the reply still holds without counting it, so the limit has to
    // be applied here too.
    if (document.size() > kLongestFeed)
        return fail(failure, QStringLiteral("The feed is longer than %1 bytes.").arg(kLongestFeed));
    const QString refused = xmlsafety::refusalOf(document);
    if (!refused.isEmpty())
        return fail(failure, refused);
    // Checked as text: QVersionNumber::fromString is declared pure, so the suffix index it writes
    // cannot be relied on.
    static const QRegularExpression versionNumber(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9})*$"));
    QXmlStreamReader reader(document);
    int releases = 0;
    bool inFeed = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Asked before the filter below, which would otherwise drop a declaration unseen, as it is
        // not a start element.
        if (xmlsafety::refuseDeclarations(reader))
            return fail(failure, reader.errorString());
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!inFeed) {
            if (reader.name() != QLatin1String("feed"))
                return fail(failure,
                    QStringLiteral("The feed's root element is \"%1\", not \"feed\".").arg(reader.name().toString()));
            inFeed = true;
            // The root is not skipped, so the next tokens are its children.
            continue;
        }
        if (reader.name() != QLatin1String("release")) {
            reader.skipCurrentElement();
            continue;
        }
        if (++releases > kMostReleases)
            return fail(failure, QStringLiteral("The feed lists more than %1 releases.").arg(kMostReleases));
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString versionText = attributes.value(QLatin1String("version")).toString();
        // Nine digits at most keep each part within an int: 999999999 fits, ten digits might not.
        if (versionText.size() > kLongestVersion || !versionNumber.match(versionText).hasMatch())
            return fail(failure,
                QStringLiteral("Release %1 has the version \"%2\", which is not a version number.")
                    .arg(releases)
                    .arg(versionText.left(kLongestVersion)));
        const QString notes = attributes.value(QLatin1String("notes")).toString();
        if (!notes.isEmpty() && (notes.size() > kLongestNotesAddress || !isHttpsAddress(notes)))
            return fail(
                failure, QStringLiteral("Release %1 has notes that are not an https address.").arg(versionText));
        const QString package = attributes.value(QLatin1String("package")).toString();
        const QString signature = attributes.value(QLatin1String("signature")).toString();
        // Checker::finish starts a download on the package address alone and later fetches the
        // signature, so one may not come without the other.
        if (package.isEmpty() != signature.isEmpty())
            return fail(failure,
                QStringLiteral("Release %1 has a package without a signature or a signature without a "
                               "package.")
                    .arg(versionText));
        for (const QString& address : { package, signature }) {
            if (!address.isEmpty() && (address.size() > kLongestNotesAddress || !isHttpsAddress(address)))
                return fail(failure,
                    QStringLiteral("Release %1 has a package or signature that is not an https address.")
                        .arg(versionText));
        }
        const QVersionNumber version = QVersionNumber::fromString(versionText);
        // The first release replaces whatever the caller passed in. Parts compare as numbers and
        // ties keep the earlier entry: of 1.9, 1.10 and 1.10, the second is kept.
        if (releases == 1 || version > newest->version)
            *newest = Release { version, versionText, notes, package, signature };
        reader.skipCurrentElement();
    }
    // A parse error also ends the loop, so a feed cut off after a good release is refused here.
    if (reader.hasError())
        return fail(failure,
            QStringLiteral("The feed is not well-formed XML (line %1: %2).")
                .arg(reader.lineNumber())
                .arg(reader.errorString()));
    if (releases == 0)
        return fail(failure, QStringLiteral("The feed lists no release."));
    return true;
}

} // namespace

} // namespace Duskwell
