// The device lists through the whole stack: the list models, the trailer values and the
// rows that tell whether a list changed.
#include "CatalogueSimFixture.h"

#include "storage/ChordsetDataManager.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"
#include "storage/ProjectDataManager.h"

namespace quillby::test
{
using ListExchangeTest = CatalogueSimFixture;

// Runs the project and chordset list requests against the simulated device, then checks the list
// models and the values taken from each answer's trailer. Each answer is reported with a status
// and a flag: the flag is true when the answer changed the list and false when it repeats the last
// one taken. Clearing the models makes an identical answer count as changed again. Failed answers
// report their code with the flag false and leave the models holding the last good answer. All of
// this state lives in singletons that the tests read directly.
TEST_F (ListExchangeTest, ListsFillTheModelsAndTellWhetherTheyChanged)
{
    startDevice();
    connectRequestLayer();

    EXPECT_EQ (run ([&] { manager->requestGetProjectInfo(); }, "projectInfo("), "projectInfo(174,true)");
    // The same device content asked for twice: the second answer matches the one already taken, so
    // the flag is false.
    EXPECT_EQ (run ([&] { manager->requestGetProjectInfo(); }, "projectInfo("), "projectInfo(174,false)");
    EXPECT_EQ (run ([&] { manager->requestGetChordsetInfo(); }, "chordsetInfo("), "chordsetInfo(174,true)");
    EXPECT_EQ (run ([&] { manager->requestGetChordsetInfo(); }, "chordsetInfo("), "chordsetInfo(174,false)");

    auto* projects = DeviceProjectRows::getInstance();
    // The simulated device's content holds five projects and three chordsets; these counts are
    // also used by the later tests.
    ASSERT_EQ (projects->getNumRows(), 5);
    EXPECT_TRUE (projects->hasRowNamed ("HOUSE 124"));
    EXPECT_TRUE (projects->hasRowWithId (9));
    EXPECT_EQ (DeviceChordsetRows::getInstance()->getNumRows(), 3);

    const auto s = device->snapshot();
    auto* projectData = ProjectDataManager::getInstance();
    // The capacities and the current project come from the answer's trailer and must equal the
    // device's own values.
    EXPECT_EQ (projectData->getRemainingProjectCapacity(), s.remainingProjects);
    EXPECT_EQ (projectData->getRemainingPatternCapacity(), s.remainingPatterns);
    EXPECT_EQ (projectData->getCurrentProjectId(), s.settings.currentProject);
    EXPECT_EQ (ChordsetDataManager::getInstance()->getRemainingChordsetCapacity(), s.remainingChordsets);

    // A change on the device shows as a changed list.
    EXPECT_EQ (run ([&] { manager->requestDeleteProject (9); }, "deleteProject("), "deleteProject(174)");
    // After a deletion the list answer differs, so the flag turns true and the model loses a row.
    EXPECT_EQ (run ([&] { manager->requestGetProjectInfo(); }, "projectInfo("), "projectInfo(174,true)");
    EXPECT_EQ (projects->getNumRows(), 4);
}

TEST_F (ListExchangeTest, EmptiedListsAreRefilledByTheNextIdenticalAnswer)
{
    startDevice();
    connectRequestLayer();
    ASSERT_EQ (run ([&] { manager->requestGetProjectInfo(); }, "projectInfo("), "projectInfo(174,true)");
    ASSERT_EQ (run ([&] { manager->requestGetChordsetInfo(); }, "chordsetInfo("), "chordsetInfo(174,true)");

    // What a page does when it becomes current or the connection changes.
    DeviceProjectRows::getInstance()->clear();
    DeviceChordsetRows::getInstance()->clear();
    // A value of -1 marks the capacities as unknown, and the next answer must overwrite it.
    ProjectDataManager::getInstance()->setRemainingProjectCapacity (-1);
    ProjectDataManager::getInstance()->setRemainingPatternCapacity (-1);
    ChordsetDataManager::getInstance()->setRemainingChordsetCapacity (-1);

    // The device's content has not changed, so its answers are byte for byte the same.
    EXPECT_EQ (run ([&] { manager->requestGetProjectInfo(); }, "projectInfo("), "projectInfo(174,true)");
    EXPECT_EQ (run ([&] { manager->requestGetChordsetInfo(); }, "chordsetInfo("), "chordsetInfo(174,true)");
    EXPECT_EQ (DeviceProjectRows::getInstance()->getNumRows(), 5);
    EXPECT_EQ (DeviceChordsetRows::getInstance()->getNumRows(), 3);
    const auto s = device->snapshot();
    EXPECT_EQ (ProjectDataManager::getInstance()->getRemainingProjectCapacity(), s.remainingProjects);
    EXPECT_EQ (ProjectDataManager::getInstance()->getRemainingPatternCapacity(), s.remainingPatterns);
    EXPECT_EQ (ChordsetDataManager::getInstance()->getRemainingChordsetCapacity(), s.remainingChordsets);
}

TEST_F (ListExchangeTest, FaultyListAnswersGiveTheirCodesAndKeepTheLists)
{
    startDevice();
    connectRequestLayer();
    ASSERT_EQ (run ([&] { manager->requestGetProjectInfo(); }, "projectInfo("), "projectInfo(174,true)");

    struct Case
    {
        const char* what;
        std::function<void (sim::FaultInjector&)> fault;
        const char* expected;
    };
    const Case cases[] = {
        { "busy", [] (sim::FaultInjector& f) { f.setBusyRequests (1); }, "projectInfo(2005,false)" },
        { "refused", [] (sim::FaultInjector& f) { f.setRefusedRequests (1); }, "projectInfo(176,false)" },
        { "one byte short", [] (sim::FaultInjector& f) { f.setMalformedAnswer (0x00, sim::AnswerLength::oneShort); }, "projectInfo(175,false)" },
        { "one byte long", [] (sim::FaultInjector& f) { f.setMalformedAnswer (0x00, sim::AnswerLength::oneLong); }, "projectInfo(175,false)" },
    };
    for (const auto& c : cases)
    {
        c.fault (device->faults());
        // Every failure reports the flag as false, since no list was taken.
        EXPECT_EQ (run ([&] { manager->requestGetProjectInfo(); }, "projectInfo("), c.expected) << c.what;
        device->faults().setMalformedAnswer (0x00, sim::AnswerLength::exact);
        // The five rows from the first good answer survive every failure.
        EXPECT_EQ (DeviceProjectRows::getInstance()->getNumRows(), 5) << c.what;
    }
    // The lists still hold the last good answer.
    EXPECT_EQ (run ([&] { manager->requestGetProjectInfo(); }, "projectInfo("), "projectInfo(174,false)");
}
} // namespace quillby::test
