/*
 * Builds the restore window's content: a table with one row per compared item, a tick box in its
 * first column, and Send and Cancel buttons. Choices keeps the rows and a parallel vector of
 * ticks. Tick boxes, the Space key and the initial state all go through setTicked or
 * updateSendButton, so Send stays enabled only while at least one row is ticked. RestoreWindow
 * owns Choices as its content and wires both of its callbacks to closeButtonPressed. That call
 * hides the window and fires onClosed from a later message, so the owner may delete the window
 * without one of its buttons still on the call stack.
 */
#include "RestoreWindow.h"

namespace
{
using Row = BackupComparison::Row;
using State = BackupComparison::State;

// A negative size means the item is absent on that side and gives "-". A chord set shows only its
// size; a project shows its pattern count too, e.g. 1 pattern of 2048 bytes gives "1 pattern, 2048
// bytes", and 3 patterns gives "3 patterns, 2048 bytes".
juce::String describeItem (BackupManifestEntry::Kind kind, int patterns, juce::int64 size)
{
    if (size < 0)
        return "-";
    const auto bytes = juce::String (size) + " bytes";
    if (kind == BackupManifestEntry::Kind::chordset)
        return bytes;
    return juce::String (patterns) + (patterns == 1 ? " pattern, " : " patterns, ") + bytes;
}
} // namespace

class RestoreWindow::Choices final : public juce::Component,
                                     private juce::TableListBoxModel
{
public:
    // The rows are kept in the order given, and ticks is built alongside them, so index i in each
    // refers to the same item.
    Choices (const juce::String& heading, std::vector<Row> r, std::function<void (std::vector<Row>)> send, std::function<void()> close)
        : rows (std::move (r)), onSend (std::move (send)), onCancel (std::move (close))
    {
        headingLabel.setText (heading, juce::dontSendNotification);
        headingLabel.setJustificationType (juce::Justification::topLeft);
        addAndMakeVisible (headingLabel);
        // A row starts ticked only if it can be sent and sending would change the device: items
        // only in the backup, and different ones. Identical items and items only on the device
        // start unticked.
        for (const auto& row : rows)
            ticks.push_back (row.canSend() && (row.state == State::onlyInBackup || row.state == State::different));

        auto& header = table.getHeader();
        // The tick column has a fixed width of 44 and can be neither resized nor sorted, so row
        // indices never shift under the boxes.
        header.addColumn ("Send", Column::tick, 44, 44, 44, juce::TableHeaderComponent::notResizableOrSortable);
        header.addColumn ("Kind", Column::kind, 72);
        header.addColumn ("Name", Column::name, 140);
        header.addColumn ("In the backup", Column::inBackup, 180);
        header.addColumn ("On Quillby", Column::onDevice, 180);
        header.addColumn ("Compared", Column::compared, 150);
        // Multiple selection lets keyPressed tick or untick several rows with one press of Space.
        table.setMultipleSelectionEnabled (true);
        table.setRowHeight (22);
        addAndMakeVisible (table);

        sendButton.onClick = [this] { this->sendTicked(); };
        cancelButton.onClick = [this] { onCancel(); };
        addAndMakeVisible (sendButton);
        addAndMakeVisible (cancelButton);
        // Sets the button from the initial ticks, so it starts disabled when no row starts ticked.
        updateSendButton();
        setSize (820, 420);
    }

    void resized() override
    {
        // The heading takes the top 40 pixels and the buttons the bottom 30, with Cancel at the
        // right and Send 8 pixels to its left. The table fills what is left after a 10-pixel gap.
        auto area = getLocalBounds().reduced (12);
        headingLabel.setBounds (area.removeFromTop (40));
        auto buttons = area.removeFromBottom (30);
        cancelButton.setBounds (buttons.removeFromRight (100));
        buttons.removeFromRight (8);
        sendButton.setBounds (buttons.removeFromRight (150));
        area.removeFromBottom (10);
        table.setBounds (area);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // Space ticks or unticks the selected rows, as a click on their box does.
        if (key == juce::KeyPress::spaceKey)
        {
            // Each selected row is flipped on its own, so in a mixed selection ticked rows become
            // unticked and the others ticked, rather than all being set alike.
            for (int i = 0; i < table.getNumSelectedRows(); ++i)
                toggle (table.getSelectedRow (i));
            return true;
        }
        // Other keys are not consumed and pass on up to the parent components.
        return false;
    }

    /** Space on selected rows: their boxes are brought up to date too. */
    void toggle (int row)
    {
        // Row numbers out of range are ignored.
        if (! juce::isPositiveAndBelow (row, static_cast<int> (rows.size())))
            return;
        setTicked (row, ! ticks[(size_t) row]);
        // The box is updated without notification so that its onClick does not run and flip the
        // tick back. An unsendable row has no box, so null comes back here, and setTicked has
        // already left its tick alone.
        if (auto* box = dynamic_cast<juce::Button*> (table.getCellComponent (Column::tick, row)))
            box->setToggleState (ticks[(size_t) row], juce::dontSendNotification);
    }

    /** A click on a row's box (which shows its new state already). */
    void setTicked (int row, bool ticked)
    {
        // Rows that cannot be sent never change, so their ticks stay false whatever the box or key
        // says.
        if (! juce::isPositiveAndBelow (row, static_cast<int> (rows.size())) || ! rows[(size_t) row].canSend())
            return;
        ticks[(size_t) row] = ticked;
        updateSendButton();
    }

    // rows[i] goes to the device on Send exactly when ticks[i] is true; both vectors keep the same
    // length and order from construction on.
    std::vector<Row> rows;
    std::vector<bool> ticks;
    juce::Label headingLabel;
    juce::TableListBox table { "backup and device", this };
    juce::TextButton sendButton { "Send to Quillby" };
    juce::TextButton cancelButton { "Cancel" };

private:
    // Collects the ticked rows in display order. With none ticked, onSend is not called.
    void sendTicked()
    {
        std::vector<Row> ticked;
        for (size_t i = 0; i < rows.size(); ++i)
            if (ticks[i])
                ticked.push_back (rows[i]);
        if (! ticked.empty())
            onSend (std::move (ticked));
    }

    void updateSendButton()
    {
        // Enabled while at least one tick is set.
        sendButton.setEnabled (std::find (ticks.begin(), ticks.end(), true) != ticks.end());
    }

    int getNumRows() override { return static_cast<int> (rows.size()); }

    void paintRowBackground (juce::Graphics& g, int row, int, int, bool selected) override
    {
        // Even and odd rows alternate backgrounds, and a selected row's colour takes precedence
        // over both.
        g.fillAll (selected ? juce::Colour (0xFFCDE3F7) : (row % 2 == 0 ? juce::Colours::white : juce::Colour (0xFFF4F4F4)));
    }

    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool) override
    {
        // The table may ask to paint rows beyond the data, which are left blank.
        if (! juce::isPositiveAndBelow (rowNumber, static_cast<int> (rows.size())))
            return;
        const auto& row = rows[(size_t) rowNumber];
        g.setColour (row.canSend() || columnId != Column::tick ? juce::Colours::black : juce::Colours::grey);
        g.setFont (juce::Font (14.0f));
        const juce::Rectangle<int> area (4, 0, width - 8, height);
        switch (columnId)
        {
            // The tick cell draws nothing itself; its content is the component from
            // refreshComponentForCell.
            case Column::tick: return; // its toggle button
            case Column::kind: g.drawText (row.kind == BackupManifestEntry::Kind::project ? "Project" : "Chord set", area, juce::Justification::centredLeft); return;
            case Column::name: g.drawText (row.name, area, juce::Justification::centredLeft); return;
            case Column::inBackup:
                // A null backup means the item has no backup side and shows "-". Otherwise its
                // pattern count and size are described.
                g.drawText (row.backup ? describeItem (row.kind, row.backup->patternCount, row.backup->size) : juce::String ("-"), area,
                            juce::Justification::centredLeft);
                return;
            case Column::onDevice: g.drawText (describeItem (row.kind, row.devicePatterns, row.deviceSize), area, juce::Justification::centredLeft); return;
            case Column::compared:
                // A problem text means the backup copy is damaged. It is drawn in dark red in
                // place of the comparison text, and getCellTooltip also shows it in full.
                if (row.problem.isNotEmpty())
                    g.setColour (juce::Colours::darkred);
                g.drawText (row.problem.isNotEmpty() ? "Damaged in the backup: " + row.problem : BackupComparison::describe (row.state), area,
                            juce::Justification::centredLeft);
                return;
            default: return;
        }
    }

    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool, juce::Component* existing) override
    {
        // Only the tick column of a sendable row carries a component. For every other cell, any
        // existing component is deleted and null is returned, so unsendable rows show no box.
        if (columnId != Column::tick || ! juce::isPositiveAndBelow (rowNumber, static_cast<int> (rows.size()))
            || ! rows[(size_t) rowNumber].canSend())
        {
            delete existing;
            return nullptr;
        }
        // The table reuses cell components across rows, so an existing TickBox is kept and pointed
        // at its new row. Anything else is deleted and replaced.
        auto* box = dynamic_cast<TickBox*> (existing);
        if (box == nullptr)
        {
            delete existing;
            box = new TickBox (*this);
        }
        // Row and state are set on every refresh because a reused box may have been showing a
        // different row before.
        box->row = rowNumber;
        box->setToggleState (ticks[(size_t) rowNumber], juce::dontSendNotification);
        return box;
    }

    /** The tick of a row: a click or Space on it sends the row or not. */
    struct TickBox final : public juce::ToggleButton
    {
        explicit TickBox (Choices& c) : choices (c)
        {
            setTitle ("Send");
            // By the time onClick runs the box has already toggled, so its state is stored for
            // whatever row it currently shows.
            onClick = [this] { choices.setTicked (row, getToggleState()); };
        }
        Choices& choices;
        // Stays -1 until refreshComponentForCell assigns a row; setTicked ignores out-of-range
        // rows.
        int row = -1;
    };

    juce::String getCellTooltip (int rowNumber, int) override
    {
        // Every cell of a row shows the row's problem text as its tooltip, which is empty when the
        // backup copy is whole.
        return juce::isPositiveAndBelow (rowNumber, static_cast<int> (rows.size())) ? rows[(size_t) rowNumber].problem : juce::String();
    }

    std::function<void (std::vector<Row>)> onSend;
    std::function<void()> onCancel;
};

RestoreWindow::RestoreWindow (const juce::String& heading, std::vector<Row> rows, std::function<void (std::vector<Row>)> onSend)
    : juce::DocumentWindow ("Restore", juce::Colours::lightgrey, juce::DocumentWindow::closeButton)
{
    // The SafePointer lets both callbacks check whether the window still exists before closing it.
    juce::Component::SafePointer<RestoreWindow> self (this);
    auto* choices = new Choices (heading, std::move (rows),
                                 [self, onSend = std::move (onSend)] (std::vector<Row> ticked) {
                                     // The window goes first: the transfer's own window and dialogs follow.
                                     if (self != nullptr)
                                         self->closeButtonPressed();
                                     // closeButtonPressed only hides the window and defers
                                     // onClosed, so this lambda, owned by the content, is still
                                     // alive when onSend runs.
                                     onSend (std::move (ticked));
                                 },
                                 [self] {
                                     if (self != nullptr)
                                         self->closeButtonPressed();
                                 });
    setUsingNativeTitleBar (true);
    // The window owns and deletes Choices. getChoices and the accessors below rely on the content
    // component being this Choices.
    setContentOwned (choices, true);
    setResizable (true, false);
    setResizeLimits (560, 300, 2000, 1400);
    // Centres the window at the 820 by 420 size set in the Choices constructor.
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    toFront (true);
    // Focus goes to the table so keys reach it first; keys it does not use travel up to
    // Choices::keyPressed.
    choices->table.grabKeyboardFocus();
}

RestoreWindow::~RestoreWindow() = default;

void RestoreWindow::closeButtonPressed()
{
    // The window is hidden at once, but deleting it is left to the owner.
    setVisible (false);
    // Later: the owner lets the window go in onClosed, and a button of it may be the caller.
    juce::Component::SafePointer<RestoreWindow> self (this);
    // std::exchange clears onClosed before calling it, so it runs at most once even if the window
    // closes twice, and closed() may delete the window.
    juce::MessageManager::callAsync ([self] {
        if (self != nullptr)
            if (auto closed = std::exchange (self->onClosed, nullptr))
                closed();
    });
}

// The static_cast holds because the constructor installed a Choices as the owned content.
RestoreWindow::Choices& RestoreWindow::getChoices() noexcept { return *static_cast<Choices*> (getContentComponent()); }
juce::TableListBox& RestoreWindow::getTable() noexcept { return getChoices().table; }
juce::Button& RestoreWindow::getSendButton() noexcept { return getChoices().sendButton; }
juce::Button& RestoreWindow::getCancelButton() noexcept { return getChoices().cancelButton; }
const std::vector<Row>& RestoreWindow::getRows() const noexcept
{
    return static_cast<const Choices*> (getContentComponent())->rows;
}
bool RestoreWindow::isTicked (int row) const
{
    const auto& ticks = static_cast<const Choices*> (getContentComponent())->ticks;
    // Rows out of range count as unticked.
    return juce::isPositiveAndBelow (row, static_cast<int> (ticks.size())) && ticks[(size_t) row];
}
