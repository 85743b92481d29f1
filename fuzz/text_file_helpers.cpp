// Text files that may be gzip-compressed, and the first line of a plain text file split into words.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "GzipText.h"
#include "LineTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("reference.mrf"));

    QString text;
    readGzipText(path, text);

    LineTokenizer tokenizer;
    const int count = tokenizer.readFirstLine(path.toUtf8().constData());
    for (int i = 0; i < count; ++i)
        (void)tokenizer.token(i)[0];
    return 0;
}
