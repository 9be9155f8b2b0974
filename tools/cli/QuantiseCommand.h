#pragma once
// quillby-cli quantise: a MIDI file -> the 4096-byte pattern block the application
// sends to the device for it, through the same conversion. Main thread.
#include "ConversionCommand.h"

namespace quillby::cli
{
class QuantiseCommand : public ConversionCommand
{
public:
    QuantiseCommand();

    static constexpr int kDefaultBars = 8;

private:
    int convert (const ConversionArguments& args) override;
};
} // namespace quillby::cli
