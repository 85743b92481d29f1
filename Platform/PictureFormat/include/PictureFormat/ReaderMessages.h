// What Qt's picture plug-ins say while this thread reads a picture (libjpeg's warnings on damaged
// data, libtiff's through Qt's TIFF handler) is kept instead of reaching standard error: the read
// takes it into its reason, and what is left is handed on under kReaderMessageCategory, which the
// program writes into its log.
#ifndef VELQUOR_PICTUREFORMAT_READERMESSAGES_H
#define VELQUOR_PICTUREFORMAT_READERMESSAGES_H

#include <QStringList>

namespace pictureformat {

constexpr char kReaderMessageCategory[] = "velquor.picture";

class ReaderMessages {
public:
    ReaderMessages();
    ~ReaderMessages();
    ReaderMessages(const ReaderMessages&) = delete;
    ReaderMessages& operator=(const ReaderMessages&) = delete;

    // What was said so far, no longer handed on at the end.
    QStringList take();

private:
    QStringList m_kept;
    QStringList* m_outer;
};

} // namespace pictureformat

#endif
