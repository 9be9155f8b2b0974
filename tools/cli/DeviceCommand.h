#pragma once
// What the device commands share: the "--device PATH" option (the simulated device's
// socket; QUILLBY_VIRTUAL_DEVICE otherwise), the session set-up, the item words
// "project" and "chordset", fetching the device lists, and turning a result event
// into one line on standard error and an exit code. Main thread.
#include <optional>

#include "CliCommand.h"
#include "DeviceSession.h"
#include "pages/transfer/TransferController.h"

namespace quillby::cli
{
using ItemKind = TransferItem;

class DeviceCommand : public CliCommand
{
public:
    CliArguments::Spec argumentSpec() const final;
    int run (const CliArguments& arguments) final;
    /** Runs the command on a session that is already connected (as a program that drives
        many commands on one connection does); the arguments are checked first. */
    int runInSession (DeviceSession& session, const CliArguments& arguments);

    static const char* word (ItemKind kind) { return kind == ItemKind::project ? "project" : "chord set"; }
    /** One line naming the operation and what happened; answers the exit code (0 for 174).
        Every line and its exit code are listed in failureHelp() (ExitCodes.cpp). */
    static int conclude (const std::string& operation, const DeviceSession::Event& event);
    /** Asks for the device list of the kind; 0, or the exit code of a failure already
        reported under 'operation' (the command the user ran). */
    static int fetchList (DeviceSession& session, ItemKind kind, const std::string& operation);

protected:
    /** Options of the command itself that take a value. */
    virtual std::set<std::string> valueOptions() const { return {}; }
    /** Checks the arguments before the device is asked anything; an empty text when they are fine. */
    virtual std::string checkArguments (const CliArguments& arguments) = 0;
    virtual int runOnDevice (DeviceSession& session) = 0;

    static std::optional<ItemKind> kindFrom (const std::string& word);
    /** An item number in range for the kind (0-63, 0-99); none otherwise. */
    static std::optional<int> numberFrom (const std::string& text, ItemKind kind);
    /** Reads "project|chordset ID" from the first two of exactly 'count' positional
        arguments into kind and number: an empty text, 'usage' when the count or the kind
        is wrong, or the complaint about the ID. */
    static std::string itemFrom (const std::vector<std::string>& positional, std::size_t count, const std::string& usage,
                                 ItemKind& kind, int& number);

    /** The name of the item on the device list; none when the list has no such item. */
    static std::optional<juce::String> nameOnDevice (ItemKind kind, int number);

public:
    /** The checks of the pages, in their order, for the kind (the command line waits for
        each answer itself, so no display is set). */
    static TransferController controllerFor (ItemKind kind);
    /** 0 when the check passed; otherwise reports the refusal under 'operation' in the
        command line's words and answers its exit code. */
    static int refuse (const std::string& operation, const TransferController::Verdict& verdict);
};
} // namespace quillby::cli
