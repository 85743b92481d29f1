/*
 * Checks that reading through an open QFile sticks to the file that was opened, while reading by
 * path takes whatever the path names now. The two contents differ, so each result shows which file
 * it came from.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <cstdio>
#include <string>

#include "FileSave/PlainFileQt.h"
#include "TestFolder.h"

namespace {

void writePlain(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(PlainFileQt, AnOpenFileIsReadWholeFromItsStartWhateverThePathNamesByThen)
{
    const VelquorTest::TestFolder folder("plain-file-qt");
    ASSERT_TRUE(folder.isValid());
    const QString path = QString::fromStdString(folder.filePath("chosen.cxf"));
    const QString other = QString::fromStdString(folder.filePath("other.cxf"));
    writePlain(path, "the file that was opened");
    writePlain(other, "another file, renamed over the path");

    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    ASSERT_TRUE(filesave::openPlainFile(file, path, QIODevice::ReadOnly, status));
    // A reader that looked at its head first, and a path that names another file since.
    EXPECT_EQ(file.read(8), QByteArray("the file"));
    // The rename takes the name from the first file, but the open descriptor keeps that file
    // alive.
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);

    QByteArray bytes;
    // Eight bytes were read already, so the whole text comes back only if reading starts again
    // from the beginning.
    EXPECT_EQ(filesave::readPlainFile(file, 64, bytes), filesave::PlainRead::Read);
    EXPECT_EQ(bytes, QByteArray("the file that was opened"));
    // The text has 24 bytes, one more than this bound. The buffer still held them from the read
    // before and must come back empty.
    EXPECT_EQ(filesave::readPlainFile(file, 23, bytes), filesave::PlainRead::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(filesave::readPlainFile(path, 64, bytes), filesave::PlainRead::Read);
    EXPECT_EQ(bytes, QByteArray("another file, renamed over the path"));
}

} // namespace
