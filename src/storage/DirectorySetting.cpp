/*
 * Implements the persisted data-directory record. The constructor registers one member object
 * through which the ValueTreeConvertible base reads, writes, resets, copies and dumps the path,
 * and then resets the record to the default. Every path stored goes through withForwardSlashes,
 * and pathLock guards each read and write of the string.
 */
#include "DirectorySetting.h"

#include "infra/Log.h"
#include "infra/UserFolders.h"

namespace
{
const juce::Identifier& dataDirectoryProperty()
{
    static const juce::Identifier id ("dataDirectory");
    return id;
}

juce::String withForwardSlashes (const juce::String& path)
{
    // For example, "C:\Users\me\Sets" becomes "C:/Users/me/Sets".
    return path.replaceCharacter ('\\', '/');
}
} // namespace

const juce::Identifier& DirectorySetting::recordType()
{
    static const juce::Identifier id ("DirectorySetting");
    return id;
}

const juce::String& DirectorySetting::defaultDataDirectory()
{
    // Built once per process, so a later change to the profile folder is not picked up.
    static const juce::String path = withForwardSlashes (infra::userProfileFolder()
                                                             .getChildFile ("KAVRIN")
                                                             .getChildFile ("Quillby")
                                                             .getFullPathName());
    return path;
}

DirectorySetting::DirectorySetting() : infra::ValueTreeConvertible (recordType())
{
    // The one persisted member; the base class derives reading, writing, reset and copy from it.
    class Function : public IFunction
    {
    public:
        explicit Function (DirectorySetting& o) : owner (o) {}

        void readMember (const juce::ValueTree& tree) override
        {
            // Starts from the current path and stores the result through setDataDirectory, so
            // whatever fromVar leaves in value is kept with forward slashes.
            auto value = owner.getDataDirectory();
            infra::VarUtility::fromVar (tree.getProperty (dataDirectoryProperty()), value);
            owner.setDataDirectory (value);
        }

        void writeMember (juce::ValueTree& tree) override
        {
            tree.setProperty (dataDirectoryProperty(), owner.getDataDirectory(), nullptr);
        }

        void resetMember() override { owner.setDataDirectory (defaultDataDirectory()); }

        void copyMember (const ValueTreeConvertible& source) override
        {
            // The cast gives null when the source is not a DirectorySetting; copyFrom then returns
            // without changing the path.
            copyFrom (dynamic_cast<const DirectorySetting*> (&source));
        }

        void dumpMember (juce::OutputStream& stream) override
        {
            stream << "dataDirectory = " << owner.getDataDirectory() << juce::newLine;
        }

    private:
        void copyFrom (const DirectorySetting* p)
        {
            if (! QVT_ASSERT (p))
                return;
            owner.setDataDirectory (p->getDataDirectory());
        }

        DirectorySetting& owner;
    };

    addMember (new Function (*this));
    // Gives a new record the default path through resetMember.
    reset (true);
}

juce::String DirectorySetting::getDataDirectory() const
{
    const juce::ScopedLock sl (pathLock);
    return dataDirectory;
}

void DirectorySetting::setDataDirectory (const juce::String& path)
{
    // Build the new text outside the lock; only the swap is guarded.
    auto converted = withForwardSlashes (path);
    const juce::ScopedLock sl (pathLock);
    // The old text ends up in converted, which is destroyed after the lock is released, so freeing
    // it happens outside the lock.
    std::swap (dataDirectory, converted);
}

juce::File DirectorySetting::getDataDirectoryFolder() const
{
    const auto path = getDataDirectory();
    // A relative path would land wherever the process happens to run.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
