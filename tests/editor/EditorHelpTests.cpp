/*
 * Tests that the help overlay has a title and text for every zone the editor registers, at UI
 * scales 1.0 and 1.5. Each test gets a fresh home, a processor and an editor built on that
 * processor. Teardown removes them in reverse order, so the editor goes before the processor it
 * was built on. openHelp switches the help button on and passes the click to buttonClicked, as a
 * real click would, then returns the layer the editor exposes.
 */
#include "editor/CorvanelTemplateAudioProcessorEditor.h"
#include "processor/CorvanelTemplateAudioProcessor.h"

#include "../common/FreshHome.h"

#include <gtest/gtest.h>

namespace
{
    class CompressorEditorHelp : public quelmont::testing::FreshHome
    {
    protected:
        void SetUp() override
        {
            FreshHome::SetUp();
            processor = std::make_unique<quelmont::CorvanelTemplateAudioProcessor>();
            editor = std::make_unique<quelmont::CorvanelTemplateAudioProcessorEditor> (*processor);
        }

        void TearDown() override
        {
            editor.reset();
            processor.reset();
            FreshHome::TearDown();
        }

        quelmont::DynamicHelpOverlay& openHelp()
        {
            // The toggle state is set without a notification and the click is handed over
            // directly, so the editor reads the new state exactly once.
            editor->helpButton.setToggleState (true, juce::dontSendNotification);
            editor->buttonClicked (&editor->helpButton);
            return *editor->getHelpLayer();
        }

        // Declared before the pointers, so it is destroyed after them and the GUI stays
        // initialised while they are torn down.
        const juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<quelmont::CorvanelTemplateAudioProcessor> processor;
        std::unique_ptr<quelmont::CorvanelTemplateAudioProcessorEditor> editor;
    };
}

TEST_F (CompressorEditorHelp, EveryZoneTheEditorRegistersHasHelp)
{
    // Each pass switches help off again at its end, so the next scale opens the layer from
    // scratch.
    for (const auto scale : { 1.0f, 1.5f })
    {
        editor->setUiScale (scale);
        auto& layer = openHelp();
        editor->timerTick();     // the frame registers the zones again

        // ASSERT rather than EXPECT: with fewer than six zones the loop below would prove little.
        ASSERT_GE (layer.getHelpZones().size(), 6u);

        for (const auto& zone : layer.getHelpZones())
        {
            const auto entry = layer.findHelp (zone.key);
            EXPECT_FALSE (entry.title.isEmpty()) << zone.key;
            EXPECT_FALSE (entry.text.trim().isEmpty()) << zone.key;
            // Every zone must overlap the editor's visible area.
            EXPECT_TRUE (editor->getLocalBounds().intersects (zone.bounds)) << zone.key;
        }

        EXPECT_EQ (layer.getBounds(), editor->getLocalBounds());
        EXPECT_FLOAT_EQ (layer.getScale(), scale);

        editor->helpButton.setToggleState (false, juce::dontSendNotification);
        editor->buttonClicked (&editor->helpButton);
    }
}
