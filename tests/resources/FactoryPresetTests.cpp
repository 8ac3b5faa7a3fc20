/*
 * Checks the embedded factory-preset XML against the table written out below: how many presets
 * there are, their order and names, the single child element that holds each preset's values, and
 * each parameter's value in each slot. The fixture parses the embedded resource in SetUp before
 * every test and fails there if it is missing or malformed, so each test body can dereference
 * root. A value is compared as a number when its expected text parses completely as one, and as
 * exact text otherwise.
 */
#include "params/EmbeddedResources.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>

namespace
{
    // Sizes slotNames, each row's texts and the expected child count together, so adding a slot
    // means adding a name here and a text in every row.
    constexpr int numFactorySlots = 10;

    // Entry i must equal the _Name_ attribute of the i-th preset element, because factory presets
    // are identified by their position and not by a number attribute.
    const std::array<const char*, numFactorySlots> slotNames
    {
        "Default", "Mastering - Tight", "Mastering - Smooth", "Mastering - Warm", "Mastering - Punchy (PWF)",
        "Drum Bus - Deep Control", "Drum Bus - Smasher", "Drum Bus - Ger:Bra 2014", "Vocal Bus - Tight",
        "Vocal Bus - Warm",
    };

    // The factory-preset table: one row per parameter, one display text per slot.
    struct Row
    {
        const char* id;
        std::array<const char*, numFactorySlots> texts;
    };

    // Row order does not matter to the tests, but the row count does: each preset must hold
    // exactly this many attributes, so a parameter added to the resource also needs a row here.
    const Row table[] =
    {
        { "thresholdParam",      { "0.0", "-25.0", "-25.0", "-25.0", "-20.0", "-25.0", "-25.0", "-20.0", "-25.0", "-25.0" } },
        { "peakCrestParam",      { "3.0", "4.0", "6.0", "4.0", "0.0", "1.0", "Peak", "-2.0", "4.0", "RMS" } },
        { "softKneeParam",       { "1.0", "2.5", "4.0", "6.0", "1.5", "3.0", "1.0", "1.0", "2.0", "6.0" } },
        { "ratioParam",          { "2.0", "2.0", "2.0", "2.0", "2.0", "4.0", "4.0", "7.0", "2.5", "2.0" } },
        { "attackParam",         { "6.0", "7.0", "7.0", "7.0", "7.0", "1.0", "0.50", "0.02", "1.0", "0.02" } },
        { "releasePeakParam",    { "80", "60", "60", "60", "70", "40", "50", "30", "20", "20" } },
        { "releaseRMSParam",     { "220", "200", "400", "400", "165", "200", "200", "2.0", "180", "250" } },
        { "makeUpParam",         { "0.0", "0.0", "0.0", "0.0", "1.5", "0.0", "0.0", "0.0", "0.0", "0.0" } },
        { "dryMixParam",         { "off", "off", "off", "off", "off", "off", "off", "off", "off", "off" } },
        { "dryWetParam",         { "0", "0", "0", "0", "0", "0", "0", "0", "0", "0" } },
        { "dryMixModeParam",     { "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix" } },
        { "outGainParam",        { "0.0", "2.0", "2.0", "2.0", "2.0", "4.0", "6.0", "6.0", "3.0", "4.0" } },
        { "keyHPFrequencyParam", { "100", "200", "100", "200", "80", "80", "25", "50", "250", "200" } },
        { "keyHPSlopeParam",     { "3dB/oct", "3dB/oct", "6dB/oct", "3dB/oct", "6dB/Oct", "6dB/oct", "12dB/oct", "12dB/oct", "3dB/oct", "6dB/oct" } },
        { "keyStereoDiffParam",  { "80", "40", "0", "0", "60", "100", "0", "0", "100", "80" } },
        { "deltaParam",          { "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off" } },
        { "bypassParam",         { "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off" } },
        { "qualityParam",        { "Precise", "Precise", "Precise", "Precise", "Precise", "Precise", "Precise", "Precise", "Precise", "Precise" } },
        { "modeParam",           { "Stereo", "Stereo", "Stereo", "Stereo", "Stereo", "Stereo", "Stereo", "Stereo", "Stereo", "Stereo" } },
        { "grDispScaleParam",    { "0", "0", "0", "0", "1", "0", "0", "0", "0", "0" } },
        { "grDispModeParam",     { "Gain Reduction", "Gain Reduction", "Gain Reduction", "Gain Reduction", "Gain Reduction",
                                   "Gain Reduction", "Gain Reduction", "Gain Reduction", "Gain Reduction", "Gain Reduction" } },
    };

    // The whole text as a number, or nothing when it is not one ("off", "Peak", "3dB/oct").
    std::optional<double> asNumber (const juce::String& text)
    {
        // strtod needs a null-terminated buffer, which the std::string copy provides.
        const auto s = text.toStdString();
        char* end = nullptr;
        const auto value = std::strtod (s.c_str(), &end);

        // Rejects any text that strtod does not consume completely. For example, "3dB/oct" parses
        // as 3 but stops at 'd', so it counts as a name. The empty check is needed because an
        // empty string leaves end at its own end and would otherwise pass as 0.
        if (s.empty() || end != s.c_str() + s.size())
            return std::nullopt;

        return value;
    }

    std::unique_ptr<juce::XmlElement> parseFactoryPresets()
    {
        int size = 0;
        // The lookup fills size and returns null for an unknown name; in that case parsing is
        // skipped and nullptr reaches SetUp's assertion.
        const auto* data = quelmont::findEmbeddedResource ("presets_xml", size);
        // The explicit size means the embedded bytes do not need a terminator, and a malformed
        // document also yields nullptr.
        return data != nullptr ? juce::XmlDocument::parse (juce::String::fromUTF8 (data, size)) : nullptr;
    }

    class FactoryPresets : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            root = parseFactoryPresets();
            // A failed ASSERT in SetUp stops the test before its body runs, so the bodies never
            // see a null root.
            ASSERT_NE (root, nullptr);
        }

        std::unique_ptr<juce::XmlElement> root;
    };
}

TEST_F (FactoryPresets, HoldOnePresetPerFactorySlotInSlotOrder)
{
    // ASSERT rather than EXPECT because the loop below indexes children by slot and would get null
    // elements from a shorter list.
    ASSERT_EQ (root->getNumChildElements(), numFactorySlots);

    for (int slot = 0; slot < numFactorySlots; ++slot)
    {
        const auto* preset = root->getChildElement (slot);
        EXPECT_EQ (preset->getTagName(), "preset");
        EXPECT_EQ (preset->getStringAttribute ("_Name_"), slotNames[(size_t) slot]);
        EXPECT_FALSE (preset->hasAttribute ("_No_")) << "factory presets are numbered by their order";
    }
}

TEST_F (FactoryPresets, HoldEveryParameterInOneCorvanelChild)
{
    for (auto* preset : root->getChildIterator())
    {
        // Exactly one child, so child 0 is the element that holds the values.
        ASSERT_EQ (preset->getNumChildElements(), 1);
        const auto* values = preset->getChildElement (0);
        EXPECT_EQ (values->getTagName(), "Corvanel");
        // An equal count combined with the presence check for each row means the attribute set
        // matches the table exactly, with no extra attributes.
        EXPECT_EQ (values->getNumAttributes(), (int) std::size (table));

        for (const auto& row : table)
            EXPECT_TRUE (values->hasAttribute (row.id)) << row.id;
    }
}

TEST_F (FactoryPresets, HoldTheValuesOfTheFactoryTable)
{
    ASSERT_EQ (root->getNumChildElements(), numFactorySlots);

    for (int slot = 0; slot < numFactorySlots; ++slot)
    {
        // Looks the values up by tag rather than by position; the lookup returns null when the tag
        // is absent, which the next line turns into a failure.
        const auto* values = root->getChildElement (slot)->getChildByName ("Corvanel");
        ASSERT_NE (values, nullptr);

        for (const auto& row : table)
        {
            const juce::String expected (row.texts[(size_t) slot]);
            const auto actual = values->getStringAttribute (row.id);

            // numbers compare by value ("0.50" and "0.5" are the same setting), names as written
            if (const auto number = asNumber (expected))
            {
                // For example, an expected "0.50" and an actual "0.5" both parse to 0.5 and pass,
                // while an actual "off" fails the ASSERT and ends the test.
                const auto actualNumber = asNumber (actual);
                ASSERT_TRUE (actualNumber.has_value()) << slotNames[(size_t) slot] << " " << row.id << ": " << actual;
                EXPECT_EQ (*actualNumber, *number) << slotNames[(size_t) slot] << " " << row.id;
            }
            else
            {
                // Texts such as "Peak" or "3dB/oct" must match character for character, including
                // case.
                EXPECT_EQ (actual, expected) << slotNames[(size_t) slot] << " " << row.id;
            }
        }
    }
}
