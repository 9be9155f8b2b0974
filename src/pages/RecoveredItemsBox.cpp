/*
 * Shows the recovery folder's entries in a multi-selection list that is its own model, and enables
 * both buttons while any row is selected. It hands the selected files of one kind to onSend or
 * onSave. refresh() reloads the entries and clears the selection before the list reads its rows
 * again.
 */
#include "RecoveredItemsBox.h"

#include "storage/ItemNames.h"

namespace
{
constexpr int kRowHeight = 20;
constexpr int kTitleHeight = 20;
constexpr int kButtonHeight = 24;
} // namespace

RecoveredItemsBox::RecoveredItemsBox()
{
    list.setRowHeight (kRowHeight);
    list.setMultipleSelectionEnabled (true);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
    list.setOutlineThickness (1);
    list.setColour (juce::ListBox::outlineColourId, juce::Colour (0xFF7D7D7D));
    addAndMakeVisible (list);
    for (auto* button : { &sendButton, &saveButton })
    {
        button->setEnabled (false);
        addAndMakeVisible (button);
    }
    // The callbacks are read at click time, so onSend and onSave may be set after construction.
    sendButton.onClick = [this] { handOn (onSend); };
    saveButton.onClick = [this] { handOn (onSave); };
}

RecoveredItemsBox::~RecoveredItemsBox()
{
    list.setModel (nullptr);
}

void RecoveredItemsBox::refresh()
{
    entries = RecoveryFolder::entries();
    list.deselectAllRows();
    list.updateContent();
    list.repaint();
    // Sets the buttons for the now empty selection, which leaves both disabled.
    selectedRowsChanged (-1);
}

void RecoveredItemsBox::resized()
{
    auto area = getLocalBounds();
    // paint() draws the title in this same kTitleHeight band.
    area.removeFromTop (kTitleHeight);
    auto buttons = area.removeFromBottom (kButtonHeight);
    area.removeFromBottom (6);
    list.setBounds (area);
    sendButton.setBounds (buttons.removeFromLeft (130));
    buttons.removeFromLeft (8);
    saveButton.setBounds (buttons.removeFromLeft (150));
}

void RecoveredItemsBox::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (15.0f));
    g.drawText (entries.isEmpty() ? "Kept before deleting: nothing yet" : "Kept before deleting",
                getLocalBounds().removeFromTop (kTitleHeight), juce::Justification::centredLeft);
}

int RecoveredItemsBox::getNumRows()
{
    return entries.size();
}

void RecoveredItemsBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // Rows outside entries paint nothing.
    if (! juce::isPositiveAndBelow (row, entries.size()))
        return;
    const auto& entry = entries.getReference (row);
    if (selected)
        g.fillAll (juce::Colour (0xFFB4D2F0));
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (14.0f));
    auto area = juce::Rectangle<int> (0, 0, width, height).reduced (6, 0);
    g.drawText (ItemNames::displayText (entry.name), area.removeFromLeft (160), juce::Justification::centredLeft);
    g.drawText (entry.project ? "project" : "chord set", area.removeFromLeft (80), juce::Justification::centredLeft);
    g.drawText (entry.kept.formatted ("%Y-%m-%d %H:%M"), area, juce::Justification::centredLeft);
}

void RecoveredItemsBox::selectedRowsChanged (int)
{
    const bool any = list.getNumSelectedRows() > 0;
    sendButton.setEnabled (any);
    saveButton.setEnabled (any);
}

void RecoveredItemsBox::handOn (const std::function<void (const juce::Array<juce::File>&, bool)>& action)
{
    const auto rows = list.getSelectedRows();
    if (rows.isEmpty() || action == nullptr)
        return;
    // One kind at a time: each goes to its own page.
    const bool projects = entries[rows[0]].project;
    juce::Array<juce::File> files;
    for (int i = 0; i < rows.size(); ++i)
        if (const auto& entry = entries.getReference (rows[i]); entry.project == projects)
            files.add (entry.file);
    // files is never empty, because the first selected row always matches its own kind.
    action (files, projects);
}
