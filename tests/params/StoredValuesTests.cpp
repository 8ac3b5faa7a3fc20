#include "StateTestFixture.h"

using namespace quelmont::params;

// Values that sit between display steps must come back exactly wherever a preset
// element stores them: the state itself, the inactive A/B slot and the presets of
// the settings file. The display texts alone would round them.
namespace
{
    struct Case { int index; double value; const char* text; };

    // One value per parameter, with the display text worked out by hand.
    const Case cases[] {
        { thresholdIndex,       -20.615,  "-20.6" },      // dB, one decimal
        { peakCrestIndex,         4.567,  "4.6" },        // dB with end texts
        { softKneeIndex,          2.345,  "2.3" },
        { ratioIndex,             2.345,  "2.3" },        // ratio
        { attackIndex,           10.895,  "11" },         // time: whole ms from 10 ms
        { releasePeakIndex,     123.456,  "123" },
        { releaseRMSIndex,       25.55,   "26" },
        { makeUpIndex,            1.234,  "1.2" },
        { dryMixIndex,          -12.345,  "-12.3" },      // dB with "off" below
        { dryWetIndex,           37.27,   "37.3" },       // percent, one decimal
        { dryMixModeIndex,        1.0,    "Dry Wet" },    // lists
        { outGainIndex,           3.217,  "3.2" },
        { keyHPFrequencyIndex,   93.7,    "94" },         // frequency
        { keyHPSlopeIndex,        3.0,    "12dB/Oct" },
        { keyStereoDiffIndex,    42.7,    "43" },         // percent, whole
        { deltaIndex,             1.0,    "On" },
        { bypassIndex,            0.0,    "Off" },
        { qualityIndex,           0.0,    "Eco" },
        { modeIndex,              2.0,    "Sum" },
        { grDispScaleIndex,       4.0,    "4" },
        { grDispModeIndex,        1.0,    "Total Gain" },
    };

    // Attack below 10 ms shows tenths, below 1 ms hundredths.
    const Case shortAttacks[] {
        { attackIndex, 4.567,  "4.6" },
        { attackIndex, 0.1234, "0.12" },
    };
}

class StoredValues : public quelmont::testing::StateFixture
{
protected:
    void setValues (const Case* begin, const Case* end)
    {
        for (auto c = begin; c != end; ++c)
            parameter (c->index).setValue (c->value, true);
    }

    template <typename Values>
    void expectValues (const Values& actual, const Case* begin, const Case* end)
    {
        for (auto c = begin; c != end; ++c)
            EXPECT_EQ (actual[(size_t) c->index], c->value) << manager().getAt (c->index).getID();
    }

    static std::vector<double> currentValues (StateController& c)
    {
        std::vector<double> v;
        for (int i = 0; i < productParameterCount; ++i)
            v.push_back (c.getValue (i));
        return v;
    }

    static juce::String stateText (StateController& c)
    {
        juce::XmlElement state ("NVQQuelmont");
        c.getState (state);
        return state.toString();
    }

    /** A fresh instance restored from the text; the settings file it would read is
        gone, so every value comes from the state. */
    std::unique_ptr<StateController> restored (const juce::String& text)
    {
        settingsFile().deleteFile();
        auto fresh = makeController();
        fresh->setState (*juce::parseXML (text));
        return fresh;
    }
};

TEST_F (StoredValues, TableSitsBetweenDisplaySteps)
{
    for (const auto& c : cases)
    {
        const auto& p = manager().getAt (c.index);
        EXPECT_EQ (p.getTextForValue (c.value), juce::String (c.text)) << p.getID();

        if (p.getNumSteps() == 0)
        {
            double shown = 0.0;
            ASSERT_TRUE (p.getValueForText (c.text, shown)) << p.getID();
            EXPECT_NE (shown, c.value) << p.getID();
        }
    }

    for (const auto& c : shortAttacks)
        EXPECT_EQ (parameter (c.index).getTextForValue (c.value), juce::String (c.text));
}

TEST_F (StoredValues, ComeBackExactlyThroughTheState)
{
    const auto check = [this] (const Case* begin, const Case* end)
    {
        setValues (begin, end);
        const auto first = stateText (*controller);

        auto fresh = restored (first);
        expectValues (currentValues (*fresh), begin, end);
        EXPECT_EQ (stateText (*fresh), first);   // byte for byte
    };

    check (std::begin (cases), std::end (cases));

    for (const auto& c : shortAttacks)
        check (&c, &c + 1);
}

TEST_F (StoredValues, ComeBackExactlyInTheInactiveSlot)
{
    setValues (std::begin (cases), std::end (cases));
    controller->copyAToB();
    controller->switchToB();
    controller->setParameterNormalised (thresholdIndex, 0.9f);   // B moves away from A
    const auto text = stateText (*controller);

    auto fresh = restored (text);
    expectValues (fresh->getParamManager().slotA.values, std::begin (cases), std::end (cases));
    EXPECT_EQ (stateText (*fresh), text);

    fresh->switchToA();
    expectValues (currentValues (*fresh), std::begin (cases), std::end (cases));
}

TEST_F (StoredValues, ComeBackExactlyFromTheSettingsFile)
{
    setValues (std::begin (cases), std::end (cases));
    controller->storeUserPreset (13, "Between steps");
    controller->selectPreset (2);

    // The quality stays as it is when a preset is selected, so the record tells.
    auto second = makeController();
    expectValues (second->getParamManager().workingBank[13].values, std::begin (cases), std::end (cases));
    second->selectPreset (13);
    EXPECT_EQ (second->getValue (thresholdIndex), -20.615);
}

// A state saved while the plug-in follows host positions: values as the mappings
// give them, far from any decimal.
TEST_F (StoredValues, ComeBackExactlyFromHostPositions)
{
    for (int i = 0; i < productParameterCount; ++i)
        controller->setParameterNormalised (i, 0.1234567f + 0.0378f * (float) i);

    const auto before = currentValues (*controller);
    const auto text = stateText (*controller);
    auto fresh = restored (text);

    EXPECT_EQ (currentValues (*fresh), before);
    EXPECT_EQ (stateText (*fresh), text);
}

// A text that is no longer what the stored number displays as was changed by hand
// (or written without a number): the text wins, in every place a preset is read.
TEST_F (StoredValues, TextEditedByHandWins)
{
    setValues (std::begin (cases), std::end (cases));
    controller->storeUserPreset (13, "Between steps");

    {
        auto settings = juce::parseXML (settingsFile());
        ASSERT_NE (settings, nullptr);
        auto* preset = settings->getChildByName ("presets")->getChildByName ("preset");
        ASSERT_EQ (preset->getIntAttribute ("_No_"), 1003);
        preset->setAttribute ("attackParam", "30");
        ASSERT_TRUE (settings->writeTo (settingsFile()));

        auto second = makeController();
        second->selectPreset (13);
        EXPECT_EQ (second->getValue (attackIndex), 30.0);
        EXPECT_EQ (second->getValue (ratioIndex), 2.345);   // the others stay exact
    }

    controller->copyAToB();
    controller->switchToB();
    controller->setParameterNormalised (thresholdIndex, 0.9f);

    auto state = juce::parseXML (stateText (*controller));
    state->setAttribute ("attackParam", "30");
    state->getChildByName ("A")->setAttribute ("attackParam", "30");

    auto fresh = restored (state->toString());
    EXPECT_EQ (fresh->getValue (attackIndex), 30.0);
    EXPECT_EQ (fresh->getParamManager().slotA.values[(size_t) attackIndex], 30.0);
    EXPECT_EQ (fresh->getValue (thresholdIndex), controller->getValue (thresholdIndex));
    EXPECT_EQ (fresh->getParamManager().slotA.values[(size_t) ratioIndex], 2.345);
}
