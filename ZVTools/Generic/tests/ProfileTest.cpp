/*
 * Checks how a display profile loads, reports its colour space and caches its metadata, and what
 * it logs when it is asked for metadata without an open profile. The fixture attaches a
 * LineCatcher to a logger stream before each test and detaches it afterwards, so a test can read
 * the lines logged in between. Engine failures are armed by function name, which lets one metadata
 * read fail and the next succeed.
 */
#include "Profile.h"
#include "ColorToolsLogger.h"
#include "EngineWrapperTestSupport.h"
#include "ILogMessageObserver.h"
#include "LogStream.h"
#include "MultiLogger.h"

#include <mutex>
#include <vector>

namespace {

class LineCatcher : public ILogMessageObserver {
public:
    void update(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lines.push_back(text);
    }
    void updateStatus(int) override { }
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The copy is made while the lock is held, so the caller can read it while further lines
        // arrive.
        return m_lines;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

class ProfileTest : public EngineWrapperTest {
protected:
    void SetUp() override
    {
        EngineWrapperTest::SetUp();
        ZVCT::ColorToolsLogger::getInstance();
        m_stream = ZVCT::ColorToolsLogger::getStream(0);
        ASSERT_NE(m_stream, nullptr);
        m_stream->attach(&m_catcher);
    }
    void TearDown() override
    {
        // The catcher ends with the fixture, while the stream belongs to the logger, so its
        // pointer has to be taken out first.
        m_stream->detach(&m_catcher);
        EngineWrapperTest::TearDown();
    }

    LogStream* m_stream = nullptr;
    LineCatcher m_catcher;
};

TEST_F(ProfileTest, CreatorOfADisplayProfile)
{
    const QString ours = save(cmsCreate_sRGBProfile(), "ours.icc");
    writeMetadata(ours, { { "CreatorApp", "velQUOR" }, { "Kind", "display" } });
    DisplayProfile profile;
    ASSERT_TRUE(profile.load(ours));
    EXPECT_NE(profile.profileHandle(), nullptr);
    EXPECT_EQ(profile.path(), ours);
    // The value matches in any letter case, "velQUOR" against "Velquor", but only as a whole:
    // "Velquor2" fails, and so does the shortened key "Creator".
    EXPECT_TRUE(profile.getMetadataValue("CreatorApp", "Velquor"));
    EXPECT_FALSE(profile.getMetadataValue("CreatorApp", "Velquor2"));
    EXPECT_FALSE(profile.getMetadataValue("Creator", "Velquor"));
    EXPECT_EQ(profile.metadata().value("Kind"), QStringLiteral("display"));
    int space = -1;
    EXPECT_TRUE(profile.colorSpace(space));
    EXPECT_EQ(space, kZVColorSpaceRGB);
    profile.release();
    EXPECT_EQ(profile.profileHandle(), nullptr);
    EXPECT_FALSE(profile.colorSpace(space));
    EXPECT_TRUE(profile.getMetadataValue("CreatorApp", "Velquor")) << "the cache outlives the handle";
}

TEST_F(ProfileTest, MetadataThatCouldNotBeReadIsAskedForAgain)
{
    const QString plain = save(cmsCreate_sRGBProfile(), "plain.icc");
    DisplayProfile withoutMetadata;
    ASSERT_TRUE(withoutMetadata.load(plain));
    EXPECT_FALSE(withoutMetadata.getMetadataValue("CreatorApp", "Velquor"));
    EXPECT_FALSE(withoutMetadata.getMetadataValue("CreatorApp", "Velquor"));

    const QString ours = save(cmsCreate_sRGBProfile(), "ours.icc");
    writeMetadata(ours, { { "CreatorApp", "Velquor" } });
    DisplayProfile profile;
    ASSERT_TRUE(profile.load(ours));
    // Only the first read fails. That failure must not be cached as "no metadata", or the second
    // lookup would also give false.
    KLTestFailNextCall("ZVProfileGetMetaDataMap", KL_ERROR_READ_TAG);
    EXPECT_FALSE(profile.getMetadataValue("CreatorApp", "Velquor"));
    EXPECT_TRUE(profile.getMetadataValue("CreatorApp", "Velquor"));
    EXPECT_TRUE(m_catcher.lines().empty());
}

TEST_F(ProfileTest, AProfileThatDidNotOpenSaysSo)
{
    DisplayProfile profile;
    EXPECT_FALSE(profile.load(path("missing.icc")));
    EXPECT_FALSE(profile.getMetadataValue("CreatorApp", "Velquor"));
    const auto lines = m_catcher.lines();
    // The failed load and the lookup after it produce one line between them, and that line names
    // the file.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Profile reference is NULL. Profile needs to be open'd first. Profilename: "
                  + path("missing.icc").toStdString()),
        std::string::npos)
        << lines[0];

    // A later successful load replaces nothing of the cache it never filled.
    ASSERT_TRUE(profile.load(generatedProfile("CMYK-Profile.icc")));
    int space = -1;
    EXPECT_TRUE(profile.colorSpace(space));
    EXPECT_EQ(space, kZVColorSpaceCMYK);
    profile.addMetadata({ { "CreatorApp", "Velquor" } });
    EXPECT_EQ(profile.metadata().size(), 1);
    DisplayProfile neverLoaded;
}

} // namespace
