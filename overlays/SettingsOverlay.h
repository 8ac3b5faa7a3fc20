#pragma once

#include "LocalDataManager.h"
#include "SettingsWidgets.h"
#include "UpdateStatus.h"
#include "UserDialogs.h"
#include "WindowOverlay.h"
#include "WriteFailureNotice.h"

#include "params/StateController.h"

#include <array>
#include <memory>
#include <vector>

namespace quelmont
{

//==============================================================================
/**
    The settings page: a column of tabs beside the selected tab's page. It shows the
    user's preferences, reports every change as a "changeSettings_..." action message
    for the editor to apply and store, opens the maker's pages, starts the update
    check, manages the local data, writes the AAX option and shows the about text.

    The page reopens on the tab selected last in any instance. The editor fills it
    with setValues() once; setValues() sends nothing. Message thread only.
*/
class SettingsOverlay : public WindowOverlay,
                        public juce::Slider::Listener
{
public:
    enum Tab { sliders, graphics, processing, aaxConfig, localData, updates, help, about, numTabs };

    /** wrapperType is juce::AudioProcessor's; the "AAX Config" tab is shown for AAX
        only. Without dialogs the system's are used. Checks that the maker folder can
        be written and warns when it cannot. */
    SettingsOverlay (const juce::String& titleText, int wrapperType, params::StateController&, UpdateStatus&,
                     std::unique_ptr<UserDialogs> dialogs = {});
    ~SettingsOverlay() override;

    //==== filled by the editor =================================================
    void setValues (int sliderMode, int sensitivity, int incrementMode, bool checkForUpdate, float uiScale,
                    int latencySamples, double sampleRate, bool highestQuality);

    //==== read by the editor when it handles the page's messages ===============
    /** 1.25 when "125%" is on, else 1.5 when "150%" is on, else 1.0. */
    float getScale() const;
    int getSensitivity() const;
    int getFramerate() const;
    /** On: the left button drags continuously, the right one steps. */
    bool getIncrementToggle() const;
    bool isLinearMode() const;
    bool isCheckForUpdate() const;
    bool isHighestQuality() const;

    //==== tabs, texts and marker ===============================================
    void selectTab (int index);
    int getSelectedTab() const noexcept                 { return selectedTab; }
    bool isTabShown (int index) const;
    /** The update status of the "Updates" tab; an error text names a failed check. */
    void updateStatusText (const juce::String& errorText);
    /** Shows the marker beside "Updates" exactly when an update is available. */
    void refreshUpdateMarker();
    /** Fills the about text and the "Processing" tab's text. */
    void buildAboutText();

    /** "Plugin Latency: ... samples (... ms)", then the sample rate. */
    static juce::String makeProcessingText (int latencySamples, double sampleRate);
    /** "Version: ...", the build date and the format, then the credits. */
    static juce::String makeAboutText (int wrapperType);

    //==== component ============================================================
    void setScale (float newScale) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    //==== controls, public for the editor and tests ============================
    std::array<juce::ToggleButton, numTabs> tabButtons;
    juce::ToggleButton velocityButton { "Velocity" }, linearButton { "Linear" };
    juce::Slider sensitivitySlider, framerateSlider;
    juce::ToggleButton invertButtonsBox { "Invert Left/Right Buttons" };
    MouseToggleButton mouseToggle;
    juce::ToggleButton scale100Button { "100%" }, scale125Button { "125%" }, scale150Button { "150%" };
    juce::TextEditor processingText;
    juce::ToggleButton highestQualityBox { "Highest quality rendering" };
    juce::ToggleButton legacyPluginIdBox { "Force legacy plugin ID compatibility" };
    juce::TextButton deleteDataButton, viewDataButton;
    juce::TextButton exportButton { "Export Zip" }, importButton { "Import Zip" };
    juce::TextEditor statusText;
    juce::TextButton checkUpdatesButton { "Check for updates" }, downloadButton { "Download latest version" };
    juce::ToggleButton checkForUpdateBox { "Check for updates (once per day)" };
    juce::TextButton manualButton { "User manual" }, tutorialButton { "Official video tutorial" },
                     reportBugButton { "Report a bug" }, supportButton { "Support" };
    juce::TextButton websiteButton, facebookButton, twitterButton;
    juce::TextEditor aboutText;
    MenuMarker updateMarker;

private:
    //==============================================================================
    /** One headline of a page, the next one down in its list of titles. */
    void addTitle (Tab, const juce::String& text, juce::LookAndFeel&);
    /** A read-only text field of a page. */
    void addText (Tab, juce::TextEditor&, const juce::String& text);
    void addToPage (Tab, juce::Component&, juce::LookAndFeel&);
    void addListened (Tab, juce::Button&, juce::LookAndFeel&);

    void buildPages();
    void layOutPage (Tab, int pageWidth, int pageHeight);
    void checkMakerFolderAccess();
    void applyLegacyPluginIdOption();
    /** "Importing..." or "Exporting..." on its button while one runs, the data buttons off. */
    void showDataActivity();
    void applyFramerate();
    void showStoredFramerate();
    void showTab (int index);

    const int wrapperType;
    params::StateController& stateController;
    UpdateStatus& update;
    std::unique_ptr<UserDialogs> dialogs;
    WriteFailureNotice writeFailures;
    LocalDataManager localDataManager;

    LookAndFeelOverlayCheckbox checkboxLookAndFeel;
    LfTextEditor textLookAndFeel;

    int latencySamples = 0;
    double sampleRate = 0.0;
    int selectedTab = 0;

    juce::Viewport pageContainer;
    std::array<juce::Component, numTabs> pages;
    std::array<std::vector<std::unique_ptr<juce::Label>>, numTabs> titles;   // headlines of each page, top down
    juce::TextEditor aaxExplanation, aaxFixText, localDataText, exportText, importText;
    juce::ShapeButton logo { "logo", juce::Colour (0xff000000), juce::Colour (0xff000000), juce::Colour (0xff000000) };
    juce::Label productTitle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsOverlay)
};

} // namespace quelmont
