#pragma once

#include "overlays/AsyncUrl.h"
#include "overlays/ConfirmationDialogs.h"
#include "overlays/DynamicHelpOverlay.h"
#include "overlays/InfoBanner.h"
#include "overlays/KeyboardFocus.h"
#include "overlays/MakerAddresses.h"
#include "overlays/NVQDialog.h"
#include "overlays/NameDialogs.h"
#include "overlays/OwnedWindows.h"
#include "overlays/PresetComboBox.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/SharePresetOverlay.h"
#include "overlays/UrlLauncher.h"
#include "overlays/UserDialogs.h"
#include "overlays/WriteFailureNotice.h"
#include "controls/BetterSlider.h"
#include "lookandfeel/LookAndFeelContextMenu.h"
#include "lookandfeel/LookAndFeelToolbar.h"
#include "lookandfeel/SharedOverlayLook.h"
#include "processor/CorvanelAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quelmont
{

//==============================================================================
/**
    The generic editor of the maker's plug-ins: the toolbar (undo, redo, presets, A/B
    states, help, settings, paid-edition page), the frame thread that paces all
    periodic work, the UI scale with its context menu, and the state as text on the
    clipboard. The product editor derives from it and registers its knobs.

    Everything runs on the message thread; the frame thread only keeps time.
*/
class CorvanelEditor : public juce::AudioProcessorEditor,
                       public juce::Slider::Listener,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public juce::ComboBox::Listener,
                       public juce::ChangeListener,
                       public juce::KeyListener,
                       public juce::ActionListener,
                       public juce::FocusChangeListener,
                       public juce::ComponentListener,
                       public NVQDialog::Listener,
                       public AsyncUrl::Listener,
                       public UpdateStatus
{
    // Declared first, so they outlive every component that draws with them. The
    // overlay look is the process-wide one, the default while any editor lives.
    LookAndFeelToolbar toolbarLook;
    LookAndFeelToolbarAB stateALook;
    LookAndFeelToolbarBA stateBLook;
    LookAndFeelToolbarSymbol symbolLook;
    std::shared_ptr<LookAndFeelOverlay> overlayLook { SharedOverlayLook::acquire() };
    LookAndFeelContextMenu contextMenuLook;

public:
    //==============================================================================
    /** Keeps time for one editor: once per interval it posts one frame message and
        waits for it, at most 500 ms, so a stalled message thread never holds it. When
        the wait runs out, the editor's windows leave the screen if its window has. */
    class TimerThread : public juce::Thread
    {
    public:
        TimerThread() : juce::Thread ({}) {}

        /** The thread must be stopped. */
        void setEditor (CorvanelEditor* e, unsigned int intervalMs) noexcept   { editor = e; interval = intervalMs; }
        unsigned int getInterval() const noexcept                              { return interval; }

        void run() override;

    private:
        CorvanelEditor* editor = nullptr;
        unsigned int interval = 40;
    };

    /** One frame on the message thread; runs the tick only for a live editor. */
    class TimerThreadMessage : public juce::MessageManager::MessageBase
    {
    public:
        explicit TimerThreadMessage (CorvanelEditor* e) : editor (e) {}

        void messageCallback() override;
        /** False when the thread is asked to exit first or 500 ms pass. */
        bool waitUntilRun (const juce::Thread&) const;

    private:
        CorvanelEditor* const editor;
        juce::WaitableEvent done;
    };

    //==============================================================================
    /** Where the update check asks for the latest version, and how long it waits. */
    struct VersionQuery
    {
        juce::String address { addresses::versionQuery };
        AsyncUrl::Options fetch;
    };

    explicit CorvanelEditor (CorvanelAudioProcessor&);
    CorvanelEditor (CorvanelAudioProcessor&, VersionQuery);
    ~CorvanelEditor() override;

    //==== frames ===============================================================
    /** Clamps to 5..100 fps and restarts the frame thread at 1000 / fps ms. */
    void setFrameRate (int fps);
    unsigned int getFrameInterval() const noexcept      { return frameThread.getInterval(); }
    bool isFrameThreadRunning() const                   { return frameThread.isThreadRunning(); }

    virtual void timerTick();

    //==== scale and menu =======================================================
    virtual void buildContextMenu (const juce::MouseEvent&, juce::PopupMenu&);
    /** The given menu followed by the right-click items: the three scale steps, the
        instance and the state commands. */
    juce::PopupMenu createContextMenu (juce::PopupMenu);
    virtual void setUiScale (float newScale);
    virtual void applyScaleToLookAndFeels();
    virtual void reapplyScale();
    float getUiScale() const noexcept                   { return scale; }
    LookAndFeelOverlay& getOverlayLook() const noexcept { return *overlayLook; }
    int getToolbarHeight() const noexcept               { return toolbarHeight; }
    LookAndFeelToolbar& getToolbarLook() noexcept       { return toolbarLook; }

    //==== update check =========================================================
    /** Asks the maker's server for the product's latest version, unless a query
        is running. */
    void startUpdateCheck();
    const AsyncUrl& getVersionFetcher() const noexcept  { return versionFetcher; }
    /** Compares the stored latest version with the running one, part by part as
        integers, and sets what the banner and the settings page show from it. */
    void evaluateLatestVersion() override;
    bool isUpdateAvailable() const noexcept override    { return updateAvailable; }
    const juce::String& getLatestVersion() const noexcept override { return latestVersion; }
    /** The server's reply: a dotted version of digits is stored with the time and
        compared; anything else (nothing, "Unknown...", stray text) only clears the
        update. The settings page, when open, shows the new state. */
    void textLoaded (AsyncUrl&, const juce::String& text) override;
    /** A failed query shows only in the settings page's status line, when open. */
    void loadFailed (AsyncUrl&, const juce::String& status) override;

    //==== the state as text ====================================================
    /** This product's state element with the current values, on one line. */
    juce::String createStateText();
    virtual void copyStateToClipboard();
    /** Finds a state element in arbitrary text and applies it as one undo step. */
    virtual void importStateText (const juce::String& text);
    virtual void pasteStateFromClipboard();

    //==== hooks of the product editor ==========================================
    virtual void updateControlStates() {}
    virtual void applySliderSettings (int sliderMode, int sensitivity, int incrementMode);
    virtual void refreshSliderTextBoxes();
    /** Results of the context menu and the preset selector's menu. */
    virtual void showPresetOverlay (int menuResult);
    /** The toolbar's help zones; the product editor adds its controls'. */
    virtual void buildHelpZones (DynamicHelpOverlay&);

    //==== what the editor shows over itself ====================================
    /** Makes the overlay the help layer over the whole editor; tooltips pause. */
    void showOverlay (std::unique_ptr<DynamicHelpOverlay>);
    void closeOverlay();
    DynamicHelpOverlay* getHelpLayer() const noexcept       { return helpLayer.get(); }
    /** A banner over the toolbar in place of the current one; a time-out of 0 is none. */
    void showInfoBanner (juce::uint32 argb, const juce::String& text, const juce::String& action,
                         int timeoutMs, bool closesOnRestart);
    void closeInfoBanner();
    InfoBanner* getInfoBanner() const noexcept              { return banner.get(); }
    /** Shows the overlay in a new dialog window centred over the editor, in place of
        the open one. */
    void openOverlayDialog (std::unique_ptr<WindowOverlay>);
    NVQDialog* getDialog() const noexcept                   { return dialog.get(); }
    /** The overlay in the open dialog window, or null. */
    WindowOverlay* getDialogOverlay() const noexcept        { return dialog != nullptr ? dialogOverlay : nullptr; }

    /** The menus' modal callback: reaches the editor only while it exists. */
    static void onPresetMenuResult (int result, juce::Component* target);

    /** Where the editor's own message boxes go (those saying that a preset or a setting
        could not be saved); the system's by default, tests record them. */
    void setUserDialogs (std::unique_ptr<UserDialogs>);

    //==== juce::Component ======================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    /** Follows the component of the window that holds the editor, to hear of its coming
        to the front. */
    void parentHierarchyChanged() override;
    int getControlParameterIndex (juce::Component&) override;

    //==== listeners ============================================================
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    void actionListenerCallback (const juce::String&) override;
    /** An edit box of the editor (a knob's value box) holds the keys while it is open,
        also in a host that keeps them for its window around the editor. */
    void globalFocusChanged (juce::Component*) override;
    /** A click on the editor brings its window's component to the front: an edit box
        open in another editor closes first, as for any click elsewhere. */
    void componentBroughtToFront (juce::Component&) override;
    void dialogClosed (NVQDialog*) override;

    //==== the toolbar ==========================================================
    juce::ToggleButton undoButton, redoButton, helpButton, settingsButton, editionPageButton,
                       stateAButton, stateBButton, copyAToBButton, copyBToAButton;
    PresetComboBox presetBox;
    juce::ToggleButton presetUpButton, presetDownButton;

    /** The black cover over the controls until their first refresh. */
    class Curtain : public juce::Component
    {
    public:
        Curtain()   { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics& g) override     { g.fillAll (juce::Colours::black); }
    };

    Curtain curtain;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };

protected:
    /** Registers a knob of the product editor: it follows the scale and drag settings. */
    void addSlider (BetterSlider&);

    CorvanelAudioProcessor& corvanelProcessor;
    params::StateController& stateController;

    juce::String latestVersion { CorvanelAudioProcessor::versionString };   // for the update banner
    bool updateAvailable = false;                    // set by the update check
    int bannerCounter = 0;
    int leftInset = 0, rightInset = 0;
    float scale = 1.0f;
    int toolbarHeight = 28;
    int baseWidth = 400, baseHeight = 300;
    std::vector<BetterSlider*> sliders;
    bool sliderSettingsPending = true;
    bool isDragging = false;
    int presetBoxWidth = -1;
    int frameCount = 0;
    std::unique_ptr<DynamicHelpOverlay> helpLayer;
    std::unique_ptr<InfoBanner> banner;
    bool bannerClosesOnRestart = false;
    std::unique_ptr<NVQDialog> dialog;
    WindowOverlay* dialogOverlay = nullptr;   // owned by the dialog window

private:
    //==============================================================================
    void readVersionSettings();
    void readScaleSetting();
    void fillPresetBox();
    void updateToolbarStates();
    void updatePresetNames();
    void applyPendingParameterChanges();
    void followScaleSetting();
    void followSliderSettings();
    /** Holds the keys for the edit box that is open, and gives them back once it has
        closed. */
    void followEditingKeys();
    /** The editor's edit box that is open, or null. */
    juce::TextEditor* findOpenEditBox() const;
    void refreshChangedDefaults();
    void showLatencyNotice();
    void showUpdateBannerWhenDue();
    void toggleHelpLayer();
    void openSettings();
    void openNewUserPresetDialog (const juce::String& name);
    void handleSettingsMessage (const juce::String& message, SettingsOverlay&);
    /** The stored settings and this editor's state into the page's controls. */
    void fillSettingsPage (SettingsOverlay&);
    /** For a setting the user changed: true when it was written; otherwise the user is
        told (once while the same failure repeats) and the open page shows the stored
        settings again. */
    bool settingSaved (const juce::Result& written, const juce::String& whatDidNotHappen);
    /** The user's choice of scale: stored, then taken; not taken when not stored. */
    void chooseUiScale (float);
    /** 1.25 and 1.5 as they are, anything else 1.0. */
    static float toScaleStep (float);
    /** Machine-wide settings by index and plain value, then "global.conf" saved once;
        when the save fails, they return to their values before. */
    juce::Result setGlobalSettings (std::initializer_list<std::pair<int, double>>);
    /** Host notification and flush after a command that changed something. */
    void notifyAndFlush();

    std::unique_ptr<UserDialogs> dialogs { std::make_unique<SystemDialogs>() };
    WriteFailureNotice writeFailures;
    OwnedWindows ownedWindows { *this, tooltipWindow };
    std::unique_ptr<KeyboardFocus> editingKeys;     // while an edit box of the editor is open
    juce::Component::SafePointer<juce::Component> topLevel;     // the component of the window holding the editor

    TimerThread frameThread;
    const juce::String versionQueryAddress;
    AsyncUrl versionFetcher;
    std::atomic<int> busyCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvanelEditor)
};

} // namespace quelmont
