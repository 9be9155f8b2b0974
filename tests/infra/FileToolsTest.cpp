/*
 * Tests FileTools' folder creation, forced creation and forced move inside a temporary folder,
 * checking both what is left on disk and what the failing cases write to the log.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestSupport.h"
#include "infra/FileTools.h"

using infra::FileTools;
using quillby::test::LogCapture;
using quillby::test::TempFolder;

TEST (FileTools, CreateParentsBuildsEveryMissingLevel)
{
    TempFolder tmp;
    const auto deep = tmp / "a/b/c";
    EXPECT_TRUE (FileTools::createParents (deep));
    EXPECT_TRUE (deep.isDirectory());
    // A second call on a folder that already exists still succeeds.
    EXPECT_TRUE (FileTools::createParents (deep)); // already there
}

TEST (FileTools, CreateParentsRefusesRootsAndEmptyPaths)
{
    LogCapture capture;
    EXPECT_FALSE (FileTools::createParents (juce::File ("/")));
    // The root is refused without a log line, since no log file appears, while an empty path logs
    // the failed condition.
    EXPECT_FALSE (capture.file().exists());

    EXPECT_FALSE (FileTools::createParents (juce::File()));
    EXPECT_TRUE (capture.logged ("infra::FileTools::createParents - dir.getFullPathName().isNotEmpty()")) << capture.fileText();
}

TEST (FileTools, CreateAnyhowLeavesAnEmptyFileOrAFolder)
{
    TempFolder tmp;
    const auto file = tmp / "x/data.bin";
    ASSERT_TRUE (FileTools::createParents (file.getParentDirectory()));
    ASSERT_TRUE (file.replaceWithText ("old content"));

    // On an existing file it cuts the content to zero bytes; for new/Temp, with the same false
    // argument, it leaves a folder instead.
    EXPECT_TRUE (FileTools::createAnyhow (file, false));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);

    const auto folder = tmp / "new/Temp";
    EXPECT_TRUE (FileTools::createAnyhow (folder, false));
    EXPECT_TRUE (folder.isDirectory());
}

TEST (FileTools, MoveAnyhowCreatesTheFolderAndReplacesTheTarget)
{
    TempFolder tmp;
    const auto src = tmp / "src.prj";
    ASSERT_TRUE (src.replaceWithText ("new"));
    const auto dst = tmp / "not/yet/dst.prj";
    EXPECT_TRUE (FileTools::moveAnyhow (dst, src));
    EXPECT_EQ (dst.loadFileAsString(), "new");
    EXPECT_FALSE (src.exists());

    const auto second = tmp / "second.prj";
    ASSERT_TRUE (second.replaceWithText ("newer"));
    // A second move onto an existing target replaces its content, and a missing source makes the
    // move fail.
    EXPECT_TRUE (FileTools::moveAnyhow (dst, second));
    EXPECT_EQ (dst.loadFileAsString(), "newer");

    EXPECT_FALSE (FileTools::moveAnyhow (dst, tmp / "missing.prj"));
}
