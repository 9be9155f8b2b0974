/*
 * Implements the record base. The members bindings drive read, write, reset, copy and dump. The
 * owned subs are then processed recursively, in order, with the virtual hooks called between these
 * steps. Any sub that fails its existence check is logged and erased from the list while it is
 * walked.
 */
#include "ValueTreeConvertible.h"

#include "Log.h"

namespace infra
{
void VarUtility::fromVar (const juce::var& src, juce::String& target)
{
    // Void leaves the target as it was; after a reset, that is its default.
    if (src.isVoid())
        return;
    if (! QVT_ASSERT (src.isString()))
        return;
    target = src.toString();
}

ValueTreeConvertible::ValueTreeConvertible (const juce::Identifier& t) : type (t) {}

ValueTreeConvertible::~ValueTreeConvertible()
{
    for (auto* sub : subs)
        delete sub;
}

void ValueTreeConvertible::addMember (IFunction* function)
{
    members.add (function);
}

void ValueTreeConvertible::addSub (ValueTreeConvertible* sub)
{
    subs.push_back (sub);
}

juce::ValueTree ValueTreeConvertible::toValueTree()
{
    // A suppressed record yields an invalid tree, which a parent skips when appending children.
    if (suppressWrite())
        return {};
    validate();

    juce::ValueTree tree (type);
    for (auto* m : members)
        m->writeMember (tree);
    afterWrite (tree);

    for (size_t i = 0; i < subs.size();)
    {
        auto* sub = subs[i];
        if (! QVT_ASSERT (QVT_EXISTS (sub)))
        {
            subs.erase (subs.begin() + static_cast<std::ptrdiff_t> (i));
            continue;
        }
        auto child = sub->toValueTree();
        if (tree.isValid() && child.isValid())
            tree.appendChild (child, nullptr);
        ++i;
    }
    return tree;
}

int ValueTreeConvertible::fromValueTree (const juce::ValueTree& tree, ReadOptions& options)
{
    int code = preCheck (tree, options);
    // Result codes are bit flags. kAbort always stops, while 2 and 4 stop unless tolerated.
    // Returning before the reset leaves the record unchanged.
    if (code == kAbort || (code == kCode2 && ! options.tolerateCode2) || (code == kCode4 && ! options.tolerateCode4))
        return code;

    // Resetting first gives members absent from the tree their defaults.
    reset (true);
    for (auto* m : members)
        m->readMember (tree);
    afterRead (tree, options);

    if (! validate())
        code |= kInvalid;

    if (! options.recurse)
        return code;

    for (size_t i = 0; i < subs.size();)
    {
        auto* sub = subs[i];
        if (! QVT_ASSERT (QVT_EXISTS (sub)))
        {
            subs.erase (subs.begin() + static_cast<std::ptrdiff_t> (i));
            continue;
        }
        const auto child = tree.getChildWithName (sub->getType());
        if (child.isValid())
        {
            // Child codes accumulate by OR, for example 1 | 2 gives 3.
            code |= sub->fromValueTree (child, options);
            if (code == kAbort)
                break;
        }
        else
        {
            // A missing child record is reset to its defaults.
            sub->reset (options.recurse);
        }
        ++i;
    }
    return code;
}

void ValueTreeConvertible::reset (bool recursive)
{
    for (auto* m : members)
        m->resetMember();
    afterReset();

    if (! recursive)
        return;

    for (size_t i = 0; i < subs.size();)
    {
        auto* sub = subs[i];
        if (! QVT_ASSERT (QVT_EXISTS (sub)))
        {
            subs.erase (subs.begin() + static_cast<std::ptrdiff_t> (i));
            continue;
        }
        sub->reset (true);
        ++i;
    }
}

void ValueTreeConvertible::copyFrom (const ValueTreeConvertible& source)
{
    for (auto* m : members)
        m->copyMember (source);
    afterCopy (source);

    for (size_t i = 0; i < subs.size();)
    {
        auto* dst_sub = subs[i];
        if (! QVT_ASSERT (QVT_EXISTS (dst_sub)))
        {
            subs.erase (subs.begin() + static_cast<std::ptrdiff_t> (i));
            continue;
        }
        // Subs are paired by index. If the source has fewer, the failure is logged and copying
        // stops.
        const ValueTreeConvertible* src_sub = i < source.subs.size() ? source.subs[i] : nullptr;
        if (! QVT_ASSERT (QVT_EXISTS (src_sub)))
            break;
        dst_sub->copyFrom (*src_sub);
        ++i;
    }
}

void ValueTreeConvertible::dump (juce::OutputStream& stream)
{
    for (auto* m : members)
        m->dumpMember (stream);
    for (auto* sub : subs)
        if (QVT_EXISTS (sub))
            sub->dump (stream);
}
} // namespace infra
