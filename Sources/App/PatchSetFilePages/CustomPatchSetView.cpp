#include "CustomPatchSetView.h"

#include <QApplication>
#include <QFile>

#include <memory>

#include "CustomPatchSetModel.h"
#include "Customization.h"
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
    auto cursor = std::make_unique<OverrideCursor>(Qt::WaitCursor);
    auto refuse = [&cursor](const QString& text) {
        cursor.reset();
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(), text);
        return false;
    };
    QString path = filePath;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    QString refusal;
    if (!filesave::plainFileOpens(path, &refusal))
        return refuse(refusal.isEmpty() ? tr("Unable to open %1 file").arg(path) : refusal);
    if (!path.endsWith(QLatin1String(".mxf"), Qt::CaseInsensitive)
        || !m_customModel->loadPatchesFromMeasurementFile(path))
        return refuse(tr("Invalid measurement file"));
    return true;
}
