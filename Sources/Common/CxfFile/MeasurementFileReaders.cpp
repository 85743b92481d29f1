#include "MeasurementFileReaders.h"

#include <memory>

#include "Cxf3MeasurementFile.h"
#include "Exception.h"
#include "LinearizationResultsReader.h"

void installMeasurementFileReaders()
{
    linearizationResultsReader()
        = [](const QString& path, QList<ZVCT::Patch>& patches, QMap<QString, QString>& attributes) {
              try {
                  int version = 0;
                  std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path, version));
                  return file && file->load(patches, attributes);
              } catch (const Exception&) {
                  // The probe has told the user why.
                  return false;
              }
          };
}
