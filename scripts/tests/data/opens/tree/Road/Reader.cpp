#include <QFile>
#include <cstdio>

bool readChosen(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::Text | QIODevice::ReadOnly))
        return false;
    std::FILE* raw = std::fopen("/tmp/chosen", "rb");
    return raw != nullptr;
}

bool readOwn(const QString& settings)
{
    QFile file(settings);
    return file.open(QIODevice::ReadOnly); // own file: the program's settings
}

bool writeIt(QFile& out)
{
    return out.open(QIODevice::WriteOnly);
}
