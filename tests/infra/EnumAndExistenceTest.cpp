/*
 * Checks that EnumUtility turns an enum's declaration text into an identifier list it can name
 * values from. It also checks that QVT_EXISTS accepts live objects, including one reached through
 * a virtual base, and rejects null and misaligned pointers.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "infra/EnumUtility.h"
#include "infra/ExistenceConfirmable.h"


namespace
{
enum eSendStatus { kDoNothing, kPreStartDataSending, kStartDataSending, kDataSending };
enum eEmpty { kNothing };

struct Live : infra::ExistenceConfirmable
{
    int payload = 7;
};

struct ViaVirtualBase : virtual infra::ExistenceConfirmable
{
    double padding = 0;
};
} // namespace

TEST (EnumUtility, BuildsIdentifiersInDeclarationOrder)
{
    // The text lists the enumerators in declaration order; toString of the last value is expected
    // to give the fourth name.
    const auto& ids = infra::EnumUtility<eSendStatus>::createIdentifierList (
        "kDoNothing, kPreStartDataSending, kStartDataSending, kDataSending");
    ASSERT_EQ (ids.size(), 4);
    EXPECT_EQ (infra::EnumUtility<eSendStatus>::toString (kDoNothing), "kDoNothing");
    EXPECT_EQ (infra::EnumUtility<eSendStatus>::toString (kDataSending), "kDataSending");
}

TEST (EnumUtility, LineBreaksAndTabsSeparateNamesLikeSpaces)
{
    const auto& ids = infra::EnumUtility<eSendStatus>::createIdentifierList (
        "kDoNothing,\r\n\tkPreStartDataSending,   kStartDataSending,\nkDataSending");
    ASSERT_EQ (ids.size(), 4);
    EXPECT_EQ (ids[1].toString(), "kPreStartDataSending");
    EXPECT_EQ (ids[3].toString(), "kDataSending");
}

TEST (EnumUtility, EmptyDeclarationLogsAndYieldsNothing)
{
    quillby::test::LogCapture capture;
    // An empty declaration fails the list's size check, and the log line names the failed
    // condition and the enum type in the function name.
    const auto& ids = infra::EnumUtility<eEmpty>::createIdentifierList ("");
    EXPECT_TRUE (ids.isEmpty());
    EXPECT_TRUE (capture.fileText().contains ("::createIdentifierList - 0<sa.size()")) << capture.fileText();
    EXPECT_TRUE (capture.fileText().contains ("infra::EnumUtility<enum ")) << capture.fileText();
}

TEST (ExistenceConfirmable, RecognisesLiveObjectsOnly)
{
    Live live;
    EXPECT_TRUE (QVT_EXISTS (&live));
    EXPECT_FALSE (QVT_EXISTS (static_cast<Live*> (nullptr)));

    ViaVirtualBase viaVirtual;
    EXPECT_TRUE (QVT_EXISTS (&viaVirtual));

    // Not a multiple of four.
    alignas (8) unsigned char raw[sizeof (Live) + 8] = {};
    // One byte past an 8-aligned buffer, so the address is not a multiple of four.
    auto* misaligned = reinterpret_cast<const Live*> (raw + 1);
    EXPECT_FALSE (QVT_EXISTS (misaligned));
}
