/*
 * Builds and runs the settings page: a column of tab buttons on the left and a viewport that shows
 * one page component per tab, each page holding its titles, read-only texts and controls. The
 * constructor builds every page once, sizes the overlay at the current scale and reopens the tab
 * chosen last, which a file-level variable keeps for every instance in the process. The editor
 * then fills the controls silently with setValues, and each later click or slider move turns into
 * an action message for the editor. The framerate and the AAX legacy-ID option are written to the
 * settings store here and rolled back when writing fails. Layout uses design lengths at 100 %
 * passed through scaled(), so setScale only pushes the scale into the looks and lays everything
 * out again.
 */
#include "SettingsOverlay.h"

#include "BuildDate.h"
#include "FolderOpener.h"
#include "MakerAddresses.h"
#include "UrlLauncher.h"
#include "WriteAccessCheck.h"

#include "lookandfeel/SharedFonts.h"
#include "params/SettingsFile.h"
#include "processor/CorvanelAudioProcessor.h"

namespace quelmont
{

namespace
{
    // Design lengths at 100 %; see resized().
    constexpr int pageWidth = 460, pageHeight = 360;
    // The pitch is one more than the tab height, leaving a 1-unit gap between tabs. For example,
    // the third shown tab sits at y = 15 + 2 × 23 = 61.
    constexpr int tabX = 15, tabY = 15, tabWidth = 100, tabHeight = 22, tabPitch = 23;
    constexpr int containerX = 120, containerY = 15;
    // row is the vertical step between lines of a page, gap an extra step between groups, and
    // lineHeight the height of one control line, all at 100 % before scaled().
    constexpr int row = 34, gap = 24, lineHeight = 22;
    // Font height of the read-only texts before scaling; resized multiplies it by the scale, so 14
    // becomes 21 at 150 %.
    constexpr float textHeight = 14.0f;

    // Indexed by Tab value, so these eight names must keep the enum's order; buildPages reads
    // tabNames[i] for every i below numTabs.
    const char* const tabNames[] = { "Sliders", "Graphics", "Processing", "AAX Config",
                                     "Local Data", "Updates", "Help", "About" };

    // The page reopens on the tab chosen last, in every instance of the process.
    int lastSelectedTab = 0;

    // Makes a one-character caption from a code point for the symbol buttons; their tooltips carry
    // the meaning.
    juce::String glyph (int codePoint)     { return juce::String::charToString ((juce::juce_wchar) codePoint); }

    /** The maker's mark: a ring open to the right around a dot. */
    juce::Path makeLogo()
    {
        // Outer edge of the band: an arc of radius 46 around (50, 50) from 0.6 to 2π − 0.6 rad,
        // leaving a 1.2 rad opening centred on angle 0.
        juce::Path ring;
        ring.addCentredArc (50.0f, 50.0f, 46.0f, 46.0f, 0.0f, 0.6f, juce::MathConstants<float>::twoPi - 0.6f, true);
        // Inner edge at radius 30, drawn back the other way and continuing the same subpath, so
        // closing it joins both ends into one band 16 units thick.
        ring.addCentredArc (50.0f, 50.0f, 30.0f, 30.0f, 0.0f, juce::MathConstants<float>::twoPi - 0.6f, 0.6f, false);
        ring.closeSubPath();

        // Drawn in a 100 × 100 design box; the dot spans 38 to 62 on both axes, so it sits centred
        // in the ring.
        juce::Path logo;
        logo.addPath (ring);
        logo.addEllipse (38.0f, 38.0f, 24.0f, 24.0f);
        return logo;
    }

    // Common setup for every read-only text: word-wrapped multi-line, no caret and no scrollbars;
    // the about text turns its scrollbars back on afterwards.
    void setUpText (juce::TextEditor& t, juce::LookAndFeel& look)
    {
        t.setLookAndFeel (&look);
        t.setReadOnly (true);
        t.setMultiLine (true, true);
        t.setCaretVisible (false);
        t.setScrollbarsShown (false);
        // No top indent: the fields are only as high as their lines at every scale.
        t.setIndents (4, 0);
    }
}

//==============================================================================
SettingsOverlay::SettingsOverlay (const juce::String& titleText, int wrapper, params::StateController& controller,
                                  UpdateStatus& updateStatus, std::unique_ptr<UserDialogs> userDialogs)
    : WindowOverlay (titleText),
      wrapperType (wrapper),
      stateController (controller),
      update (updateStatus),
      dialogs (userDialogs != nullptr ? std::move (userDialogs) : std::make_unique<SystemDialogs>()),
      localDataManager (*dialogs, this)
{
    // Must run before setSize, because a size change calls resized, and layOutPage indexes each
    // page's titles, which only exist once the pages are built.
    buildPages();
    // From here on, the data buttons' captions and enabled states follow the manager's activity.
    localDataManager.onActivityChange = [this] { showDataActivity(); };
    setSize (scaled (pageWidth), scaled (pageHeight));
    // Runs during construction, so a warning dialog can appear before the page is first shown.
    checkMakerFolderAccess();
    // The remembered tab can be the AAX tab, chosen from an AAX instance; selectTab falls back to
    // Sliders when this wrapper hides it.
    selectTab (lastSelectedTab);
}

// The titles and every control are children of a page, so walking the pages' children reaches them
// all; the tab buttons are direct children of the overlay.
SettingsOverlay::~SettingsOverlay()
{
    // Children go before the looks they point at.
    for (auto& page : pages)
        for (auto* child : page.getChildren())
            child->setLookAndFeel (nullptr);

    for (auto& tab : tabButtons)
        tab.setLookAndFeel (nullptr);
}

//==============================================================================
void SettingsOverlay::addTitle (Tab tab, const juce::String& text, juce::LookAndFeel& look)
{
    // The label is owned by the page's title list, and the page only holds it as a child. Call
    // order sets the index: the first addTitle of a tab becomes pageTitles[0] in layOutPage.
    auto& label = *titles[(size_t) tab].emplace_back (std::make_unique<juce::Label> (juce::String(), text));
    addToPage (tab, label, look);
}

void SettingsOverlay::addText (Tab tab, juce::TextEditor& editor, const juce::String& text)
{
    // Every text field gets the same text look, whatever look the other controls of its page use.
    setUpText (editor, textLookAndFeel);
    editor.setText (text, false);
    pages[(size_t) tab].addAndMakeVisible (editor);
}

void SettingsOverlay::addToPage (Tab tab, juce::Component& c, juce::LookAndFeel& look)
{
    c.setLookAndFeel (&look);
    pages[(size_t) tab].addAndMakeVisible (c);
}

void SettingsOverlay::addListened (Tab tab, juce::Button& b, juce::LookAndFeel& look)
{
    // The overlay is the one listener for all buttons; buttonClicked tells them apart by address.
    b.addListener (this);
    addToPage (tab, b, look);
}

void SettingsOverlay::buildPages()
{
    // Hidden tabs still keep their slot in tabButtons, so a button's index always equals its Tab
    // value.
    for (int i = 0; i < numTabs; ++i)
    {
        auto& tab = tabButtons[(size_t) i];
        tab.setButtonText (tabNames[i]);
        tab.setLookAndFeel (&buttonLookAndFeel);
        tab.addListener (this);
        // Added hidden, then made visible only when isTabShown allows, so the AAX tab never shows
        // outside AAX.
        addChildComponent (tab);
        tab.setVisible (isTabShown (i));
    }

    // Pages are sized to the viewport in resized, so nothing ever needs scrolling there.
    pageContainer.setScrollBarsShown (false, false);
    addAndMakeVisible (pageContainer);
    // Stays hidden until refreshUpdateMarker finds an update.
    updateMarker.setVisible (false);
    addChildComponent (updateMarker);

    // Sliders
    addTitle (sliders, "Continuous Drag", buttonLookAndFeel);
    velocityButton.setTooltip ("Velocity: Control movement depends on mouse speed.");
    linearButton.setTooltip ("Linear: Control movement proportional to mouse movement.");

    // One radio group with toggling clicks: turning one on turns the other off, and both state
    // changes reach buttonClicked.
    for (auto* b : { &velocityButton, &linearButton })
    {
        b->setRadioGroupId (1, juce::dontSendNotification);
        b->setClickingTogglesState (true);
        addListened (sliders, *b, overlayLookAndFeel);
    }

    addTitle (sliders, "Drag Sensitivity", buttonLookAndFeel);
    addTitle (sliders, "Mouse Configuration", buttonLookAndFeel);

    // Both sliders share a style and a listener; sliderValueChanged tells them apart.
    for (auto* s : { &sensitivitySlider, &framerateSlider })
    {
        s->setSliderStyle (juce::Slider::LinearBarVertical);
        s->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff444444));
        s->addListener (this);
    }

    // Whole percentages from 1 to 200, showing 100 until setValues runs; the double-click reset
    // also returns it to 100.
    sensitivitySlider.setRange (1.0, 200.0, 1.0);
    sensitivitySlider.setValue (100.0, juce::dontSendNotification);
    sensitivitySlider.setTextValueSuffix ("%");
    sensitivitySlider.setDoubleClickReturnValue (true, 100.0, juce::ModifierKeys::altModifier);
    sensitivitySlider.setTooltip ("Linear mode mouse sensivity.");
    addToPage (sliders, sensitivitySlider, overlayLookAndFeel);

    // The cast gives both entries one element type, since MouseToggleButton is a different class.
    // These two are kept opposite by hand in buttonClicked, not by a radio group.
    for (juce::Button* b : { static_cast<juce::Button*> (&invertButtonsBox), static_cast<juce::Button*> (&mouseToggle) })
    {
        b->setClickingTogglesState (true);
        addListened (sliders, *b, checkboxLookAndFeel);
    }

    // Graphics
    addTitle (graphics, "User Interface Scale", buttonLookAndFeel);

    // The three scale buttons form one radio group, so turning one on turns the other two off.
    for (auto* b : { &scale100Button, &scale125Button, &scale150Button })
    {
        b->setRadioGroupId (22, juce::dontSendNotification);
        b->setClickingTogglesState (true);
        addListened (graphics, *b, overlayLookAndFeel);
    }

    addTitle (graphics, "Framerate", buttonLookAndFeel);
    // Frames per second from 1 to 100, showing 25 until showStoredFramerate puts in the stored
    // value.
    framerateSlider.setRange (1.0, 100.0, 1.0);
    framerateSlider.setValue (25.0, juce::dontSendNotification);
    framerateSlider.setTextValueSuffix (" FPS");
    framerateSlider.setDoubleClickReturnValue (true, 25.0, juce::ModifierKeys::altModifier);
    addToPage (graphics, framerateSlider, overlayLookAndFeel);

    // Processing
    addTitle (processing, "Processing", buttonLookAndFeel);
    // Left empty here; buildAboutText fills it from the latency and sample rate.
    addText (processing, processingText, {});
    highestQualityBox.setClickingTogglesState (true);
    addListened (processing, highestQualityBox, checkboxLookAndFeel);

    // AAX Config
    addTitle (aaxConfig, "AAX Configuration", buttonLookAndFeel);
    addText (aaxConfig, aaxExplanation,
             "These settings are meant to troubleshoot AAX specific issues. Use only if advised to do so.");
    addText (aaxConfig, aaxFixText, "Fix an AAX Plugin ID issue preventing Protools from identifying "
                                    + juce::String (CorvanelAudioProcessor::productName) + " on recall.");
    legacyPluginIdBox.setClickingTogglesState (true);
    addListened (aaxConfig, legacyPluginIdBox, checkboxLookAndFeel);

    // Local Data
    addTitle (localData, "Local Data Management", buttonLookAndFeel);
    // The glyph caption alone would say nothing, so the tooltip names the action.
    deleteDataButton.setButtonText (glyph (0xf1f8));
    deleteDataButton.setTooltip ("Delete the local data of all Corvanel plugins, including preferences and user presets.");
    viewDataButton.setButtonText (glyph (0xf07c));
    viewDataButton.setTooltip ("View the local data directory in Finder/Explorer.");
    addListened (localData, deleteDataButton, symbolLookAndFeel);
    addListened (localData, viewDataButton, symbolLookAndFeel);
    addText (localData, localDataText,
             "User preferences and presets are stored on this computer as configuration files. The local data "
             "manager lets you browse, export and import them.\n\nImportant: These operations affect *all* NVQ "
             "plugins, not just " + juce::String (CorvanelAudioProcessor::productName));
    addTitle (localData, "Local Data Export", buttonLookAndFeel);
    addText (localData, exportText, "Creates a zip file of the Corvanel specific local data (preferences and presets).");
    addListened (localData, exportButton, checkboxLookAndFeel);
    addTitle (localData, "Local Data Import", buttonLookAndFeel);
    addText (localData, importText,
             "Imports a zipped local data package. This operation overwrites any previously present local data.");
    addListened (localData, importButton, checkboxLookAndFeel);

    // Updates
    addTitle (updates, "Product Updates", buttonLookAndFeel);
    // Empty until updateStatusText writes the last check's result.
    addText (updates, statusText, {});
    addListened (updates, checkUpdatesButton, checkboxLookAndFeel);
    addListened (updates, downloadButton, checkboxLookAndFeel);
    addTitle (updates, "Automatic Lookups", buttonLookAndFeel);
    checkForUpdateBox.setClickingTogglesState (true);
    addListened (updates, checkForUpdateBox, checkboxLookAndFeel);

    // Help
    addTitle (help, "Documentation and Support", buttonLookAndFeel);

    for (auto* b : { &manualButton, &tutorialButton, &reportBugButton, &supportButton })
        addListened (help, *b, checkboxLookAndFeel);

    // About
    logo.setShape (makeLogo(), false, true, false);
    addToPage (about, logo, overlayLookAndFeel);
    productTitle.setText (CorvanelAudioProcessor::productName, juce::dontSendNotification);
    addToPage (about, productTitle, bigLabelLookAndFeel);
    websiteButton.setButtonText (glyph (0xf0ac));
    websiteButton.setTooltip ("Corvanel website");
    facebookButton.setButtonText (glyph (0xf09a));
    facebookButton.setTooltip ("Corvanel Facebook page");
    twitterButton.setButtonText (glyph (0xf099));
    twitterButton.setTooltip ("Corvanel @ Twitter");

    for (auto* b : { &websiteButton, &facebookButton, &twitterButton })
        addListened (about, *b, symbolLookAndFeel);

    addText (about, aboutText, {});
    // The only text field that scrolls, since the about text can be taller than its page.
    aboutText.setScrollbarsShown (true);
}

//==============================================================================
void SettingsOverlay::setValues (int sliderMode, int sensitivity, int incrementMode, bool checkForUpdate,
                                 float uiScale, int latency, double rate, bool highestQuality)
{
    // Any other sliderMode leaves both buttons as they were.
    if (sliderMode == 0 || sliderMode == 1)
    {
        linearButton.setToggleState (sliderMode == 1, juce::dontSendNotification);
        velocityButton.setToggleState (sliderMode == 0, juce::dontSendNotification);
    }

    // Exact comparisons: a scale other than the three, say 1.1, leaves all buttons off, and
    // getScale then reports 1.0.
    scale100Button.setToggleState (std::equal_to<float>() (uiScale, 1.0f), juce::dontSendNotification);
    scale125Button.setToggleState (std::equal_to<float>() (uiScale, 1.25f), juce::dontSendNotification);
    scale150Button.setToggleState (std::equal_to<float>() (uiScale, 1.5f), juce::dontSendNotification);

    // Mode 0 turns the mouse toggle on and any other value turns the invert box on, so the two
    // always disagree.
    mouseToggle.setToggleState (incrementMode == 0, juce::dontSendNotification);
    invertButtonsBox.setToggleState (incrementMode != 0, juce::dontSendNotification);
    // Slider::setValue keeps the value inside 1 to 200, so a stored 500 shows as 200.
    sensitivitySlider.setValue (sensitivity, juce::dontSendNotification);
    checkForUpdateBox.setToggleState (checkForUpdate, juce::dontSendNotification);
    highestQualityBox.setToggleState (highestQuality, juce::dontSendNotification);
    // Kept for buildAboutText, which turns them into the Processing tab's text.
    latencySamples = latency;
    sampleRate = rate;

    // The framerate is not passed in; it comes straight from the settings store.
    showStoredFramerate();

    // Starts as "0", so the box is on only when the stored value reads exactly "1".
    juce::String legacyId ("0");
    stateController.readSetting ("on_load", "AAX_useLegacyPluginID", legacyId);
    legacyPluginIdBox.setToggleState (legacyId == "1", juce::dontSendNotification);

    // The comparison runs first, so the status text and the marker agree.
    buildAboutText();
    refreshUpdateMarker();
    updateStatusText ({});
}

// Checked in order, so 125 % wins if two buttons were somehow on, and no button on means 1.0.
float SettingsOverlay::getScale() const
{
    if (scale125Button.getToggleState())
        return 1.25f;

    return scale150Button.getToggleState() ? 1.5f : 1.0f;
}

// The slider steps by 1, so these casts drop no fraction.
int SettingsOverlay::getSensitivity() const         { return (int) sensitivitySlider.getValue(); }
int SettingsOverlay::getFramerate() const           { return (int) framerateSlider.getValue(); }
// True when the mouse toggle is on, which setValues sets for increment mode 0.
bool SettingsOverlay::getIncrementToggle() const    { return mouseToggle.getToggleState(); }
bool SettingsOverlay::isLinearMode() const          { return linearButton.getToggleState(); }
bool SettingsOverlay::isCheckForUpdate() const      { return checkForUpdateBox.getToggleState(); }
bool SettingsOverlay::isHighestQuality() const      { return highestQualityBox.getToggleState(); }

//==============================================================================
bool SettingsOverlay::isTabShown (int index) const
{
    // For example, isTabShown(3) is false in a VST3 instance, and any index outside 0 to numTabs −
    // 1 is false everywhere.
    return index >= 0 && index < numTabs
        && (index != aaxConfig || wrapperType == juce::AudioProcessor::wrapperType_AAX);
}

void SettingsOverlay::selectTab (int index)
{
    // An unknown or hidden index falls back to Sliders instead of showing a page with no tab.
    if (! isTabShown (index))
        index = sliders;

    // Toggled silently, so selecting a tab never calls buttonClicked again.
    for (int i = 0; i < numTabs; ++i)
        tabButtons[(size_t) i].setToggleState (i == index, juce::dontSendNotification);

    showTab (index);
    // Kept per instance and in the file-level variable, which the next instance reopens.
    selectedTab = lastSelectedTab = index;
}

void SettingsOverlay::showTab (int index)
{
    pageContainer.setViewedComponent (&pages[(size_t) index], false);
    pages[(size_t) index].setVisible (true);
}

void SettingsOverlay::refreshUpdateMarker()
{
    // The status recomputes availability first, so the marker reflects the latest stored version.
    update.evaluateLatestVersion();
    updateMarker.setVisible (update.isUpdateAvailable());
}

void SettingsOverlay::updateStatusText (const juce::String& errorText)
{
    // After a failed check both buttons are on: the user can retry or go to the product page.
    if (errorText.isNotEmpty())
    {
        statusText.setText ("Can't check update, " + errorText + "\n", false);
        checkUpdatesButton.setEnabled (true);
        downloadButton.setEnabled (true);
        return;
    }

    juce::String version, time;
    stateController.readSetting ("last_update_check", "version", version);
    stateController.readSetting ("last_update_check", "time", time);

    // With no recorded version the text is cleared and both buttons keep their states.
    if (version.isEmpty())
    {
        statusText.setText ({}, false);
        return;
    }

    if (time.isEmpty())
    {
        statusText.setText ("Haven't searched for updates yet", false);
        checkUpdatesButton.setEnabled (true);
        downloadButton.setEnabled (false);
        return;
    }

    if (update.isUpdateAvailable())
    {
        statusText.setText ("A product update is available!\nPlease download version " + version, false);
        checkUpdatesButton.setEnabled (true);
        downloadButton.setEnabled (true);
        return;
    }

    // The stored time is milliseconds since the epoch. For example, 90 minutes is 5,400,000 ms,
    // giving days 0 and hours 1, so the text reads "1 hour(s) ago".
    const auto elapsed = (float) (juce::Time::currentTimeMillis() - time.getLargeIntValue());
    // Days, hours and minutes are cut down to whole units, but seconds are rounded: 0.6 s reads "1
    // second(s)" and 0.4 s reads "just a moment ago".
    const auto days = (int) (elapsed / 86400000.0f), hours = (int) (elapsed / 3600000.0f),
               minutes = (int) (elapsed / 60000.0f), seconds = (int) (elapsed / 1000.0f + 0.5f);

    juce::String age;

    if (days >= 1)
        age = "Searched for updates " + juce::String (days) + " day(s) ago.";
    else if (hours >= 1)
        age = "Searched for updates " + juce::String (hours) + " hour(s) ago.";
    else if (minutes >= 1)
        age = "Searched for updates " + juce::String (minutes) + " minute(s) ago.";
    else if (seconds >= 1)
        age = "Searched for updates " + juce::String (seconds) + " second(s) ago.";
    else
        age = "Searched for updates just a moment ago.";

    statusText.setText ("Product is up to date.\n" + age, false);
    checkUpdatesButton.setEnabled (true);
    downloadButton.setEnabled (false);
}

//==============================================================================
juce::String SettingsOverlay::makeProcessingText (int latency, double rate)
{
    // A zero, negative, NaN or infinite rate counts as unknown.
    const auto rateKnown = rate > 0.0 && std::isfinite (rate);

    // Without a sample rate the latency has no duration to show.
    if (! rateKnown)
        return "Plugin Latency: " + juce::String (latency) + " samples\n\nI/O Sample-Rate: unknown";

    // For example, 512 samples at 48000 Hz gives 1000 / 48000 × 512 = 10.667 ms at three decimals;
    // a latency below 1 shows "0".
    const auto ms = latency < 1 ? juce::String ("0") : juce::String (1000.0 / rate * latency, 3);
    // The rate is rounded for display, so 44100.4 shows as 44100 Hz.
    return "Plugin Latency: " + juce::String (latency) + " samples (" + ms + " ms)\n\n"
         + "I/O Sample-Rate: " + juce::String (juce::roundToInt (rate)) + " Hz";
}

juce::String SettingsOverlay::makeAboutText (int wrapper)
{
    juce::String format;

    switch (wrapper)
    {
        case juce::AudioProcessor::wrapperType_VST:        format = " VST2"; break;
        case juce::AudioProcessor::wrapperType_VST3:       format = " VST3"; break;
        case juce::AudioProcessor::wrapperType_AudioUnit:  format = " AU"; break;
        case juce::AudioProcessor::wrapperType_AAX:        format = " AAX"; break;
        // Other wrappers, such as standalone, name no format, leaving only the bitness.
        default: break;
    }

    // Pointer size decides the bitness: 8 bytes means a 64-bit build.
    format += sizeof (void*) == 8 ? " 64bit" : " 32bit";

    return "Version: " + juce::String (CorvanelAudioProcessor::versionString) + "\n"
         + "Build date: " + juce::String (getBuildDate()) + "\n"
         + "Format: " + format + "\n\n"
         + juce::String (CorvanelAudioProcessor::productName)
         + " is made by Corvanel. It is built on the JUCE framework, draws its texts in Open Sans and its "
           "icons in Font Awesome, and compresses with double precision throughout.\n\n"
         + "Copyright Corvanel. All rights reserved.";
}

void SettingsOverlay::buildAboutText()
{
    aboutText.setText (makeAboutText (wrapperType), false);
    processingText.setText (makeProcessingText (latencySamples, sampleRate), false);
}

//==============================================================================
void SettingsOverlay::checkMakerFolderAccess()
{
    // A missing folder is no lack of access: the settings files create it anyway.
    const juce::File folder (params::getMakerFolderPath ({}));

    // When creating the folder fails, the write test never runs and the warning follows at once.
    if (params::createMakerFolder() && WriteAccessCheck().run (folder))
        return;

    // Shown with no parent component, then the folder is opened so the user can check its rights.
    dialogs->showMessage (juce::MessageBoxIconType::WarningIcon, CorvanelAudioProcessor::productName,
                          "Can't get write access to config directory: " + folder.getFullPathName() + "\n"
                          + "Please verify the access rights for your computer user.",
                          "OK", nullptr);
    FolderOpener::open (folder);
}

void SettingsOverlay::showDataActivity()
{
    using Activity = LocalDataManager::Activity;
    const auto activity = localDataManager.getActivity();
    // Each caption changes only while its own operation runs.
    importButton.setButtonText (activity == Activity::importing ? "Importing..." : "Import Zip");
    exportButton.setButtonText (activity == Activity::exporting ? "Exporting..." : "Export Zip");

    // The maker folder is being replaced or read: nothing else acts on it meanwhile.
    for (auto* b : { &importButton, &exportButton, &deleteDataButton })
        b->setEnabled (activity == Activity::none);
}

void SettingsOverlay::showStoredFramerate()
{
    juce::String fps;
    stateController.readSetting ("refreshRate", "fps", fps);
    // An empty value gives 25; anything else is clamped, so "250" shows 100 and a non-number reads
    // as 0 and shows 1. Set silently, so this never writes the setting again.
    framerateSlider.setValue (fps.isEmpty() ? 25 : juce::jlimit (1, 100, fps.getIntValue()), juce::dontSendNotification);
}

void SettingsOverlay::applyFramerate()
{
    // Writes the slider's current value as text before anything is announced.
    const auto written = stateController.writeSetting ("refreshRate", "fps", juce::String (getFramerate()));

    // A rate that cannot be kept is not taken either: the slider goes back to the stored one.
    if (writeFailures.checkSetting (*dialogs, written, "The frame rate was not changed: the setting could not be saved.", this))
        sendActionMessage ("changeSettings_framerate");
    else
        showStoredFramerate();
}

void SettingsOverlay::applyLegacyPluginIdOption()
{
    // The text written is "1" or "0", the same form setValues reads back.
    const juce::String value (legacyPluginIdBox.getToggleState() ? "1" : "0");
    const auto written = stateController.writeSetting ("on_load", "AAX_useLegacyPluginID", value);

    if (! writeFailures.check (*dialogs, written, "Flag not updated",
                               "Legacy Plugin ID support is unchanged: the setting could not be saved.", this))
    {
        // Restores the state from before the click, the opposite of the value that failed to save.
        legacyPluginIdBox.setToggleState (value != "1", juce::dontSendNotification);
        return;
    }

    // Pro Tools keeps a cache of the plug-ins' identities; without it, it scans anew.
    const auto cache = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                           .getChildFile ("Avid").getChildFile ("Pro Tools").getChildFile ("InstalledAAXPlugIns");

    // Only an existing cache is deleted; symlinks inside it are not followed.
    if (cache.exists())
        cache.deleteRecursively (false);

    dialogs->showMessage (juce::MessageBoxIconType::NoIcon, "Flag updated",
                          "Legacy Plugin ID support is now " + juce::String (value == "1" ? "active" : "inactive")
                          + ". Please restart Pro Tools and reload the affected session.",
                          "OK", this);
}

//==============================================================================
void SettingsOverlay::buttonClicked (juce::Button* b)
{
    // Tab buttons are checked first and return at once, so they never reach the settings branches.
    for (int i = 0; i < numTabs; ++i)
    {
        if (b == &tabButtons[(size_t) i])
        {
            selectTab (i);
            return;
        }
    }

    // A radio switch turned off by its neighbour reports a click too; only the one
    // that is on stands for the user's click.
    if ((b == &velocityButton || b == &linearButton) && b->getToggleState())
    {
        sendActionMessage ("changeSettings_sliderMode");
    }
    else if (b == &invertButtonsBox || b == &mouseToggle)
    {
        // The other box is set to the opposite state silently, so this branch runs once per click,
        // not twice.
        auto& other = b == &mouseToggle ? static_cast<juce::Button&> (invertButtonsBox) : mouseToggle;
        other.setToggleState (! b->getToggleState(), juce::dontSendNotification);
        repaint();
        sendActionMessage ("changeSettings_sliderIncrementMode");
    }
    else if ((b == &scale100Button || b == &scale125Button || b == &scale150Button) && b->getToggleState())
    {
        sendActionMessage ("changeSettings_scale");
    }
    else if (b == &highestQualityBox)
    {
        // Sent on every toggle; the editor reads the new state with isHighestQuality.
        sendActionMessage ("changeSettings_useHighestQualityRendering");
    }
    else if (b == &legacyPluginIdBox)
    {
        applyLegacyPluginIdOption();
    }
    else if (b == &exportButton)
    {
        // All four data actions are handed to the manager, whose activity callback updates the
        // buttons.
        localDataManager.exportZip();
    }
    else if (b == &importButton)
    {
        localDataManager.importZip();
    }
    else if (b == &viewDataButton)
    {
        localDataManager.viewFolder();
    }
    else if (b == &deleteDataButton)
    {
        localDataManager.deleteLocalData();
    }
    else if (b == &checkUpdatesButton)
    {
        // Stays until the editor reports back through updateStatusText.
        statusText.setText ("Searching...", false);
        sendActionMessage ("infoOverlay_checkForUpdate");
    }
    else if (b == &downloadButton || b == &websiteButton)
    {
        // Both buttons open the same product page.
        UrlLauncher::open (juce::URL (addresses::productPage));
    }
    else if (b == &checkForUpdateBox)
    {
        sendActionMessage ("changeSettings_checkForUpdate");
        repaint();
    }
    else if (b == &manualButton)
    {
        UrlLauncher::open (juce::URL (addresses::manual));
    }
    else if (b == &tutorialButton)
    {
        UrlLauncher::open (juce::URL (addresses::tutorialVideo));
    }
    else if (b == &reportBugButton)
    {
        UrlLauncher::open (juce::URL (addresses::problemReport));
    }
    else if (b == &supportButton)
    {
        // The subject is escaped for a query parameter, so the spaces in the product name survive
        // in the mailto link.
        const auto subject = "Technical support for " + juce::String (CorvanelAudioProcessor::productName);
        UrlLauncher::open (juce::URL ("mailto:" + juce::String (addresses::supportMail) + "?subject="
                                      + juce::URL::addEscapeChars (subject, true)));
    }
    else if (b == &facebookButton)
    {
        UrlLauncher::open (juce::URL (addresses::facebookPage));
    }
    else if (b == &twitterButton)
    {
        UrlLauncher::open (juce::URL (addresses::twitterPage));
    }
}

void SettingsOverlay::sliderValueChanged (juce::Slider* s)
{
    if (s == &sensitivitySlider)
    {
        // The editor reads the new value with getSensitivity; nothing is stored here.
        sendActionMessage ("changeSettings_mouseSensitivity");
    }
    else if (s == &framerateSlider)
    {
        // The framerate is stored here before the editor hears of it.
        applyFramerate();
    }
}

//==============================================================================
void SettingsOverlay::setScale (float newScale)
{
    // The base class updates the scale first, so scaled() below uses the new value.
    WindowOverlay::setScale (newScale);
    overlayLookAndFeel.scale = newScale;
    bigLabelLookAndFeel.scale = newScale;
    checkboxLookAndFeel.scale = newScale;
    textLookAndFeel.scale = newScale;
    setSize (scaled (pageWidth), scaled (pageHeight));
    // Called directly because setSize calls resized only when the size changes, and the looks and
    // fonts still need updating when it doesn't.
    resized();
}

void SettingsOverlay::paint (juce::Graphics& g)
{
    paintFrame (g, title);
}

void SettingsOverlay::resized()
{
    WindowOverlay::resized();

    // shown counts only visible tabs, so a hidden AAX tab leaves no gap: outside AAX, Local Data
    // moves up to y = 15 + 3 × 23 = 84.
    for (int i = 0, shown = 0; i < numTabs; ++i)
    {
        if (! isTabShown (i))
            continue;

        const auto y = tabY + tabPitch * shown++;
        tabButtons[(size_t) i].setBounds (scaled (tabX), scaled (y), scaled (tabWidth), scaled (tabHeight));

        // The marker sits inside the Updates tab, 66 units in and 6 down, 10 × 10 in size.
        if (i == updates)
            updateMarker.setBounds (scaled (66), scaled (y + 6), scaled (10), scaled (10));
    }

    // Leaves the tab column and margins: at 100 % the page is 460 − 135 = 325 wide and 360 − 20 =
    // 340 high.
    const auto width = getWidth() - scaled (135), height = getHeight() - scaled (20);
    pageContainer.setBounds (scaled (containerX), scaled (containerY), width, height);

    // Every page is laid out, not only the shown one, so switching tabs needs no new layout.
    for (int i = 0; i < numTabs; ++i)
    {
        pages[(size_t) i].setSize (width, height);
        layOutPage ((Tab) i, width, height);
    }

    // One font for all read-only texts, scaled with the page.
    const auto font = SharedFonts::getRegularFont (textHeight * scale);

    for (auto* text : { &processingText, &aaxExplanation, &aaxFixText, &localDataText, &exportText, &importText,
                        &statusText, &aboutText })
        text->applyFontToAllText (font);

    aboutText.setScrollBarThickness (scaled (8));
}

void SettingsOverlay::layOutPage (Tab tab, int pw, int ph)
{
    // Both position and size are scaled from design units.
    const auto at = [this] (juce::Component& c, int x, int y, int w, int h)
    {
        c.setBounds (scaled (x), scaled (y), scaled (w), scaled (h));
    };

    // Full-width lines: the width is the page's, already scaled.
    const auto line = [this, pw] (juce::Component& c, int y, int h = lineHeight)
    {
        c.setBounds (0, scaled (y), pw, scaled (h));
    };

    // Title counts per tab follow buildPages: Sliders 3, Graphics 2, Processing 1, AAX 1, Local
    // Data 3, Updates 2, Help 1, About none.
    const auto& pageTitles = titles[(size_t) tab];

    switch (tab)
    {
        case sliders:
            line (*pageTitles[0], 0);
            at (velocityButton, 0, row, 110, lineHeight);
            at (linearButton, 110, row, 64, lineHeight);
            line (*pageTitles[1], 2 * row);
            at (sensitivitySlider, 0, 3 * row, 60, 18);
            line (*pageTitles[2], 4 * row);
            line (invertButtonsBox, 5 * row);
            // Half the page plus 30 units wide and 56 high, taller than one line.
            mouseToggle.setBounds (0, scaled (6 * row), pw / 2 + scaled (30), scaled (56));
            break;

        case graphics:
            line (*pageTitles[0], 0);
            line (scale100Button, row);
            // The scale buttons sit 28 units apart, closer than row.
            line (scale125Button, row + 28);
            line (scale150Button, row + 56);
            // At 100 % this puts the Framerate title at y = 34 + 56 + 34 + 10 = 134.
            line (*pageTitles[1], row + 56 + row + 10);
            at (framerateSlider, 0, row + 56 + row + 10 + row, 60, lineHeight);
            break;

        case processing:
            line (*pageTitles[0], 0);
            line (processingText, row, 45);
            line (highestQualityBox, row + 55);
            break;

        case aaxConfig:
            line (*pageTitles[0], 0);
            line (aaxExplanation, row, 35);
            // gap pushes the fix text down to y = 24 + 68 = 92, below the explanation's 35-unit
            // field.
            line (aaxFixText, gap + 2 * row, 35);
            line (legacyPluginIdBox, gap + 3 * row);
            break;

        case localData:
        {
            // At 100 %, y1 = 34 + 98 = 132 and y2 = 132 + 24 + 35 = 191, leaving room below each
            // text field.
            const auto y1 = row + 98, y2 = y1 + gap + 35;
            line (*pageTitles[0], 0);
            // Two 26-unit buttons aligned to the page's right edge, their left edges 28 units
            // apart.
            deleteDataButton.setBounds (pw - scaled (56), 0, scaled (26), scaled (lineHeight));
            viewDataButton.setBounds (pw - scaled (28), 0, scaled (26), scaled (lineHeight));
            line (localDataText, row, 85);
            at (*pageTitles[1], 0, y1, 240, lineHeight);
            line (exportText, y1 + gap, 30);
            line (exportButton, y2);
            line (*pageTitles[2], y2 + row);
            line (importText, y2 + gap + row, 30);
            line (importButton, y2 + gap + row + 35);
            break;
        }

        case updates:
            line (*pageTitles[0], 0);
            line (statusText, row, 35);
            line (checkUpdatesButton, row + 45);
            line (downloadButton, gap + row + 45);
            line (*pageTitles[1], gap + 2 * row + 45);
            line (checkForUpdateBox, 2 * gap + 2 * row + 45);
            break;

        case help:
            line (*pageTitles[0], 0);
            line (manualButton, row);
            line (tutorialButton, gap + row);
            line (reportBugButton, gap + 2 * row);
            line (supportButton, 2 * gap + 2 * row);
            break;

        case about:
            at (logo, 0, 0, 26, 25);
            // Runs from just right of the logo to where the three symbol buttons begin.
            productTitle.setBounds (scaled (32), scaled (1), pw - scaled (84), scaled (lineHeight));
            websiteButton.setBounds (pw - scaled (84), 0, scaled (26), scaled (lineHeight));
            facebookButton.setBounds (pw - scaled (56), 0, scaled (26), scaled (lineHeight));
            twitterButton.setBounds (pw - scaled (28), 0, scaled (26), scaled (lineHeight));
            aboutText.setBounds (0, scaled (gap + 10), pw, ph - scaled (gap + 10) + scaled (5));
            break;

        // The switch handles every enumerator; this case is never laid out.
        case numTabs:
            break;
    }
}

} // namespace quelmont
