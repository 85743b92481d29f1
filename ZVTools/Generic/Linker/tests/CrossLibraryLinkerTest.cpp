#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CrossLibraryLinker.h"
#include "LinkerClients.h"
#include "PathHandler.h"

// Registrations live for the whole process, so every test uses names of its own.

TEST(CrossLibraryLinkerTest, FirstObjectRegisteredUnderANameIsTheOneEveryoneGets)
{
    int a = 0;
    int b = 0;
    EXPECT_EQ(CrossLibraryLinker::registerObject("Shared", &a), &a);
    EXPECT_EQ(CrossLibraryLinker::registerObject("Shared", &b), &a);

    // A null object leaves the entry empty, so a later object still takes it.
    EXPECT_EQ(CrossLibraryLinker::registerObject("Late", nullptr), nullptr);
    EXPECT_EQ(CrossLibraryLinker::registerObject("Late", &b), &b);
}

TEST(CrossLibraryLinkerTest, LibrariesBuiltApartShareOneRegistry)
{
    // The first library's object wins in the second library and in the program itself.
    void* first = FirstClient::shareOwnObject("Counter");
    EXPECT_EQ(first, FirstClient::ownObject());
    EXPECT_EQ(SecondClient::shareOwnObject("Counter"), first);
    int own = 0;
    EXPECT_EQ(CrossLibraryLinker::registerObject("Counter", &own), first);

    // And the other way round.
    int programObject = 0;
    EXPECT_EQ(CrossLibraryLinker::registerObject("ProgramObject", &programObject), &programObject);
    EXPECT_EQ(FirstClient::shareOwnObject("ProgramObject"), &programObject);
    EXPECT_EQ(SecondClient::shareOwnObject("ProgramObject"), &programObject);
}

TEST(CrossLibraryLinkerTest, AnAdoptedRegistryServesItsObjects)
{
    int foreign = 0;
    int own = 0;
    CrossLibraryLinker::Registry other;
    other.insert("Foreign", &foreign);

    CrossLibraryLinker linker;
    EXPECT_NE(linker.registry(), &other);
    linker.setRegistry(&other);
    EXPECT_EQ(linker.registry(), &other);
    EXPECT_EQ(CrossLibraryLinker::registerObject("Foreign", &own), &foreign);
    EXPECT_EQ(SecondClient::shareOwnObject("Foreign"), &foreign);
    EXPECT_EQ(CrossLibraryLinker::registerObject("OnlyThere", &own), &own);
    EXPECT_EQ(other.value("OnlyThere"), &own);

    CrossLibraryLinker::useLocalRegistry();
    EXPECT_NE(linker.registry(), &other);
    EXPECT_EQ(CrossLibraryLinker::registerObject("Foreign", &own), &own);

    // No registry at all would leave every later registration without storage.
    linker.setRegistry(nullptr);
    ASSERT_NE(linker.registry(), nullptr);
    EXPECT_EQ(CrossLibraryLinker::registerObject("Foreign", &foreign), &own);
}

TEST(PathHandlerTest, KeysWithoutAPathGiveEmptyFoldersAndBareFileNames)
{
    EXPECT_EQ(PathHandler::path("NOTHING"), QString());
    EXPECT_EQ(PathHandler::filePath("NOTHING", "logo.png"), "logo.png");
    EXPECT_STREQ(PathHandler::registryName, "PathHandler");
}

TEST(PathHandlerTest, PathsSetInOneLibraryAreSeenInTheOtherAndInTheProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString images = folder.filePath("Images");
    ASSERT_TRUE(QDir().mkpath(images));

    FirstClient::setPath("IMAGES", images);
    EXPECT_EQ(SecondClient::path("IMAGES"), images);
    EXPECT_EQ(PathHandler::path("IMAGES"), images);
    EXPECT_EQ(SecondClient::filePath("IMAGES", "target.tif"), images + "/target.tif");

    // An existing entry is overwritten.
    PathHandler::setPath("IMAGES", folder.path());
    EXPECT_EQ(FirstClient::path("IMAGES"), folder.path());
}

TEST(PathHandlerTest, SymbolicLinksAreStoredAndJoinedAsTheirTargets)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString real = folder.filePath("real");
    ASSERT_TRUE(QDir().mkpath(real));
    const QString link = folder.filePath("link");
    ASSERT_TRUE(QFile::link(real, link));

    PathHandler::setPath("LINKED", link);
    EXPECT_EQ(PathHandler::path("LINKED"), real);

    // A file reached through the folder that is itself a link gives the link's target.
    QFile target(folder.filePath("picture.png"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    ASSERT_TRUE(QFile::link(target.fileName(), real + "/picture.png"));
    EXPECT_EQ(PathHandler::filePath("LINKED", "picture.png"), target.fileName());
    EXPECT_EQ(PathHandler::filePath("LINKED", "plain.png"), real + "/plain.png");

    // A path that does not exist, or a link that leads nowhere, is stored as given.
    const QString missing = folder.filePath("missing");
    PathHandler::setPath("MISSING", missing);
    EXPECT_EQ(PathHandler::path("MISSING"), missing);
    const QString dangling = folder.filePath("dangling");
    ASSERT_TRUE(QFile::link(folder.filePath("gone"), dangling));
    PathHandler::setPath("DANGLING", dangling);
    EXPECT_EQ(PathHandler::path("DANGLING"), dangling);
}
