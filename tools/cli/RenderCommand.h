#pragma once
// quillby-cli render: a pattern block as the device sends it -> the MIDI file the
// application writes for it, through the same conversion. Main thread.
#include "ConversionCommand.h"

namespace quillby::cli
{
class RenderCommand : public ConversionCommand
{
public:
    RenderCommand();

    /** The lengths the pattern page offers run from 1 to 32 bars. */
    static constexpr int kMinBars = 1;
    static constexpr int kMaxBars = 32;
    static constexpr int kDefaultBars = 8;

private:
    int convert (const ConversionArguments& args) override;
};
} // namespace quillby::cli
