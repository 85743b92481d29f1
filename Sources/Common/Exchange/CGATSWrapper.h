// The road from the pages to the CGATS files: the custom export options kept between runs in the
// user's INI store "CGATS_OPTIONS" (organisation: the edition's application name).
#ifndef VELQUOR_CGATSWRAPPER_H
#define VELQUOR_CGATSWRAPPER_H

#include <QObject>
#include <QString>

#include <functional>

class CGATSFile;
class CGATSOptionsInfo;
class TestChartInfo;

class CGATSWrapper : public QObject {
public:
    CGATSWrapper();
    ~CGATSWrapper() override;

    // The writer or reader of dialects 0 to 4, owned by the caller; null (logged) for any other.
    CGATSFile* createFile(const CGATSOptionsInfo& options);
    // The dialect the save dialog's filter names; true also when the custom options are cancelled.
    bool exportFile(const QString& path, TestChartInfo* chart, const QString& selectedFilter);
    // 0 read, 2 unreadable or no reader, else the reader's status.
    int loadFile(const QString& path, TestChartInfo* chart);
    // 3 the older product's dialect, 0 any other readable file, -1 unreadable.
    int detectVersion(const QString& path);

    // Lets tests stand in for the version factory; an empty function restores it.
    using FileFactory = std::function<CGATSFile*(CGATSOptionsInfo&)>;
    static void setFileFactoryForTests(FileFactory factory);
    // Asks the user for a custom export's options; false when cancelled. The options dialog's
    // library installs it (installCGATSExportOptionsDialog); without one a custom export fails.
    using ExportOptionsOpener = std::function<bool(TestChartInfo& chart, CGATSOptionsInfo& options)>;
    static void setExportOptionsOpener(ExportOptionsOpener opener);

    // The store's sixteen keys, in the order they are written.
    static const QStringList& optionKeys();
    static QString optionsStorePath();

    // Every stored key into options, its default where it is missing or unreadable; the illuminant
    // and observer are left as they are.
    static void loadOptions(CGATSOptionsInfo& options);
    // All sixteen keys. A store file this run cannot read back completely is left untouched.
    static void saveOptions(const CGATSOptionsInfo& options);

private:
    // The object of the last load or export.
    CGATSFile* file = nullptr;
};

#endif
