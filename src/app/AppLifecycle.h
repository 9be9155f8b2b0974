#pragma once
// The fixed order in which the long-lived services come up and go down. The
// application object calls these around the main window; tests call them too.
// Message thread only.
namespace app
{
/** Installs the MIDI outputs as the sequencer engine's output sink, creates the transfer
    engine, then the request layer, which gets the pattern data manager as its pattern
    converter and is registered as the engine's listener (that starts the device poll),
    then loads the directory setting. */
void startServices();

/** Closes any open progress window, stops the poll, clears the engine's listener and deletes the engine, then deletes the
    request layer, whose threads stop with it. Called before the main window goes: the
    window's components are the request layer's listeners, which it calls from its own
    threads, and they must not be deleted while one of those calls can still come. What is
    left (data managers, settings manager, which saves its file) goes with the framework's
    deleted-at-shutdown list. */
void stopDeviceLink();
} // namespace app
