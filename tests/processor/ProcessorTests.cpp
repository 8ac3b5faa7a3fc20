/*
 * Checks the product processor outside the audio itself: instance naming and the shared registry,
 * control-rate ticks, how pending parameter changes are budgeted, the ratio-to-slope mapping, what
 * each parameter delivers into the engine, key-filter redesign, editor changes deferred by a held
 * lock, the host-facing adapters, programs, latency reporting, the files written on first start,
 * and the accepted bus layouts. Each test builds fresh processors in the fixture's temporary home.
 */
#include "ProcessorFixture.h"

#include "processor/InstanceRegistry.h"
#include "processor/RatioSlope.h"
#include "params/ParameterTypes.h"

using namespace quelmont;
using namespace quelmont::params;

class ProcessorTest : public quelmont::testing::ProcessorFixture {};

//==============================================================================
TEST_F (ProcessorTest, InstancesGetUniqueNamesAndFreedNamesReturn)
{
    // Generated names are numbered from 1. Once the second instance goes, its number 2 is handed
    // to the next new instance before 4 is.
    auto a = std::make_unique<Processor>();
    auto b = std::make_unique<Processor>();
    auto c = std::make_unique<Processor>();
    EXPECT_EQ (a->getInstanceName(), "NVQ Quelmont (1)");
    EXPECT_EQ (b->getInstanceName(), "NVQ Quelmont (2)");
    EXPECT_EQ (c->getInstanceName(), "NVQ Quelmont (3)");
    EXPECT_TRUE (a->isInstanceNameGenerated());

    b.reset();
    auto d = std::make_unique<Processor>();
    EXPECT_EQ (d->getInstanceName(), "NVQ Quelmont (2)");
}

// What the editor's commands over all instances work on: a copy of the live ones,
// each checked again before it is used.
TEST_F (ProcessorTest, RegistryCopyOutlivesAnInstanceThatIsNoLongerRegistered)
{
    // getInstances returns a copy: live still lists both instances after b is destroyed, while the
    // registry itself reports one. The gone pointer is only compared, never dereferenced.
    auto& registry = InstanceRegistry::getInstance();
    auto a = std::make_unique<Processor>();
    auto b = std::make_unique<Processor>();
    const auto live = registry.getInstances();

    ASSERT_EQ (live.size(), 2u);
    const CorvanelAudioProcessor* gone = b.get();
    b.reset();

    EXPECT_TRUE (registry.contains (a.get()));
    EXPECT_FALSE (registry.contains (gone));
    EXPECT_EQ (registry.getInstances().size(), 1u);
}

struct RenameCase { const char* name; const char* requested; const char* expected; };

class Rename : public ProcessorTest, public ::testing::WithParamInterface<RenameCase> {};

// "Drums 2" and "Bus (3)" are taken by other instances. The processor under test is renamed "Mine"
// first, so a refused request visibly leaves "Mine".
TEST_P (Rename, FollowsTheTakenNameRules)
{
    auto other = std::make_unique<Processor>();
    other->setInstanceName ("Drums 2", false);
    auto bus = std::make_unique<Processor>();
    bus->setInstanceName ("Bus (3)", false);

    auto p = std::make_unique<Processor>();
    p->setInstanceName ("Mine", false);
    p->setInstanceName (GetParam().requested, false);
    EXPECT_EQ (p->getInstanceName(), GetParam().expected);
}

// A taken name ending in a digit gets its trailing number replaced by " (1)". A taken name ending
// in a parenthesised number is refused. "NVQ" only begins other instances' names, so it is free.
INSTANTIATE_TEST_SUITE_P (Table, Rename, ::testing::Values (
    RenameCase { "freeName", "Vocals", "Vocals" },
    RenameCase { "ownName", "Mine", "Mine" },
    RenameCase { "takenEndingInDigit", "Drums 2", "Drums (1)" },
    RenameCase { "takenEndingInParenthesis", "Bus (3)", "Mine" },
    RenameCase { "takenWithoutSpace", "NVQ", "NVQ" }),
    [] (const ::testing::TestParamInfo<RenameCase>& c) { return std::string (c.param.name); });

TEST_F (ProcessorTest, NameFreeCheckCountsEveryInstance)
{
    auto p = std::make_unique<Processor>();
    // An instance's own current name counts as taken, so the check includes the instance asking.
    EXPECT_FALSE (p->isInstanceNameFree (p->getInstanceName()));
    EXPECT_TRUE (p->isInstanceNameFree ("Something else"));
}

//==============================================================================
struct TickCase { int blockSize, ticks; };

class ControlTicks : public ProcessorTest, public ::testing::WithParamInterface<TickCase> {};

// A block of n samples yields ceil(n / 32) ticks, each adding 32 to the counter: 40 and 33 give 2
// ticks (64), while 20 and 1 give 1 tick (32).
TEST_P (ControlTicks, RunEveryThirtyTwoSamplesCountedFromTheBlockEnd)
{
    Processor p;
    prepare (p, 44100.0, 512);

    juce::AudioBuffer<float> buffer (2, GetParam().blockSize);
    buffer.clear();
    run (p, buffer, GetParam().blockSize);
    EXPECT_EQ (p.getControlRateCounter(), 32 * GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, ControlTicks, ::testing::Values (
    TickCase { 64, 2 }, TickCase { 40, 2 }, TickCase { 20, 1 }, TickCase { 32, 1 }, TickCase { 33, 2 }, TickCase { 1, 1 }));

// Every parameter is flagged. While prepared, one call clears only two flags. After
// releaseResources, one call clears them all.
TEST_F (ProcessorTest, PendingChangesAreBudgetedWhileTheHostPlays)
{
    Processor p;
    prepare (p, 44100.0, 64);
    auto& pm = p.getStateController().getParamManager();

    auto pending = [&pm]
    {
        int n = 0;
        for (int i = 0; i < pm.size(); ++i)
            n += pm.getAt (i).hasChangeFlags (ChangeBits::dsp) ? 1 : 0;
        return n;
    };

    for (int i = 0; i < pm.size(); ++i)
        pm.getAt (i).setChangeFlags (ChangeBits::dsp);

    {
        const juce::ScopedLock sl (p.getCallbackLock());
        p.applyParameterChanges();
    }
    EXPECT_EQ (pending(), productParameterCount - 2);

    p.releaseResources();
    {
        const juce::ScopedLock sl (p.getCallbackLock());
        p.applyParameterChanges();
    }
    EXPECT_EQ (pending(), 0);
}

//==============================================================================
TEST (RatioSlope, MatchesTheRatioScaleOfOneToSeven)
{
    // ratioToSlope must equal the scale's normalised position exactly, for ratios inside 1 to 7
    // and for 0.5 and 20 outside it. A ratio of 2 maps to 0.5 and 7 to 1.
    RatioParameter scale ("r", "r", 7.0, 2.0, 1.0);

    for (double r : { 1.0, 1.1, 1.5, 1.99, 2.0, 2.5, 4.0, 6.9, 7.0, 0.5, 20.0 })
        EXPECT_EQ (ratioToSlope (r), scale.valueToNormalised (r)) << r;

    EXPECT_EQ (ratioToSlope (2.0), 0.5f);
    EXPECT_EQ (ratioToSlope (7.0), 1.0f);
}

// What the engine receives for a value set from the editor.
struct DispatchCase
{
    const char* name;
    int index;
    const char* text;
    // Picks the value under test from the engine's settings or from the processor itself.
    std::function<double (const dsp::CompressorSettings&, const CorvanelTemplateAudioProcessor&)> received;
    double expected;
};

class Dispatch : public ProcessorTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P (Dispatch, MapsTheParameterIntoTheEngine)
{
    Processor p;
    prepare (p, 44100.0, 512);
    setParameter (p, GetParam().index, GetParam().text);
    // Values travel as single-precision positions.
    EXPECT_NEAR (GetParam().received (engineSettings (p), p), GetParam().expected,
                 1e-6 * juce::jmax (1.0, std::abs (GetParam().expected)));
}

// Converts decibels to linear gain: 6 dB gives about 1.995 and -6 dB about 0.501.
static double dB (double db)   { return std::pow (10.0, db / 20.0); }

// Dry/wet runs inverted (0 gives 1.0, 100 gives 0.0). Dry mix "off" gives gain 0 and "0" gives
// unity. The slope at ratio 1.1 is 1 - 1/1.1, about 0.0909, rounded to float.
INSTANTIATE_TEST_SUITE_P (Table, Dispatch, ::testing::Values (
    DispatchCase { "threshold", thresholdIndex, "-20", [] (auto& s, auto&) { return s.thresholdDb; }, -20.0 },
    DispatchCase { "knee", softKneeIndex, "6", [] (auto& s, auto&) { return s.kneeDb; }, 6.0 },
    DispatchCase { "ratioValue", ratioIndex, "1.1", [] (auto& s, auto&) { return s.ratio; }, 1.1 },
    DispatchCase { "ratioSlope", ratioIndex, "1.1", [] (auto& s, auto&) { return s.ratioSlope; }, (double) (float) (1.0 - 1.0 / 1.1) },
    DispatchCase { "ratioSlopeAt4", ratioIndex, "4", [] (auto& s, auto&) { return s.ratioSlope; }, (double) ratioToSlope (4.0) },
    DispatchCase { "attack", attackIndex, "5", [] (auto& s, auto&) { return s.attackMs; }, 5.0 },
    DispatchCase { "releasePeak", releasePeakIndex, "150", [] (auto& s, auto&) { return s.releasePeakMs; }, 150.0 },
    DispatchCase { "releaseRms", releaseRMSIndex, "500", [] (auto& s, auto&) { return s.releaseRmsMs; }, 500.0 },
    DispatchCase { "makeup", makeUpIndex, "6", [] (auto& s, auto&) { return s.makeupGain; }, dB (6.0) },
    DispatchCase { "dryMixOff", dryMixIndex, "off", [] (auto& s, auto&) { return s.dryMixGain; }, 0.0 },
    DispatchCase { "dryMixZero", dryMixIndex, "0", [] (auto& s, auto&) { return s.dryMixGain; }, 1.0 },
    DispatchCase { "dryWet50", dryWetIndex, "50", [] (auto& s, auto&) { return s.dryWetAmount; }, 0.5 },
    DispatchCase { "dryWet0", dryWetIndex, "0", [] (auto& s, auto&) { return s.dryWetAmount; }, 1.0 },
    DispatchCase { "dryWet100", dryWetIndex, "100", [] (auto& s, auto&) { return s.dryWetAmount; }, 0.0 },
    DispatchCase { "dryMixMode", dryMixModeIndex, "Dry Wet", [] (auto& s, auto&) { return s.dryMixMode; }, 1.0 },
    DispatchCase { "outGain", outGainIndex, "-6", [] (auto& s, auto&) { return s.outGain; }, dB (-6.0) },
    DispatchCase { "keyFrequency", keyHPFrequencyIndex, "200", [] (auto& s, auto&) { return s.keyFrequencyHz; }, 200.0 },
    DispatchCase { "keySlope", keyHPSlopeIndex, "12dB/Oct", [] (auto& s, auto&) { return s.keySlopeFactor; }, 3.9810709953308105 },
    DispatchCase { "keySlopeFlat", keyHPSlopeIndex, "Flat", [] (auto& s, auto&) { return s.keySlopeFactor; }, 1.0 },
    DispatchCase { "stereoDiff", keyStereoDiffIndex, "40", [] (auto& s, auto&) { return s.stereoDiffAmount; }, 0.4 },
    DispatchCase { "delta", deltaIndex, "On", [] (auto& s, auto&) { return s.deltaOn ? 1.0 : 0.0; }, 1.0 },
    DispatchCase { "bypass", bypassIndex, "On", [] (auto& s, auto&) { return s.bypassOn ? 1.0 : 0.0; }, 1.0 },
    DispatchCase { "quality", qualityIndex, "Eco", [] (auto& s, auto&) { return s.quality; }, 0.0 },
    DispatchCase { "mode", modeIndex, "Diff", [] (auto&, auto& proc) { return proc.getChannelMode(); }, 3.0 }),
    [] (const ::testing::TestParamInfo<DispatchCase>& c) { return std::string (c.param.name); });

TEST_F (ProcessorTest, SlopeChangeRedesignsBothKeyFiltersAtTheEngineRate)
{
    Processor p;
    prepare (p, 44100.0, 512);
    setParameter (p, keyHPFrequencyIndex, "200");
    setParameter (p, keyHPSlopeIndex, "12dB/Oct");

    // The reference filters are designed from the engine's own float-rounded frequency, not from
    // 200.0, so EXPECT_DOUBLE_EQ can hold.
    const auto frequency = engineSettings (p).keyFrequencyHz;   // 200 Hz in single precision
    EXPECT_NEAR (frequency, 200.0, 1e-4);

    dsp::SidechainFilter mid, side;
    // The engine rate is taken as 88200 Hz, twice the prepared 44100. The side filter is designed
    // at twice the mid filter's frequency.
    mid.design (frequency / 88200.0, dsp::SidechainFilter::slope12dB);
    side.design (2.0 * frequency / 88200.0, dsp::SidechainFilter::slope12dB);

    for (double f : { 20.0, 100.0, 400.0 })
    {
        EXPECT_DOUBLE_EQ (p.getEngine().getKeyFilter().magnitudeAt (f / 88200.0), mid.magnitudeAt (f / 88200.0));
        EXPECT_DOUBLE_EQ (p.getEngine().getSideKeyFilter().magnitudeAt (f / 88200.0), side.magnitudeAt (f / 88200.0));
    }
}

// Changing either display parameter must leave the undo history empty and the engine's threshold
// untouched.
TEST_F (ProcessorTest, DisplayOnlyParametersNeverReachTheEngineNorTheHistory)
{
    Processor p;
    prepare (p, 44100.0, 512);
    const auto before = engineSettings (p).thresholdDb;
    setParameter (p, grDispScaleIndex, "3");
    setParameter (p, grDispModeIndex, "Total Gain");
    EXPECT_TRUE (p.getStateController().getHistory().isEmpty());
    EXPECT_EQ (engineSettings (p).thresholdDb, before);
}

TEST_F (ProcessorTest, EditorChangeWhileABlockRunsIsAppliedAtTheNextBlock)
{
    Processor p;
    prepare (p, 44100.0, 64);
    float position = 0.0f;
    ASSERT_TRUE (p.getStateController().getNormalisedForText (thresholdIndex, "-33", position));

    {
        // The audio thread holds the callback lock: the try-lock flush fails.
        const juce::ScopedLock sl (p.getCallbackLock());
        // A separate thread is needed because JUCE's CriticalSection is re-entrant: on this thread
        // the try-lock would succeed and apply the change at once.
        std::thread editor ([&] { p.setParameterFromEditor (thresholdIndex, position); });
        editor.join();
    }

    // The change must not have arrived yet: the threshold is still more than 1 dB away from -33.
    // One 1-sample block then applies it.
    EXPECT_GT (std::abs (engineSettings (p).thresholdDb + 33.0), 1.0);
    juce::AudioBuffer<float> buffer (2, 1);
    buffer.clear();
    run (p, buffer, 1);
    EXPECT_NEAR (engineSettings (p).thresholdDb, -33.0, 1e-4);
}

//==============================================================================
TEST_F (ProcessorTest, AdapterAnswersForTheHost)
{
    // A stepped parameter lists its four choice texts, while a continuous one lists none.
    // Unparseable text maps to the current value rather than to some default.
    Processor p;
    auto* slope = p.getAdapter (keyHPSlopeIndex);
    ASSERT_NE (slope, nullptr);
    EXPECT_EQ (slope->getAllValueStrings(), juce::StringArray ({ "Flat", "3dB/oct", "6dB/Oct", "12dB/Oct" }));
    EXPECT_TRUE (p.getAdapter (thresholdIndex)->getAllValueStrings().isEmpty());

    auto* threshold = p.getAdapter (thresholdIndex);
    EXPECT_EQ (threshold->getName (4), "Threshold");
    EXPECT_EQ (threshold->getLabel(), "dB");
    EXPECT_TRUE (threshold->isOrientationInverted());
    EXPECT_EQ (threshold->getValueForText ("not a number"), threshold->getValue());
    EXPECT_EQ (p.getBypassParameter(), p.getAdapter (bypassIndex));
    EXPECT_TRUE (p.getAdapter (bypassIndex)->isBoolean());
}

TEST_F (ProcessorTest, ProgramsAreThePresetsAndBadIndicesAreIgnored)
{
    Processor p;
    prepare (p, 44100.0, 512);
    // Program 5 sets a ratio of 4 in the engine immediately. Indices 12, -1, 20 and 1000 all leave
    // program 5 selected.
    EXPECT_EQ (p.getNumPrograms(), 20);
    for (int i = 0; i < p.getNumPrograms(); ++i)
        EXPECT_TRUE (p.getProgramName (i).isNotEmpty()) << i;

    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 5);
    EXPECT_EQ (engineSettings (p).ratio, 4.0);   // applied to the engine at once

    for (int index : { 12, -1, 20, 1000 })
    {
        p.setCurrentProgram (index);
        EXPECT_EQ (p.getCurrentProgram(), 5) << index;
    }
}

TEST_F (ProcessorTest, LatencyFollowsTheRateAndRaisesTheChangedFlag)
{
    Processor p;
    // The rate changes from 44100 to 48000 keep 184 samples, so no change is flagged. The pending
    // value stays at 184 after release. At 96000 the latency becomes 8, the flag is raised, and
    // the tail is 8/96000 s, about 83 µs.
    EXPECT_EQ (p.getLatencySamples(), 184);   // known before the first prepare
    prepare (p, 44100.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 184);
    EXPECT_FALSE (p.takeLatencyChanged());

    p.releaseResources();
    prepare (p, 48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 184);
    EXPECT_FALSE (p.takeLatencyChanged());

    p.releaseResources();
    EXPECT_EQ (p.getPendingLatency(), 184);
    prepare (p, 96000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 8);
    EXPECT_TRUE (p.takeLatencyChanged());
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 8.0 / 96000.0);
}

TEST_F (ProcessorTest, FirstStartWritesTheProcessorDefaults)
{
    // Constructing a processor alone writes the product's configuration file and global.conf into
    // the temporary home. A few of its defaults are checked.
    Processor p;
    const auto root = juce::parseXML (makerFile ("NVQ Quelmont.conf"));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildByName ("rendering")->getStringAttribute ("always_highest_quality"), "no");
    EXPECT_EQ (root->getChildByName ("on_load")->getStringAttribute ("AAX_stepped_force_old_behavior"), "0");
    EXPECT_EQ (root->getChildByName ("on_load")->getStringAttribute ("AAX_useLegacyPluginID"), "0");
    EXPECT_TRUE (root->getChildByName ("snap")->getStringAttribute ("attackParam").startsWith ("0.02,0.02,0.02,0.05,"));
    EXPECT_TRUE (makerFile ("global.conf").existsAsFile());
}

TEST_F (ProcessorTest, LayoutsMonoAndStereoOnly)
{
    Processor p;
    auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    using Set = juce::AudioChannelSet;
    // Only matched mono-to-mono and stereo-to-stereo layouts are accepted. Mixed widths and
    // surround sets are refused.
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
}
