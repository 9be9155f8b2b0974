#include "AppLifecycle.h"

#include "devicelink/engine/HidDeviceManager.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "infra/ThreadChecks.h"
#include "pages/AppProgressWindow.h"
#include "pattern/engine/MidiEventSinks.h"
#include "pattern/midi/MidiDeviceManager.h"
#include "pattern/midi/PatternDataManager.h"
#include "storage/DirectorySettingManager.h"

namespace app
{
void startServices()
{
    QVT_ASSERT_MESSAGE_THREAD
    // Before the request layer's thread, which runs the conversions, starts.
    pattern::setOutputSink (pattern::MidiDeviceManager::getInstance());
    auto* engine = HidDeviceManager::getInstance();
    auto* requests = HidSequenceManager::getInstance();
    requests->setPatternConverter (pattern::PatternDataManager::getInstance());
    engine->setListener (requests);

    auto* settings = DirectorySettingManager::getInstance();
    settings->tellListeners();
}

void stopDeviceLink()
{
    QVT_ASSERT_MESSAGE_THREAD
    // A transfer's progress window watches the request layer's flags from its own thread.
    AppProgressWindow::closeAll();
    auto* engine = HidDeviceManager::getInstance();
    engine->stop();
    HidDeviceManager::deleteInstance();
    HidSequenceManager::deleteInstance();
}
} // namespace app
