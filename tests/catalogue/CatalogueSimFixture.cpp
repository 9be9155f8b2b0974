/*
 * Connects the request layer to the simulated device and gives each test its own data directory
 * under the test folder. SetUp and TearDown wrap the base fixture's lifetime. connectRequestLayer
 * registers the recorder and waits for the first connection event. run and importProject then
 * drive one request at a time, reading results from the shared event log by index.
 */
#include "CatalogueSimFixture.h"

#include "DemoContent.h"
#include "pattern/midi/PatternDataManager.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ProjectDataManager.h"
#include "storage/StorageSingletons.h"

namespace quillby::test
{
void CatalogueSimFixture::SetUp()
{
    // dataDirectory is built from folder, so the base SetUp runs first.
    SimFixture::SetUp();
    dataDirectory = folder / "data";
    DirectorySettingManager::getInstance()->setDataDirectory (dataDirectory.getFullPathName());
}

void CatalogueSimFixture::TearDown()
{
    // The engine is shut down before the request layer it reports to is deleted and the manager
    // pointer cleared; only then are the storage singletons removed.
    shutDownEngine();
    HidSequenceManager::deleteInstance();
    manager = nullptr;
    StorageSingletons::deleteAll();
    SimFixture::TearDown();
}

void CatalogueSimFixture::seedProject (int number, const std::string& name, int patterns, int seed)
{
    // A throwaway store with a silent log writes straight into the device's state folder; the
    // ASSERTs return only from this helper.
    sim::SimLog quiet ([] (const std::string&) {});
    sim::DeviceStore store (stateFolder, quiet);
    ASSERT_TRUE (store.open());
    ASSERT_TRUE (store.putProject (number, sim::makeDemoProject (name, patterns, seed)));
}

void CatalogueSimFixture::connectRequestLayer()
{
    engine = HidDeviceManager::getInstance();
    manager = HidSequenceManager::getInstance();
    manager->setPatternConverter (pattern::PatternDataManager::getInstance());
    manager->addListener (&recorder);
    engine->setListener (manager);
    // Waits for exactly one connectionChanged, so a second connection event would make this wait
    // time out.
    ASSERT_TRUE (pumpUntil ([this] { return manager->isConnected() && log.count ("connectionChanged") == 1; }));
}

juce::String CatalogueSimFixture::run (const std::function<void()>& request, const juce::String& prefix, int timeoutMs)
{
    // Only events logged after this index count as the answer, so results of earlier requests are
    // ignored.
    const int before = log.size();
    request();
    const bool arrived = pumpUntil ([&] {
        const auto a = log.all();
        for (int i = before; i < a.size(); ++i)
            if (a[i].startsWith (prefix))
                return true;
        return false;
    }, timeoutMs);
    // Let the request end before the next one is reserved behind it.
    pumpUntil ([this] { return manager->getRequestor().getCurrentDataType() == 0xFF; }, 5000);
    // An empty prefix matches the first event that arrives after the request.
    return arrived ? log.since (before) : "no answer: " + log.since (before);
}

juce::String CatalogueSimFixture::importProject (int number, const juce::String& name)
{
    return run ([&] {
        ProjectDataManager::getInstance()->setImportName (name);
        manager->requestImportProjectData (static_cast<std::uint8_t> (number));
    }, "importProject(");
}

juce::File CatalogueSimFixture::writeProjectFile (const juce::String& fileName, const std::string& name, int patterns, int seed)
{
    const auto project = sim::makeDemoProject (name, patterns, seed);
    // The header comes first, then each pattern block in order, matching the layout the device
    // expects.
    juce::MemoryBlock bytes (project.header.data(), project.header.size());
    for (const auto& p : project.patterns)
        bytes.append (p.data(), p.size());
    const auto file = folder / fileName;
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

juce::Array<juce::File> CatalogueSimFixture::dataFiles (const juce::String& pattern) const
{
    // Searches only the top level of the folder; the default "*" matches every file.
    return dataDirectory.findChildFiles (juce::File::findFiles, false, pattern);
}
} // namespace quillby::test
