// How long a pattern export's engine run takes, and how many allocations it makes
// (the recorder's events should be the only ones: none per tick); and how long the
// PATTERN page's preview of a received block takes, from the block to the notes drawn.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "pattern/engine/MidiEmitter.h"
#include "pattern/engine/MidiEventSinks.h"
#include "pattern/engine/PatternEffects.h"
#include "pattern/engine/SequencerEngine.h"
#include "pattern/midi/MidiDeviceManager.h"
#include "pattern/midi/MidiFileExport.h"
#include "pattern/midi/MidiWriter.h"
#include "pattern/midi/PatternPreview.h"
#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelDefaults.h"
#include "pattern/model/PatternRecord.h"
#include "pattern/model/PatternTransferBlock.h"
#include "protocol/ResultCodes.h"

namespace
{
std::atomic<long> allocations { 0 };
} // namespace

// Counting replacements of the global allocation functions; they pair malloc with
// free, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
#pragma GCC diagnostic pop

namespace
{
using namespace pattern;

/** One note at the start of every beat, or six notes on every step when dense. */
PatternRecord makePattern (bool dense)
{
    auto p = makeDefaultPattern();
    p.length = 8;
    for (int bar = 0; bar < kBarsPerPattern; ++bar)
        for (int pad = 0; pad < kStepsPerBar; ++pad)
        {
            if (! dense && pad % 4 != 0)
                continue;
            auto& step = p.steps[bar][pad];
            step.flags = kStepPlays;
            for (int k = 0; k < (dense ? kSlotsPerStep : 1); ++k)
            {
                step.slots[k] = { 1, (std::uint8_t) (48 + 5 * k + pad % 3), 100 };
                step.flags |= slotBit (k);
            }
        }
    return p;
}

/** The pattern with the arpeggiator, the note echo and the expression envelope all on,
    at their busiest useful settings: 1/32 arpeggio over three octaves, an echo every
    step that fades slowly, and an envelope period of a thirty-second note. */
PatternRecord withAllEffects (PatternRecord p)
{
    p.arpOn = 1;
    p.arpType = 2;
    p.arpOctaves = 3;
    p.arpRate = 7;
    p.arpGate = 50;
    p.echoOn = 1;
    p.echoRate = 5;
    p.echoFeedback = 90;
    p.envelopeOn = 1;
    p.envelopePeriod = 7;
    p.envelopeTime = 0;
    p.envelopeCurve = 1;
    return p;
}

enum class Effects
{
    off,          // installed, every effect field of the pattern off
    on,           // installed, all three on
    notInstalled  // the engine without its effect hooks, for comparison
};

void runConversionBenchmark (benchmark::State& state, int bars, int tempo, bool dense, Effects effects = Effects::off)
{
    const auto pattern = effects == Effects::on ? withAllEffects (makePattern (dense)) : makePattern (dense);
    auto* const installed = getPatternEffects();
    if (effects == Effects::notInstalled)
        setPatternEffects (nullptr);
    // The application's sinks: the recorder of a pattern export and the MIDI outputs.
    setRecordingSink (MidiWriter::getInstance());
    setOutputSink (MidiDeviceManager::getInstance());
    long allocationsInRuns = 0;
    long events = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        applyEngineDefaults();
        addConversionRecordingSet();
        deviceModel().globals.tempo = (std::uint16_t) tempo;
        MidiWriter::getInstance()->clear();
        const auto before = allocations.load();
        state.ResumeTiming();

        if (! runConversion (pattern, bars))
            state.SkipWithError ("conversion did not finish");

        state.PauseTiming();
        allocationsInRuns = allocations.load() - before;
        events = MidiWriter::getInstance()->getSequence().getNumEvents();
        state.ResumeTiming();
    }

    setPatternEffects (installed);
    const double ticks = bars * 16.0 * 150000.0 / (double) tempo;
    state.counters["ticks"] = ticks;
    state.counters["recorded_events"] = (double) events;
    state.counters["allocations"] = (double) allocationsInRuns;
    state.counters["allocations_per_tick"] = (double) allocationsInRuns / ticks;
}
/** The pattern as the device sends it: 3100 bytes with its tempo (tenths of a BPM). */
juce::MemoryBlock receivedBlockOf (const PatternRecord& pattern, int tempo)
{
    auto block = encodePatternTransferBlock (pattern);
    block.setSize (kReceivedPatternBlockSize);
    auto* b = static_cast<std::uint8_t*> (block.getData());
    b[blockLayout::tempo] = (std::uint8_t) (tempo >> 8);
    b[blockLayout::tempo + 1] = (std::uint8_t) tempo;
    return block;
}

/** What the pattern converter does for the page's preview (PatternDataManager::previewPatternData):
    the block decoded and played into the recorder, the notes taken from the recording. */
void runPreviewBenchmark (benchmark::State& state, int bars, int tempo, bool dense, Effects effects)
{
    const auto block = receivedBlockOf (effects == Effects::on ? withAllEffects (makePattern (dense)) : makePattern (dense), tempo);
    setOutputSink (MidiDeviceManager::getInstance());
    std::size_t notes = 0;
    for (auto _ : state)
    {
        if (renderPatternBlock (block.getData(), block.getSize(), bars) != resultcode::kSuccess)
            state.SkipWithError ("render failed");
        const auto preview = previewOfRecording (MidiWriter::getInstance()->getSequence(), bars);
        notes = preview.notes.size();
        benchmark::DoNotOptimize (preview.notes.data());
    }
    state.counters["notes"] = (double) notes;
}
} // namespace

BENCHMARK_CAPTURE (runPreviewBenchmark, 32bars_30bpm_dense_effects, 32, 300, true, Effects::on)->Name ("Preview/32bars_30bpm_6notes_every_step_all_effects")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runPreviewBenchmark, 32bars_30bpm, 32, 300, false, Effects::off)->Name ("Preview/32bars_30bpm")->Unit (benchmark::kMillisecond);

BENCHMARK_CAPTURE (runConversionBenchmark, 32bars_30bpm, 32, 300, false)->Name ("Conversion/32bars_30bpm")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runConversionBenchmark, 32bars_30bpm_dense, 32, 300, true)->Name ("Conversion/32bars_30bpm_6notes_every_step")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runConversionBenchmark, 8bars_120bpm, 8, 1200, false)->Name ("Conversion/8bars_120bpm")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runConversionBenchmark, 32bars_300bpm, 32, 3000, false)->Name ("Conversion/32bars_300bpm")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runConversionBenchmark, 32bars_30bpm_effects, 32, 300, false, Effects::on)->Name ("Conversion/32bars_30bpm_all_effects")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runConversionBenchmark, 32bars_30bpm_dense_effects, 32, 300, true, Effects::on)->Name ("Conversion/32bars_30bpm_6notes_every_step_all_effects")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runConversionBenchmark, 32bars_30bpm_no_hooks, 32, 300, false, Effects::notInstalled)->Name ("Conversion/32bars_30bpm_effects_not_installed")->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The recorder and the fan-out are deleted at shutdown in the application.
    pattern::MidiWriter::deleteInstance();
    pattern::MidiDeviceManager::deleteInstance();
    return 0;
}
