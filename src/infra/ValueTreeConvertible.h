#pragma once
// Base of persisted settings records. A record declares each persisted member once,
// in its constructor, as a small binding; conversion to and from a ValueTree,
// reset to defaults, copying and a readable dump all follow from that list.
//
// Threads: a record has no lock. Its owner decides which thread may call what and
// serialises the calls (the settings manager: the message thread reads, writes and
// resets; other threads only read members the owner guards itself). The bindings are
// single-threaded reference-counted objects and never leave their record.
#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

#include "ExistenceConfirmable.h"

namespace infra
{
struct ReadOptions
{
    bool tolerateCode4 = false;
    bool tolerateCode2 = false;
    bool recurse = true;
    int hookValue1 = -1;
    int hookValue2 = -1;
};

struct VarUtility
{
    /** Void leaves the target unchanged; a non-string is logged and leaves it unchanged. */
    static void fromVar (const juce::var& src, juce::String& target);
};

class ValueTreeConvertible : public ExistenceConfirmable
{
public:
    enum ResultCode : int
    {
        kOK = 0,
        kInvalid = 1,  ///< validate() answered false
        kCode2 = 2,    ///< a preCheck condition that options may tolerate
        kCode4 = 4,    ///< a preCheck condition that options may tolerate
        kAbort = 8
    };

    /** One persisted member. Concrete bindings are small classes local to the record's constructor. */
    class IFunction : public juce::SingleThreadedReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<IFunction>;
        ~IFunction() override = default;
        virtual void readMember (const juce::ValueTree& tree) = 0;
        virtual void writeMember (juce::ValueTree& tree) = 0;
        virtual void resetMember() = 0;
        virtual void copyMember (const ValueTreeConvertible& source) = 0;
        virtual void dumpMember (juce::OutputStream& stream) = 0;
    };

    explicit ValueTreeConvertible (const juce::Identifier& type);
    ~ValueTreeConvertible() override;

    juce::ValueTree toValueTree();
    int fromValueTree (const juce::ValueTree& tree, ReadOptions& options);
    void reset (bool recursive);
    void copyFrom (const ValueTreeConvertible& source);
    void dump (juce::OutputStream& stream);

    const juce::Identifier& getType() const noexcept { return type; }

protected:
    void addMember (IFunction* function);
    /** Takes ownership of a sub-record. */
    void addSub (ValueTreeConvertible* sub);

    virtual int preCheck (const juce::ValueTree&, ReadOptions&) { return kOK; }
    virtual bool suppressWrite() { return false; }
    virtual void afterRead (const juce::ValueTree&, ReadOptions&) {}
    virtual void afterWrite (juce::ValueTree&) {}
    virtual void afterReset() {}
    virtual void afterCopy (const ValueTreeConvertible&) {}
    virtual void reserved() {}
    virtual bool validate() { return true; }

private:
    juce::Identifier type;
    juce::ReferenceCountedArray<IFunction> members;
    std::vector<ValueTreeConvertible*> subs;

    JUCE_DECLARE_NON_COPYABLE (ValueTreeConvertible)
};
} // namespace infra
