#pragma once
// quillby-cli render: a pattern block as the device sends it -> the MIDI file the
// application writes for it, through the same conversion. Main thread.
#include "CliCommand.h"

namespace quillby::cli
{
class RenderCommand : public CliCommand
{
public:
    std::string name() const override { return "render"; }
    std::string synopsis() const override;
    std::string description() const override;
    CliArguments::Spec argumentSpec() const override;
    int run (const CliArguments& arguments) override;

    /** The lengths the pattern page offers run from 1 to 32 bars. */
    static constexpr int kMinBars = 1;
    static constexpr int kMaxBars = 32;
    static constexpr int kDefaultBars = 8;
};
} // namespace quillby::cli
