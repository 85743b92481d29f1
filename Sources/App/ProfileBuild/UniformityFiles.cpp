// The uniformity measurement step's files: written as version 1.1, read back in either version.
#include "ColorToolsLogger.h"
#include "Cxf3UniformityFile.h"
#include "DisplayUniformityMeasurementView.h"

#include <QDateTime>

#include <memory>

void installUniformityFiles()
{
    UniformityFileHooks hooks;
    hooks.save = [](DisplayUniformityMeasurementModel* model) {
        std::unique_ptr<Cxf3UniformityFile1_1> file(Cxf3UniformityFile1_1::createForSave(3));
        return file && file->saveAssetFile(model);
    };
    hooks.load = [](const QString& path, DisplayUniformityMeasurementModel* model) {
        // The version decides the reader: files of this program hold every level of every cell,
        // older ones the white of each cell.
        int version = 0;
        std::unique_ptr<Cxf3UniformityFile1_1> current(Cxf3UniformityFile1_1::open(path, version));
        if (current)
            return current->loadAssetFile(path, model);
        Cxf3UniformityFile older(ZVCT::ColorToolsLogger::getStream(0));
        return older.loadAssetFile(path, model);
    };
    hooks.loadCurrent = [](const QString& path, DisplayUniformityMeasurementModel* model) {
        int version = 0;
        std::unique_ptr<Cxf3UniformityFile1_1> current(Cxf3UniformityFile1_1::open(path, version));
        return current && current->loadAssetFile(path, model);
    };
    hooks.namePrefix = [](const QString& displayName) {
        // The writer's own name with its date and time taken off.
        const QString name = Cxf3UniformityFile1_1::fileNameFor(displayName, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        return name.left(name.size() - QStringLiteral("20000101_000000.duxf").size());
    };
    DisplayUniformityMeasurementView::setFileHooks(hooks);
}
