/*
 * Takes a measurement file from path to model and tells the user when it is refused. The path
 * overload opens the file once and hands it, open or closed, to the other overload, which checks
 * the name, reads the bytes and passes them to the model.
 */
#include "CustomPatchSetView.h"

#include <QApplication>
#include <QFile>

#include <memory>

#include "CustomPatchSetModel.h"
#include "Customization.h"
#include "CxfIO.h"
#include "FileSave/PlainFileQt.h"
#include "OverrideCursor.h"
#include "PromptService.h"

CustomPatchSetView::CustomPatchSetView(CustomPatchSetModel* model, QWidget* parent)
    : GenericPatchSetView(model, parent)
    , m_customModel(model)
{
}

bool CustomPatchSetView::loadMeasurementFile(const QString& filePath)
{
    QString path = filePath;
    // A path such as "home/a.mxf" becomes "/home/a.mxf".
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // One open: the model reads the bytes of the file looked at.
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const bool opens = filesave::openPlainFile(file, path, QIODevice::ReadOnly, status);
    return loadMeasurementFile(file, path, opens ? QString() : filesave::plainFileRefusal(status, path));
}

bool CustomPatchSetView::loadMeasurementFile(QFile& file, const QString& path, const QString& refusal)
{
    auto cursor = std::make_unique<OverrideCursor>(Qt::WaitCursor);
    // The wait cursor must go before the modal warning opens, or it would stay over the prompt
    // until the user answers.
    auto refuse = [&cursor](const QString& text) {
        cursor.reset();
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(), text);
        return false;
    };
    if (!file.isOpen())
        return refuse(refusal.isEmpty() ? tr("Unable to open %1 file").arg(path) : refusal);
    QByteArray bytes;
    // Cheapest check first: a wrong extension stops before the read, and a failed read before the
    // model is touched.
    if (!path.endsWith(QLatin1String(".mxf"), Qt::CaseInsensitive) || !CxfIO::readBoundedFile(file, path, bytes)
        || !m_customModel->loadPatchesFromMeasurement(path, bytes)) {
        // A refusal noted for this file while reading is more exact than the general sentence, so
        // it is preferred.
        const QString noted = filesave::refusalNoted(file);
        return refuse(noted.isEmpty() ? tr("Invalid measurement file") : noted);
    }
    return true;
}
