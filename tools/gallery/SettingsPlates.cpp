/*
 * Renders the settings page to an image, one tab per call, without touching the user's real
 * settings or the network. useTemporaryHome moves HOME to a private folder before the state
 * controller is built, so any settings file it opens lands there. The state is then seeded with an
 * update check from an hour ago, and the page is built with stub objects: an update status that
 * reports a newer version and dialogs that do nothing. The snapshot is taken straight after
 * selecting the tab, so no message loop has to run.
 */
#include "SettingsPlates.h"

#include "overlays/SettingsOverlay.h"
#include "params/ProductParameters.h"
#include "processor/CorvanelAudioProcessor.h"

#include <cstdlib>

namespace quelmont::gallery
{

namespace
{
    /** Points HOME at a folder of the gallery's own for as long as the process runs,
        so the page never reads or writes the user's settings. */
    void useTemporaryHome()
    {
        // A function-local static, so the folder is chosen once and lives until the process exits;
        // later calls for other tabs reuse it.
        static const juce::TemporaryFile home;
        // The immediately invoked lambda runs only on the first call, because static
        // initialisation happens once; the directory is therefore created and the variables set a
        // single time.
        static const bool once = []
        {
            // TemporaryFile only picks a unique path, so the directory has to be created before
            // HOME can point at it.
            home.getFile().createDirectory();
            ::setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
            ::unsetenv ("XDG_CONFIG_HOME");
            return true;
        }();
        juce::ignoreUnused (once);
    }

    // Update status that never checks anything: it always reports an update, and its version
    // matches the one written into the state below.
    struct NewerVersionKnown : public UpdateStatus
    {
        void evaluateLatestVersion() override                           {}
        bool isUpdateAvailable() const noexcept override                { return true; }
        const juce::String& getLatestVersion() const noexcept override  { return latest; }
        juce::String latest { "1.7.0" };
    };

    /** Dialogs that never open: the pictures show the page alone. */
    struct NoDialogs : public UserDialogs
    {
        void chooseFile (const juce::String&, const juce::File&, const juce::String&, bool,
                         std::function<void (const juce::File&)>) override {}
        void showMessage (juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&,
                          juce::Component*) override {}
        void ask (const juce::String&, const juce::String&, const juce::String&, const juce::String&, juce::Component*,
                  std::function<void (bool)>) override {}
    };
}

juce::Image settingsTab (float scale, int tab)
{
    useTemporaryHome();

    params::StateController state (params::createParamManager(), "NVQ Quelmont.conf");
    state.writeSetting ("last_update_check", "version", "1.7.0");
    // Records the last check as one hour ago: 3600000 ms is 60 × 60 × 1000.
    state.writeSetting ("last_update_check", "time", juce::String (juce::Time::currentTimeMillis() - 3600000));

    NewerVersionKnown update;
    // The state and the update stub are locals declared before the page, so they outlive it; the
    // page takes ownership of the dialog stub.
    SettingsOverlay page ("SETTINGS", juce::AudioProcessor::wrapperType_AAX, state, update, std::make_unique<NoDialogs>());
    page.setScale (scale);
    page.setValues (1, 100, 0, true, scale, 184, 44100.0, false);
    page.selectTab (tab);

    // Snapshots the page's whole bounds, children included, at a factor of 1.0.
    return page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
}

} // namespace quelmont::gallery
