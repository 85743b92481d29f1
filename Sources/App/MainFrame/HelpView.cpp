/*
 * Shows the page of a help topic with the names of the running edition put in. showTopic asks the
 * edition whether the topic is allowed, looks for the file through pageFile, and then lets the
 * text browser load it.
 */
#include "HelpView.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "Customization.h"

HelpView::HelpView(QWidget* parent)
    : QWidget(parent)
{
    // Creates _textEdit, so it has to come before the search paths are set.
    setupUi(this);
    setObjectName(QStringLiteral("_helpView"));
    QStringList paths;
    Customization::getInstance()->getHelpSearchPaths(paths);
    _textEdit->setSearchPaths(paths);
}

QString HelpView::pageFile(const QString& topic) const
{
    const QString name = topic + QStringLiteral(".htm");
    for (const QString& folder : _textEdit->searchPaths()) {
        // isFile also turns down a folder that happens to bear the page's name.
        const QFileInfo page(QDir(folder).filePath(name));
        if (page.isFile())
            return page.absoluteFilePath();
    }
    return QString();
}

void HelpView::showTopic(const QString& topic)
{
    Customization* edition = Customization::getInstance();
    if (topic.isEmpty() || !edition->isHelpTopicAvailable(topic))
        return;
    // For a missing page the browser only warns and leaves an empty document; look first.
    if (pageFile(topic).isEmpty()) {
        _textEdit->setHtml(tr("Topic '%1' not found.").arg(topic.toHtmlEscaped()));
        return;
    }
    _textEdit->setSource(QUrl(topic + QStringLiteral(".htm")));
    // The loaded page is read back, changed and set again, so the file on disk stays untouched.
    QString html = _textEdit->toHtml();
    html.replace(QStringLiteral("Velquor"), edition->applicationName(), Qt::CaseInsensitive);
    // An empty name makes the replacements below remove the placeholder.
    const QString monitor = edition->isHardwareCalibrationDefault() ? edition->organizationName() : QString();
    // The page's text holds "<monitor>" as written; in the document it comes back escaped.
    html.replace(QStringLiteral("&lt;monitor&gt;"), monitor);
    html.replace(QStringLiteral("<monitor>"), monitor);
    _textEdit->setHtml(html);
}
