#include "DirectorySettingManager.h"

#include "infra/FileTools.h"
#include "infra/Log.h"
#include "infra/ValueTreeTools.h"
#include "storage/AppFolders.h"

// The failed-check texts name these without their namespace.
using infra::ValueTreeConvertible;
using infra::ValueTreeTools;

JUCE_IMPLEMENT_SINGLETON (DirectorySettingManager)

const juce::File& DirectorySettingManager::dirSettingFile()
{
    static const juce::File file = AppFolders::settingsFolder().getChildFile ("DirectorySetting.bin");
    return file;
}

DirectorySettingManager::DirectorySettingManager()
{
    if (dirSettingFile().existsAsFile())
    {
        const auto tree = ValueTreeTools::fileToValueTree (dirSettingFile());
        if (! QVT_ASSERT (tree.isValid()))
        {
            current.reset (true);
        }
        else
        {
            infra::ReadOptions options { true, false, true, -1, -1 };
            const auto res = current.fromValueTree (tree, options);
            if (! QVT_ASSERT (res == ValueTreeConvertible::kOK))
                current.reset (true);
        }
    }

    // createParents rather than createAnyhow: the latter takes a last path element with a dot
    // ("My.Sets") for a file name and would create an empty file where the folder belongs.
    const auto folder = current.getDataDirectoryFolder();
    if (folder != juce::File() && infra::FileTools::createParents (folder))
        tellListeners();
}

DirectorySettingManager::~DirectorySettingManager()
{
    saveSetting();
    clearSingletonInstance();
}

void DirectorySettingManager::tellListeners()
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->directorySettingChanged (current);
    previous.copyFrom (current);
}

bool DirectorySettingManager::saveSetting()
{
    const auto tree = current.toValueTree();
    if (! QVT_ASSERT (tree.isValid()))
        return false;
    return QVT_ASSERT (ValueTreeTools::valueTreeToFile (tree, dirSettingFile(), false));
}
