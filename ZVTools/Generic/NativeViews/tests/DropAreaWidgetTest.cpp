/*
 * Sends drag and drop events to the widget without a mouse and checks which signals arrive, what
 * they carry and whether engine handles leak. The fixture encodes three colours once and notes the
 * number of live handles; tests drop that array whole or damaged and compare the count again. A
 * recorder connected to both signals keeps its own copies of the colours, so they can be inspected
 * after the drop has freed its handles.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <functional>
#include <memory>

#include "DropAreaWidget.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLColorData.h"
#include "Kaleon/KLTesting.h"
#include "NativeViewsTestSupport.h"

namespace {

// Owns the copies in colorList and releases them when it goes out of scope. Tests keep it in an
// inner block or loop body, so the copies are gone before TearDown compares the handle count.
struct Dropped {
    int files = 0;
    int colors = 0;
    QStringList fileList;
    ZVColorVec_t colorList;
    ~Dropped()
    {
        for (ZVColorRef c : colorList)
            ZVColorRelease(c);
    }
};

// The lambdas hold seen by reference, so no drop may be sent to area once seen is gone.
void watch(DropAreaWidget& area, Dropped& seen)
{
    QObject::connect(&area, &DropAreaWidget::filesDropped, [&seen](QStringList& list) {
        ++seen.files;
        seen.fileList = list;
    });
    QObject::connect(&area, &DropAreaWidget::colorsDropped, [&seen](ZVColorVec_t& list) {
        ++seen.colors;
        // The handles stay the drop's: what the test keeps it copies, and emptying the list must
        // not keep the drop from releasing them.
        for (ZVColorRef c : list) {
            KLStatus st = -1;
            seen.colorList.push_back(ZVColorCopy(c, &st));
        }
        list.clear();
    });
}

bool enter(DropAreaWidget& area, QMimeData& data)
{
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that a true result shows that the handler accepted the event.
    event.setAccepted(false);
    QApplication::sendEvent(&area, &event);
    return event.isAccepted();
}

// As a real drag: entered first, then dropped.
bool drop(DropAreaWidget& area, QMimeData& data)
{
    // QApplication passes a drop on to the widget that accepted the enter before it. Without this
    // step the drop would not reach dropEvent, and the refusal tests would pass without decoding
    // anything.
    enter(area, data);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QApplication::sendEvent(&area, &event);
    return event.isAccepted();
}

// The caller owns the returned handle and has to release it.
ZVColorRef color(std::vector<double> coords, ZVColorSpace space)
{
    KLStatus st = -1;
    ZVColorRef c = ZVColorCreate(coords.data(), coords.size(), space, nullptr, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    return c;
}

std::vector<double> coordsOf(ZVColorRef c)
{
    KLStatus st = -1;
    std::vector<double> v(ZVColorGetNumberOfCoordinates(c, &st));
    ZVColorGetCoordinates(c, v.data(), &st);
    return v;
}

class DropAreaWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NativeViewsTest::ensureApplication();
        m_originals = { color({ 50, 10, -20 }, kZVColorSpaceLab), color({ 255, 128, 0 }, kZVColorSpaceRGB),
            color(std::vector<double>(36, 0.25), kZVColorSpaceSpectral) };
        // Counted after the originals exist and before encoding, so a handle leaked by encode
        // shows up too. TearDown compares before it releases the originals, as they are part of
        // this number.
        m_handles = KLTestLiveHandleCount();
        ASSERT_TRUE(ColorArrayData::encode(m_originals, m_array));
    }
    void TearDown() override
    {
        EXPECT_EQ(KLTestLiveHandleCount(), m_handles) << "dropped colours leaked";
        for (ZVColorRef c : m_originals)
            ZVColorRelease(c);
    }

    ZVColorVec_t m_originals;
    QByteArray m_array;
    long m_handles = 0;
};

TEST_F(DropAreaWidgetTest, FilesAndColoursArriveAndColoursWinOverFiles)
{
    // The space and the percent sign are characters that URLs encode; the path must come back from
    // the URL exactly as written.
    const QString odd = QStringLiteral("/tmp/a folder/100% b.cgats");
    {
        DropAreaWidget area;
        Dropped seen;
        watch(area, seen);
        QMimeData files;
        files.setUrls({ QUrl::fromLocalFile(odd), QUrl::fromLocalFile(QStringLiteral("/tmp/x.icc")) });
        EXPECT_TRUE(enter(area, files));
        EXPECT_TRUE(drop(area, files));
        EXPECT_EQ(seen.files, 1);
        EXPECT_EQ(seen.colors, 0);
        EXPECT_EQ(seen.fileList, QStringList({ odd, QStringLiteral("/tmp/x.icc") }));
    }
    {
        DropAreaWidget area;
        Dropped seen;
        watch(area, seen);
        QMimeData both;
        both.setData(ColorArrayData::mimeType(), m_array);
        both.setUrls({ QUrl::fromLocalFile(odd) });
        EXPECT_TRUE(enter(area, both));
        EXPECT_TRUE(drop(area, both));
        EXPECT_EQ(seen.files, 0);
        ASSERT_EQ(seen.colors, 1);
        ASSERT_EQ(seen.colorList.size(), 3u);
        // The three decoded handles are gone although the receiver emptied its list: the drop
        // releases from its own copy of the list. What remains above the base count is the three
        // copies in seen.
        EXPECT_EQ(KLTestLiveHandleCount(), m_handles + 3) << "only the test's copies outlive the drop";
        for (size_t i = 0; i < 3; ++i) {
            KLStatus st = -1;
            EXPECT_EQ(ZVColorGetColorSpace(seen.colorList[i], &st), ZVColorGetColorSpace(m_originals[i], &st));
            EXPECT_EQ(coordsOf(seen.colorList[i]), coordsOf(m_originals[i]));
            EXPECT_NE(seen.colorList[i], m_originals[i]);
        }
    }
    {
        DropAreaWidget area;
        Dropped seen;
        watch(area, seen);
        QByteArray empty;
        ASSERT_TRUE(ColorArrayData::encode({}, empty));
        // No colours encode to the count alone, four zero bytes. That is a valid array, so the
        // drop still sends the colour signal once, with an empty list.
        ASSERT_EQ(empty, QByteArray(4, '\0'));
        ZVColorVec_t none;
        QString error;
        ASSERT_TRUE(ColorArrayData::decode(empty, none, &error)) << error.toStdString();
        QMimeData data;
        data.setData(ColorArrayData::mimeType(), empty);
        EXPECT_TRUE(drop(area, data));
        EXPECT_EQ(seen.colors, 1);
        EXPECT_TRUE(seen.colorList.empty());
    }
    {
        DropAreaWidget area;
        Dropped seen;
        watch(area, seen);
        QMimeData text;
        text.setText(QStringLiteral("50 10 -20"));
        EXPECT_FALSE(enter(area, text));
        EXPECT_EQ(seen.files + seen.colors, 0);
    }
}

// Writes the array's own fields, the count and the item lengths, highest byte first: 1000000 is
// 0x000F4240 and becomes 00 0F 42 40.
void putU32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

// Writes fields inside a colour's own data, lowest byte first, unlike the array around it: 9
// becomes 09 00 00 00.
void putLittleU32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

TEST_F(DropAreaWidgetTest, BadArraysAreRefusedWithNoSignalAndNoHandleLeft)
{
    // Items: the Lab colour at 8 (88 bytes), the RGB colour at 100, the spectrum at 192.
    const int third = 4 + 2 * (4 + 88) + 4;
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> change;
    };
    // Each change breaks one thing in a good array. Truncating to 98 bytes leaves two of the four
    // length bytes at 96, so the first colour is already made and must be released. third is 4 +
    // 184 + 4 = 192, where the spectrum's data begins, and third - 4 is its length field; failures
    // there leave two made colours to release.
    const Case cases[] = {
        { "truncated last item", [](QByteArray& b) { b.chop(1); } },
        { "truncated length field", [](QByteArray& b) { b.truncate(4 + 92 + 2); } },
        { "bytes after the last item", [](QByteArray& b) { b.append('\0'); } },
        { "wrong magic in the third", [third](QByteArray& b) { b[third] = 'Q'; } },
        { "wrong version in the third", [third](QByteArray& b) { putLittleU32(b, third + 4, 9); } },
        { "coordinates beyond the limit",
            [third](QByteArray& b) { putLittleU32(b, third + 16, kZVColorDataMaxCoordinates + 1); } },
        { "more items than the bytes hold", [](QByteArray& b) { putU32(b, 0, 1000000); } },
        { "count of all ones", [](QByteArray& b) { putU32(b, 0, 0xFFFFFFFFu); } },
        { "null item", [third](QByteArray& b) { putU32(b, third - 4, 0xFFFFFFFFu); } },
        { "no count", [](QByteArray& b) { b.truncate(3); } },
    };
    for (const Case& c : cases) {
        // Every case starts from the good array; changing this copy leaves m_array as it was.
        QByteArray bytes = m_array;
        c.change(bytes);
        DropAreaWidget area;
        Dropped seen;
        watch(area, seen);
        QMimeData data;
        data.setData(ColorArrayData::mimeType(), bytes);
        // The enter is accepted, since the format is offered; the refusal comes from decoding.
        EXPECT_FALSE(drop(area, data)) << c.what;
        EXPECT_EQ(seen.files + seen.colors, 0) << c.what;
        EXPECT_EQ(KLTestLiveHandleCount(), m_handles) << c.what;
    }
}

} // namespace
