#include "processor/CorvanelTemplateAudioProcessor.h"
#include "params/ProductParameters.h"
#include "params/SettingsFile.h"

#include <cstdio>
#include <functional>

// Writes the seed states of the fuzz corpus: each as the processor saves it, and its
// XML text alone for the controller's own path; then the settings files the product
// wrote meanwhile, as seeds of the settings fuzzer. Run it with both corpus folders.

namespace
{
    using quelmont::CorvanelTemplateAudioProcessor;
    using namespace quelmont::params;

    void write (const juce::File& folder, const juce::String& name, CorvanelTemplateAudioProcessor& processor)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        folder.getChildFile (name + ".state").replaceWithData (saved.getData(), saved.getSize());

        juce::XmlElement root ("NVQQuelmont");
        processor.getStateController().getState (root);
        folder.getChildFile (name + ".xml").replaceWithText (root.toString());
    }
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s state-corpus-folder settings-corpus-folder\n", argv[0]);
        return 2;
    }

    const auto home = juce::File::createTempFile ("seed-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    const std::pair<const char*, std::function<void (StateController&)>> seeds[] {
        { "fresh", [] (StateController&) {} },
        { "user-preset", [] (StateController& c)
            {
                c.setParameterNormalised (thresholdIndex, 0.25f);
                c.setParameterNormalised (ratioIndex, 0.8f);
                c.storeUserPreset (c.getParamManager().getFactoryPresetCount(), "Drums bus");
            } },
        { "ab-unlinked", [] (StateController& c)
            {
                c.setParameterNormalised (attackIndex, 0.6f);
                c.switchToB();
                c.setParameterNormalised (attackIndex, 0.1f);
                c.setParameterNormalised (modeIndex, 1.0f);
            } },
        { "undo-steps", [] (StateController& c)
            {
                c.selectPreset (3);
                c.setParameterNormalised (thresholdIndex, 0.4f);
                c.setParameterNormalised (makeUpIndex, 0.7f);
                c.switchToB();
                c.copyAToB();
                c.renamePreset (3, "Renamed");
                c.undo();
            } } };

    for (const auto& [name, edit] : seeds)
    {
        CorvanelTemplateAudioProcessor processor;
        edit (processor.getStateController());
        write (folder, name, processor);
    }

    {
        // Settings a user changes besides the presets.
        CorvanelTemplateAudioProcessor processor;
        processor.getStateController().writeSetting ("ui_scale", "scale", "1.25");
        processor.getStateController().writeSetting ("refreshRate", "fps", "30");
        processor.getGlobalSettings().getAt (GlobalParamList::sliderMode).setValue (1.0, true);
        processor.getGlobalSettings().save();
    }

    const juce::File settingsFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    settingsFolder.createDirectory();

    for (const auto* name : { "NVQ Quelmont.conf", "global.conf" })
        juce::File (getMakerFolderPath (name)).copyFileTo (settingsFolder.getChildFile (juce::String (name).replaceCharacter (' ', '-')));

    {
        // The makeup's default stops make the file 40 kB; with a short list edited in
        // by hand, the product writes everything else into a few kB, which keeps the
        // settings fuzzer's inputs small.
        const juce::File product (getMakerFolderPath ("NVQ Quelmont.conf"));
        product.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Corvanel>\r\n"
                                 "  <snap makeUpParam=\"-60.0,-40.0,-20.0,-10.0,0.0,6.0,12.0,18.0\"/>\r\n</Corvanel>\r\n");
        CorvanelTemplateAudioProcessor processor;
        auto& c = processor.getStateController();
        c.setParameterNormalised (makeUpIndex, 0.6f);
        c.storeUserPreset (c.getParamManager().getFactoryPresetCount() + 1, "Vocals");
        c.storeAsDefault();
        c.writeSetting ("ui_scale", "scale", "1.5");
        product.copyFileTo (settingsFolder.getChildFile ("NVQ-Quelmont-short-snap.conf"));
    }

    home.deleteRecursively();
    return 0;
}
