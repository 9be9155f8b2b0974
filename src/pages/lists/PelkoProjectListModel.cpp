/*
 * Cell text, text colour and selection message for the device-side project list; the colour and
 * the message both compare a row's index with the project the device has loaded, read from
 * ProjectDataManager without creating it.
 */
#include "PelkoProjectListModel.h"

#include "storage/ProjectDataManager.h"

JUCE_IMPLEMENT_SINGLETON (PelkoProjectListModel)

namespace
{
// The project loaded on the device; 0 (the manager's starting value) while no manager exists.
int currentProjectId()
{
    auto* manager = ProjectDataManager::getInstanceWithoutCreating();
    return manager != nullptr ? manager->getCurrentProjectId() : 0;
}
} // namespace

juce::String PelkoProjectListModel::cellText (const ProjectRow& row, int columnId) const
{
    switch (columnId)
    {
        case kIdColumn: return idText (row.index);
        case kNameColumn: return row.name;
        case kPatternsColumn: return juce::String (row.patterns);
        default: return {};
    }
}

juce::Colour PelkoProjectListModel::textColour (const ProjectRow& row) const
{
    // The loaded project is drawn faintly; every other row is drawn in the normal colour.
    return row.index == currentProjectId() ? ListPainting::faintColour() : ListPainting::normalTextColour();
}

juce::String PelkoProjectListModel::selectionMessageFor (const ProjectRow& row) const
{
    // While no manager exists, a row whose index is 0 counts as the loaded project.
    return row.index == currentProjectId() ? kInvalidRowsChange : kValidRowsChange;
}
