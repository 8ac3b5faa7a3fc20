#include "HostedPlugin.h"
#include "HostedValues.h"

#include <thread>

namespace quelmont::host
{
namespace
{

juce::String getInstanceName (juce::AudioPluginInstance& plugin)
{
    if (auto xml = getStateXml (plugin))
        if (auto* param = xml->getChildByName ("param"))
            return param->getStringAttribute ("instance");

    return {};
}

/** The state as XML with the instance name replaced. */
juce::MemoryBlock withInstanceName (const juce::MemoryBlock& state, const juce::String& name)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    juce::MemoryBlock result;

    if (xml != nullptr)
    {
        xml->getChildByName ("param")->setAttribute ("instance", name);
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
    }

    return result;
}

/** Same elements and attributes, numbers down to the last digit. */
::testing::AssertionResult sameState (const juce::XmlElement& a, const juce::XmlElement& b)
{
    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();

    if (a.isEquivalentTo (&b, false))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << a.toString (format) << "\nvs\n" << b.toString (format);
}

/** Moves a plug-in away from its defaults the way a host can: a program change (which
    the undo history records) and, once the host shows the program, automated values. */
void makeChanges (juce::AudioPluginInstance& plugin)
{
    plugin.setCurrentProgram (5);
    EXPECT_TRUE (pumpUntil ([&] { return hostShowsOwnValues (plugin); }));

    // JUCE's host hands its controller the values it heard off its message thread with
    // a timer, or before it saves; a user's next edit comes long after that.
    getComponentState (plugin);
    setParameterText (plugin, "Threshold", "-23.0");
    setParameterText (plugin, "Mode", "Sum");
    flushParameters (plugin);
}

class HostedState : public HostTest {};

TEST_F (HostedState, BlockIsBinaryXmlOfTheProductElement)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto component = getComponentState (*plugin);
    ASSERT_GT (component.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (component.getData());

    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    ASSERT_LE (length + 9, component.getSize());

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <NVQQuelmont")) << text;
    EXPECT_TRUE (text.endsWith ("</NVQQuelmont>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_EQ (bytes[8 + length], 0);

    // Everything after the processor's block is the wrapper's own private data.
    const juce::String trailer (bytes + component.getSize() - 15, 15);
    EXPECT_EQ (trailer, "JUCEPrivateData");

    auto xml = getStateXml (*plugin);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("info")->getStringAttribute ("version"), "1.6.4");
    EXPECT_EQ (xml->getChildByName ("param")->getStringAttribute ("instance"), "NVQ Quelmont (1)");
}

TEST_F (HostedState, NewInstanceRestoredFromTheStateMatchesTheOld)
{
    juce::MemoryBlock saved;
    std::unique_ptr<juce::XmlElement> savedXml;

    {
        auto first = createPlugin();
        auto second = createPlugin();
        ASSERT_NE (second, nullptr);
        ASSERT_EQ (getInstanceName (*second), "NVQ Quelmont (2)");

        makeChanges (*second);
        saved = getProcessorState (*second);
        savedXml = getStateXml (*second);
        ASSERT_NE (savedXml, nullptr);
    }

    // Both are gone, so the restored instance takes back the name "(2)" although the
    // registry would name a fresh one "(1)".
    auto restored = createPlugin();
    ASSERT_NE (restored, nullptr);
    setProcessorState (*restored, saved.getData(), saved.getSize());

    auto restoredXml = getStateXml (*restored);
    ASSERT_NE (restoredXml, nullptr);
    EXPECT_TRUE (sameState (*restoredXml, *savedXml));
    ASSERT_NE (restoredXml->getChildByName ("undo"), nullptr);
    EXPECT_GT (restoredXml->getChildByName ("undo")->getNumChildElements(), 0);

    EXPECT_EQ (getInstanceName (*restored), "NVQ Quelmont (2)");
    EXPECT_EQ (restored->getCurrentProgram(), 5);
    EXPECT_EQ (findParameter (*restored, "Threshold")->getCurrentValueAsText(), "-23.0");
    EXPECT_EQ (findParameter (*restored, "Mode")->getCurrentValueAsText(), "Sum");
    EXPECT_EQ (findParameter (*restored, "Ratio")->getCurrentValueAsText(), "4.0");
}

// Automation leaves values between display steps; a project saved and reopened gives
// them back exactly, not as their texts show them.
TEST_F (HostedState, ValuesBetweenDisplayStepsComeBackExactly)
{
    constexpr int productParameters = 21;
    juce::MemoryBlock saved;
    std::vector<float> positions;
    juce::StringArray texts;

    {
        auto plugin = createPlugin();
        ASSERT_NE (plugin, nullptr);
        const auto& params = plugin->getParameters();
        ASSERT_GE (params.size(), productParameters);

        for (int i = 0; i < productParameters; ++i)
            params[i]->setValueNotifyingHost (0.1234567f + 0.0378f * (float) i);

        flushParameters (*plugin);

        for (int i = 0; i < productParameters; ++i)
        {
            positions.push_back (params[i]->getValue());
            texts.add (params[i]->getCurrentValueAsText());
        }

        saved = getProcessorState (*plugin);
    }

    // The threshold at its position, -50 dB x 0.1234567 = -6.172835 dB, shows as "-6.2";
    // the state holds the exact number as well.
    auto savedXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (savedXml, nullptr);
    EXPECT_EQ (texts[0], "-6.2");
    EXPECT_EQ (savedXml->getStringAttribute ("thresholdParam"), "-6.2");
    EXPECT_NEAR (savedXml->getChildByName ("logical")->getDoubleAttribute ("thresholdParam"), -6.172835, 1.0e-6);

    auto restored = createPlugin();
    ASSERT_NE (restored, nullptr);
    setProcessorState (*restored, saved.getData(), saved.getSize());

    const auto& params = restored->getParameters();

    // Positions travel in single precision, and the ratio's mapping rounds its value to
    // tenths, so the host's own position for it is not one the plug-in reports back.
    for (int i = 0; i < productParameters; ++i)
    {
        if (params[i]->getName (100) != "Ratio")
        {
            EXPECT_NEAR (params[i]->getValue(), positions[(size_t) i], 1.0e-6f) << params[i]->getName (100);
        }

        EXPECT_EQ (params[i]->getCurrentValueAsText(), texts[i]) << params[i]->getName (100);
    }

    EXPECT_EQ (getProcessorState (*restored), saved);   // byte for byte

    // A text edited by hand still wins over the number stored with it.
    savedXml->setAttribute ("thresholdParam", "-7.5");
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*savedXml, edited);
    setProcessorState (*restored, edited.getData(), edited.getSize());
    EXPECT_EQ (findParameter (*restored, "Threshold")->getCurrentValueAsText(), "-7.5");
    EXPECT_FLOAT_EQ (findParameter (*restored, "Threshold")->getValue(), 0.15f);
    EXPECT_EQ (params[1]->getValue(), positions[1]);
}

TEST_F (HostedState, NameCarriedByAnotherLiveInstanceIsNotTaken)
{
    auto first = createPlugin();
    auto second = createPlugin();
    ASSERT_NE (second, nullptr);

    // "(1)" is taken and ends in ")": the second keeps its own name.
    const auto firstState = getProcessorState (*first);
    setProcessorState (*second, firstState.getData(), firstState.getSize());
    EXPECT_EQ (getInstanceName (*second), "NVQ Quelmont (2)");

    // A taken name that ends in a number is numbered afresh.
    const auto bus = withInstanceName (firstState, "Bus 2");
    setProcessorState (*first, bus.getData(), bus.getSize());
    EXPECT_EQ (getInstanceName (*first), "Bus 2");

    setProcessorState (*second, bus.getData(), bus.getSize());
    EXPECT_EQ (getInstanceName (*second), "Bus (1)");
}

TEST_F (HostedState, UnreadableBlocksResetToTheDefaultPreset)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto good = getProcessorState (*plugin);
    const auto* goodBytes = static_cast<const char*> (good.getData());
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (goodBytes + 4);

    std::vector<juce::MemoryBlock> blobs;
    juce::Random random (20261213);

    for (auto size : { 1, 8, 9, 64, 4096 })
    {
        juce::MemoryBlock noise ((size_t) size);

        for (size_t i = 0; i < noise.getSize(); ++i)
            noise[i] = (char) random.nextInt (256);

        blobs.push_back (noise);

        // The same noise behind the right magic, with a sane and with a huge length.
        if (size > 8)
        {
            std::memcpy (noise.getData(), "VC2!", 4);
            blobs.push_back (noise);
            noise[7] = 0x7f;
            blobs.push_back (noise);
        }
    }

    // Cut inside the XML text: the length field promises more than there is.
    for (auto cut : { (size_t) 9, (size_t) 8 + length / 2, (size_t) 8 + length - 3 })
        blobs.emplace_back (goodBytes, cut);

    for (size_t i = 0; i < blobs.size(); ++i)
    {
        SCOPED_TRACE ("blob " + juce::String ((int) i) + ", " + juce::String ((int) blobs[i].getSize()) + " bytes");

        makeChanges (*plugin);
        ASSERT_EQ (plugin->getCurrentProgram(), 5);

        setProcessorState (*plugin, blobs[i].getData(), blobs[i].getSize());
        EXPECT_EQ (plugin->getCurrentProgram(), 0);
        EXPECT_EQ (plugin->getProgramName (plugin->getCurrentProgram()), "Default");
        EXPECT_EQ (findParameter (*plugin, "Threshold")->getCurrentValueAsText(), "0.0");
        EXPECT_EQ (findParameter (*plugin, "Mode")->getCurrentValueAsText(), "Stereo");
    }

    EXPECT_EQ (getInstanceName (*plugin), "NVQ Quelmont (1)");
}

// The host saves and restores on a thread of its own while audio runs on another; its
// message thread stays responsive meanwhile, as JUCE's hosting needs it to be.
TEST_F (HostedState, SavedAndRestoredFromAnotherThreadWhileAudioRuns)
{
    auto plugin = createPlugin (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, 44100.0, 256);
    makeChanges (*plugin);
    const auto expected = getStateXml (*plugin);
    ASSERT_NE (expected, nullptr);

    std::atomic<bool> stateDone { false }, stop { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;

        while (! stop)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < 256; ++n)
                    block.setSample (ch, n, 0.5f * std::sin (0.05f * (float) n));

            plugin->processBlock (block, midi);
        }
    });

    std::thread state ([&]
    {
        for (int i = 0; i < 20; ++i)
        {
            juce::MemoryBlock block;
            plugin->getStateInformation (block);
            plugin->setStateInformation (block.getData(), (int) block.getSize());
        }

        stateDone = true;
    });

    while (! stateDone)
        pumpMessages();

    state.join();
    stop = true;
    audio.join();

    auto after = getStateXml (*plugin);
    ASSERT_NE (after, nullptr);
    EXPECT_TRUE (sameState (*after, *expected));
    EXPECT_EQ (findParameter (*plugin, "Threshold")->getCurrentValueAsText(), "-23.0");
}

} // namespace
} // namespace quelmont::host
