#pragma once
// quillby-cli quantise: a MIDI file -> the 4096-byte pattern block the application
// sends to the device for it, through the same conversion. Main thread.
#include "CliCommand.h"

namespace quillby::cli
{
class QuantiseCommand : public CliCommand
{
public:
    std::string name() const override { return "quantise"; }
    std::string synopsis() const override;
    std::string description() const override;
    CliArguments::Spec argumentSpec() const override;
    int run (const CliArguments& arguments) override;

    static constexpr int kDefaultBars = 8;
};
} // namespace quillby::cli
