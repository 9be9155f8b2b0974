/*
 * Supplies the cell text for the computer-side project list; the pattern count is shown as plain
 * decimal text.
 */
#include "PcProjectListModel.h"

JUCE_IMPLEMENT_SINGLETON (PcProjectListModel)

juce::String PcProjectListModel::cellText (const ProjectRow& row, int columnId) const
{
    switch (columnId)
    {
        case kNameColumn: return row.name;
        case kPatternsColumn: return juce::String (row.patterns);
        case kCreationTimeColumn: return row.creationTime;
        default: return {};
    }
}
