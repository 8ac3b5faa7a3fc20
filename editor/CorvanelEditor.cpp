/*
 * Runs the plugin editor's per-frame work as messages posted to the message thread by a background
 * frame thread, and routes toolbar, preset box, context menu and overlay dialog actions to the
 * state controller and the processor. A process-wide set of live editors, guarded by a lock, lets
 * a queued frame message act only while its editor is registered. The destructor stops the thread,
 * waits for busyCount to drop to zero and only then unregisters. Each frame polls settings,
 * parameter flags, preset names, latency and update state, then refreshes controls. A setting is
 * stored before it takes effect; when it cannot be saved, it is reverted and reported.
 */
#include "CorvanelEditor.h"

#include "overlays/WindowOwner.h"
#include "params/NumberText.h"
#include "processor/StateText.h"

#include <cmath>
#include <set>

namespace quelmont
{

namespace
{
    //==============================================================================
    /** The editors between the end of their construction and the start of their
        destruction; a frame message runs only for one of them. */
    struct LiveEditors
    {
        // Guards the set, and the busyCount changes that frame messages make while checking it.
        juce::CriticalSection lock;
        // Raw, non-owning pointers. An editor is inserted near the end of its constructor and
        // erased in its destructor, after its frame thread has stopped.
        std::set<CorvanelEditor*> editors;
    };

    // A function-local static, built on first use and shared by every editor in the process.
    LiveEditors& getLiveEditors()
    {
        static LiveEditors live;
        return live;
    }

    /** When the most recent frame of any editor finished. */
    std::atomic<juce::uint32> lastFrameTime { 0 };

    // With frameWaitSteps, waitUntilRun waits at most 50 x 10 ms, about half a second, and checks
    // for thread exit between steps.
    constexpr int frameWaitStepMs = 10;
    constexpr int frameWaitSteps = 50;

    // Builds the one-character face text of a toolbar button drawn with symbolLook.
    juce::String glyph (juce::juce_wchar codePoint)     { return juce::String::charToString (codePoint); }

    // Rounds to the nearest pixel. For example, 28 at 1.25 gives floor (35.0 + 0.5) = 35, and 22
    // at 1.25 gives floor (27.5 + 0.5) = 28.
    int scaled (int designLength, float scale)          { return (int) std::floor ((float) designLength * scale + 0.5f); }

    /** Digits, one or more groups of them joined by single dots, nothing else; at
        most nine digits a group, so every group reads as an int. */
    bool isDottedVersion (const juce::String& text)
    {
        juce::StringArray parts;
        // No quote characters, so every dot splits: "1..2" gives three tokens, the middle one
        // empty.
        parts.addTokens (text, ".", {});

        // Only an empty text leaves no tokens, so an empty reply is rejected here.
        if (parts.isEmpty())
            return false;

        // "1.2.3" passes; "1.2a" fails on the letter, "1234567890.1" on length, and ".5" on its
        // empty first group.
        for (auto& part : parts)
            if (part.isEmpty() || part.length() > 9 || ! part.containsOnly ("0123456789"))
                return false;

        return true;
    }

    /** A part of a version: its leading digits as a number, saturating; 0 without. */
    juce::int64 versionPartValue (const juce::String& part)
    {
        // The cap keeps value * 10 + 9 far inside the int64 range. Once reached, jmin holds the
        // value there for every further digit.
        constexpr juce::int64 limit = 1000000000000000LL;
        juce::int64 value = 0;

        // Stops at the first non-digit, so "12b" gives 12, while "b" and an empty part give 0.
        for (auto p = part.getCharPointer(); juce::CharacterFunctions::isDigit (*p); ++p)
            value = juce::jmin (limit, value * 10 + (*p - '0'));

        return value;
    }
}

//==============================================================================
void CorvanelEditor::TimerThread::run()
{
    while (! threadShouldExit())
    {
        // interval is 1000 / fps milliseconds, as set by setFrameRate.
        wait ((int) interval);

        // Checked again after the sleep, so a stop requested during it posts no further message.
        if (threadShouldExit())
            return;

        // Two editors' frames never run in the same or the next millisecond.
        const auto now = juce::Time::getMillisecondCounter();
        // lastFrameTime is shared by every editor's thread. If the last frame ended at 1000 and
        // now is 1000 or 1001, this thread waits 2 ms more.
        const auto last = lastFrameTime.load();

        if (now == last || now == last + 1)
            wait (2);

        if (threadShouldExit())
            return;

        // Reference counted, so the message stays alive for this thread's wait even after the
        // message loop has delivered it.
        juce::ReferenceCountedObjectPtr<TimerThreadMessage> message (new TimerThreadMessage (editor));

        // A message loop that stands still runs no frame (a host may stop idling an
        // editor it hid); the editor's windows must not stay on the screen meanwhile.
        if (message->post() && ! message->waitUntilRun (*this) && ! threadShouldExit())
            editor->ownedWindows.withdrawWhileHidden();

        // Stored after the wait, so it marks when this frame ended or was given up.
        lastFrameTime = juce::Time::getMillisecondCounter();
    }
}

// Runs on the message thread. A message whose editor is no longer registered only signals done.
void CorvanelEditor::TimerThreadMessage::messageCallback()
{
    auto& live = getLiveEditors();
    bool isLive;

    {
        const juce::ScopedLock sl (live.lock);
        // The lookup and the busyCount increment happen under one lock, so the destructor's
        // unregistering cannot fall between them.
        isLive = live.editors.count (editor) > 0;

        if (isLive)
            ++editor->busyCount;
    }

    if (isLive)
    {
        // Does the whole frame's work; see timerTick.
        editor->timerTick();

        const juce::ScopedLock sl (live.lock);

        // Counted down only for an editor still in the set.
        if (live.editors.count (editor) > 0)
            --editor->busyCount;
    }

    // Signalled in every case, live or not, so the frame thread's wait ends.
    done.signal();
}

// Returns true once messageCallback has run. Returns false when the thread is asked to exit, or
// after frameWaitSteps steps with no run.
bool CorvanelEditor::TimerThreadMessage::waitUntilRun (const juce::Thread& thread) const
{
    for (int step = 0; step < frameWaitSteps; ++step)
    {
        if (thread.threadShouldExit())
            return false;

        // Waiting in short steps lets a stopThread call end this loop within about 10 ms.
        if (done.wait (frameWaitStepMs))
            return true;
    }

    return false;
}

//==============================================================================
CorvanelEditor::CorvanelEditor (CorvanelAudioProcessor& p) : CorvanelEditor (p, VersionQuery {}) {}

// The frame thread starts only in the final setFrameRate call, after the editor is registered.
CorvanelEditor::CorvanelEditor (CorvanelAudioProcessor& p, VersionQuery query)
    : juce::AudioProcessorEditor (p),
      corvanelProcessor (p),
      stateController (p.getStateController()),
      versionQueryAddress (query.address),
      versionFetcher (query.fetch)
{
    // Settles latestVersion from the stored settings before any update check can run.
    readVersionSettings();
    setOpaque (true);
    // The fetcher reports back through textLoaded or loadFailed.
    versionFetcher.addListener (this);
    toolbarHeight = scaled (28, scale);
    // May change scale afterwards, clamped to 1.0–1.5. Writes "1.0" when nothing usable is stored.
    readScaleSetting();

    tooltipWindow.setName ("tooltip");
    tooltipWindow.setLookAndFeel (&toolbarLook);
    tooltipWindow.setOpaque (false);

    // Gives each toggle button its face text, look and tooltip, makes the editor its listener and
    // adds it as a visible child.
    const auto addButton = [this] (juce::ToggleButton& b, const juce::String& text,
                                   juce::LookAndFeel& look, const juce::String& tooltip)
    {
        b.setButtonText (text);
        b.setLookAndFeel (&look);
        b.setTooltip (tooltip);
        b.addListener (this);
        addAndMakeVisible (b);
    };

    addButton (undoButton, glyph (0xf060), symbolLook, {});
    addButton (redoButton, glyph (0xf061), symbolLook, {});
    addButton (helpButton, glyph (0xf128), symbolLook, {});
    // Gives the help button its own text colour for the on state.
    helpButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xFFFFA500));
    helpButton.setRepaintsOnMouseActivity (true);
    addButton (settingsButton, glyph (0xf013), symbolLook, {});
    addButton (editionPageButton, glyph (0xf004), symbolLook, {});
    // The state buttons have no face text; only the look and the tooltip tell them apart.
    addButton (stateAButton, {}, stateALook, "State A");
    addButton (stateBButton, {}, stateBLook, "State B");
    addButton (copyAToBButton, "A > B", toolbarLook, "Copy A to B");
    addButton (copyBToAButton, "A < B", toolbarLook, "Copy B to A");

    // Fills and adds presetBox between the toolbar buttons.
    fillPresetBox();

    addButton (presetUpButton, glyph (0xf0d8), symbolLook, {});
    addButton (presetDownButton, glyph (0xf0d7), symbolLook, {});

    // Kept above every child. It covers the whole editor (see resized) until timerTick fades it at
    // frame 3 and removes it at frame 4.
    curtain.setAlwaysOnTop (true);
    addAndMakeVisible (curtain);

    // The key listener takes Ctrl+C and Ctrl+V (see keyPressed).
    addKeyListener (this);
    // Focus changes call followEditingKeys (see globalFocusChanged). The listener is removed in
    // the destructor.
    juce::Desktop::getInstance().addFocusChangeListener (this);
    stateController.getParamManager().markAllForEditor();

    {
        // Registered before setFrameRate starts the thread, so the first frame message finds this
        // editor live.
        auto& live = getLiveEditors();
        const juce::ScopedLock sl (live.lock);
        live.editors.insert (this);
    }

    juce::Component::unfocusAllComponents();

    juce::String fps;

    // With no stored rate, 25 fps is used and written. setFrameRate clamps the value to 5–100.
    if (! stateController.readSetting ("refreshRate", "fps", fps))
    {
        fps = "25";
        stateController.writeSetting ("refreshRate", "fps", fps);
    }

    setFrameRate (fps.getIntValue());
}

CorvanelEditor::~CorvanelEditor()
{
    // Stopped first, so no new frame message is posted for this editor.
    frameThread.stopThread (5000);

    // Waits while a frame message has this editor counted busy.
    while (busyCount > 0)
        juce::Thread::sleep (10);

    {
        auto& live = getLiveEditors();
        const juce::ScopedLock sl (live.lock);
        // From here on, any frame message still queued for this editor does nothing.
        live.editors.erase (this);
    }

    // Closes any open popup menus, since their callbacks target this editor.
    juce::PopupMenu::dismissAllActiveMenus();
    dialog.reset();
    closeOverlay();
    closeInfoBanner();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removeKeyListener (this);

    // topLevel may already be gone; the listener is removed only from a component that still
    // exists.
    if (topLevel != nullptr)
        topLevel->removeComponentListener (this);
}

// A stored current_version that differs from the running one means this version's first run. Both
// stored versions are then set to the running one, so a latest version stored by another build is
// not announced.
void CorvanelEditor::readVersionSettings()
{
    juce::String storedLatest, current;
    stateController.readSetting ("last_update_check", "version", storedLatest);
    stateController.readSetting ("current_version", "version", current);

    if (current != CorvanelAudioProcessor::versionString)
    {
        stateController.writeSetting ("current_version", "version", CorvanelAudioProcessor::versionString);
        stateController.writeSetting ("last_update_check", "version", CorvanelAudioProcessor::versionString);
        storedLatest = CorvanelAudioProcessor::versionString;
    }

    // latestVersion takes the stored value, or the running version after the reset above.
    if (storedLatest != latestVersion)
        latestVersion = storedLatest;
}

void CorvanelEditor::readScaleSetting()
{
    juce::String text;

    // A comma is read as a decimal point, so "1,25" gives 1.25. Text that is no number reads as 0.
    if (! stateController.readSetting ("ui_scale", "scale", text) || text.isEmpty())
    {
        stateController.writeSetting ("ui_scale", "scale", "1.0");
        return;
    }

    // A text that is no number reads as 0, which the clamp turns into 1.0.
    scale = juce::jlimit (1.0f, 1.5f, text.replaceCharacter (',', '.').getFloatValue());
}

void CorvanelEditor::fillPresetBox()
{
    auto& pm = stateController.getParamManager();

    presetBox.setLookAndFeel (&toolbarLook);
    presetBox.setEditableText (false);
    presetBox.setJustificationType (juce::Justification::centredLeft);

    // Item ids are preset index + 1, since a ComboBox id of 0 means no selection. Factory presets
    // come first.
    for (int j = 0; j < pm.getFactoryPresetCount(); ++j)
        presetBox.addItem (stateController.getPresetName (j), j + 1);

    // User slots are added after a separator only when at least one user preset exists at this
    // point. Otherwise they are missing from the box, and updatePresetNames skips them.
    if (stateController.getUserPresetCount() >= 1)
    {
        presetBox.addSeparator();

        for (int j = pm.getFactoryPresetCount(); j < pm.getNumPresets(); ++j)
        {
            presetBox.addItem (stateController.getPresetName (j), j + 1);
            // A user slot can be picked only while it holds a preset.
            presetBox.setItemEnabled (j + 1, pm.workingBank[(size_t) j].inUse);
        }
    }

    presetBox.addListener (this);
    // The box's own menu results go through onPresetMenuResult and showPresetOverlay, like the
    // context menu's.
    presetBox.menuCallback = onPresetMenuResult;
    // Selected with no notification, so comboBoxChanged does not reload the preset.
    presetBox.setSelectedId (pm.currentPreset + 1, juce::dontSendNotification);
    addAndMakeVisible (presetBox);
}

// A registered slider gets drag settings, scale and default refreshes from the editor. The pointer
// is not owned.
void CorvanelEditor::addSlider (BetterSlider& slider)
{
    sliders.push_back (&slider);
    slider.addListener (this);
}

//==============================================================================
void CorvanelEditor::setFrameRate (int fps)
{
    // The interval is integer division: 25 fps gives 40 ms, 30 fps gives 33 ms and 100 fps gives
    // 10 ms.
    fps = juce::jlimit (5, 100, fps);
    // The thread is stopped before its editor and interval change, so a running loop never sees
    // them mid-change.
    frameThread.stopThread (5000);
    frameThread.setEditor (this, (unsigned int) (1000 / fps));
    frameThread.startThread();
}

void CorvanelEditor::timerTick()
{
    // Counts only the first 50 frames, then stays at 50. Frame 30 comes about 1.2 s after opening
    // at 25 fps.
    if (frameCount < 50)
    {
        ++frameCount;

        if (frameCount == 3)
            curtain.setAlpha (0.5f);
        else if (frameCount == 4)
            removeChildComponent (&curtain);
        else if (frameCount == 30 && corvanelProcessor.getGlobalSettings().getIntValue (params::GlobalParamList::checkForUpdate) == 1)
            startUpdateCheck();
    }

    followScaleSetting();
    applyPendingParameterChanges();
    corvanelProcessor.getGlobalSettings().pollFile();
    followSliderSettings();
    followEditingKeys();
    // Must run before the tooltip update below, which reads the undo and redo enabled states set
    // here.
    updateToolbarStates();

    // Undo and redo tooltips are rewritten only when the history reports a change. A disabled
    // button gets none.
    if (stateController.takeHistoryChanged())
    {
        undoButton.setTooltip (undoButton.isEnabled() ? stateController.getUndoText() : juce::String());
        redoButton.setTooltip (redoButton.isEnabled() ? stateController.getRedoText() : juce::String());
    }

    updatePresetNames();
    updateControlStates();

    // Closes a banner that was opened to close on restart, once the processor's flag is taken.
    if (corvanelProcessor.takeEditorWasOpen() && bannerClosesOnRestart)
        closeInfoBanner();

    if (corvanelProcessor.takeLatencyChanged())
        showLatencyNotice();

    showUpdateBannerWhenDue();

    // The help zones are rebuilt every frame, so they follow the current toolbar bounds.
    if (helpLayer != nullptr)
        buildHelpZones (*helpLayer);

    refreshChangedDefaults();
    corvanelProcessor.sendRequests();
    // Passes the current dialog, or null, to the window owner.
    ownedWindows.update (dialog.get());
}

void CorvanelEditor::showUpdateBannerWhenDue()
{
    // Looked at once every 200 frames; shown at most once a day across editors.
    bannerCounter = (bannerCounter + 1) % 200;

    // bannerCounter runs 0–199, so this test passes once in 200 frames, every 8 s at 25 fps. It
    // also needs a known update, no banner, no help layer and notifications switched on.
    if (! updateAvailable || banner != nullptr || helpLayer != nullptr || bannerCounter != 100
         || corvanelProcessor.getGlobalSettings().getIntValue (params::GlobalParamList::showUpdateNotifications) != 1)
        return;

    constexpr juce::int64 oneDayMs = 86400000;
    juce::String lastPopupText;
    stateController.readSetting ("last_update_check", "last_popup_time", lastPopupText);
    const auto now = juce::Time::currentTimeMillis();

    // Read with our own number reader: the text comes from a file anyone may edit.
    double lastPopup = 0.0;

    // A missing, non-numeric or non-finite value counts as never shown.
    if (! params::readLeadingNumber (lastPopupText, lastPopup) || ! std::isfinite (lastPopup))
        lastPopup = 0.0;

    // For example, a popup an hour ago gives lastPopup = now - 3600000, which is at least now -
    // 86400000, so nothing is shown.
    if (lastPopup >= (double) (now - oneDayMs))
        return;

    // Stored before showing, so other editors reading the setting wait another day.
    stateController.writeSetting ("last_update_check", "last_popup_time", juce::String (now));
    showInfoBanner (0xFF9ACD32, "Version " + latestVersion + " now available! Click here to open the product page.",
                    "updateNotificationBanner_download", 0, false);
    // Cleared, so this editor does not show the banner again until a new check finds an update.
    updateAvailable = false;
}

void CorvanelEditor::showLatencyNotice()
{
    const auto reported = corvanelProcessor.getLatencySamples();

    // Once the host uses the reported latency, the notice is closed and nothing is shown.
    if (corvanelProcessor.getPendingLatency() == reported)
    {
        closeInfoBanner();
        return;
    }

    // VST2 and VST3 hosts take a new latency while playing; the others only when
    // playback restarts, which the banner asks for and then closes on.
    const auto wrapper = corvanelProcessor.wrapperType;
    const auto takenWhilePlaying = wrapper == juce::AudioProcessor::wrapperType_VST
                                || wrapper == juce::AudioProcessor::wrapperType_VST3;

    // The reported latency is the new one; the pending one is what the host still uses.
    auto text = juce::String::formatted ("The plugin latency has been changed to %d samples.", reported);

    if (! takenWhilePlaying)
        text << " Please restart playback to refresh DAW latency compensation.";

    const auto colour = juce::Colour (0xFFADFF2F).withSaturation (0.5f).getARGB();
    // 2 s for VST2 and VST3 hosts. 6 s otherwise, with the banner also closing when the processor
    // reports the restart.
    showInfoBanner (colour, text, {}, takenWhilePlaying ? 2000 : 6000, ! takenWhilePlaying);

    if (takenWhilePlaying)
    {
        // Recorded as taken at once, then the host is told that the latency changed.
        corvanelProcessor.setPendingLatency (reported);
        corvanelProcessor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withLatencyChanged (true));
        corvanelProcessor.flushParameterChanges();
    }
}

void CorvanelEditor::startUpdateCheck()
{
    // Asynchronous: the reply arrives in textLoaded or loadFailed. The product name goes as
    // parameter "p".
    versionFetcher.startTextRequest (juce::URL (versionQueryAddress).withParameter ("p", CorvanelAudioProcessor::productName));
}

void CorvanelEditor::evaluateLatestVersion()
{
    juce::String stored;
    stateController.readSetting ("last_update_check", "version", stored);

    // Empty parts count: "1..7" has three.
    juce::StringArray storedParts, runningParts;
    storedParts.addTokens (stored, ".", {});
    runningParts.addTokens (CorvanelAudioProcessor::versionString, ".", {});

    latestVersion = CorvanelAudioProcessor::versionString;
    updateAvailable = false;

    // Walks the stored version's parts. For example, stored "1.4.0" against running "1.3.9"
    // differs at 4 > 3, so an update is flagged. Stored "1.3" against running "1.3.2" matches both
    // parts and ends with no update.
    for (int i = 0; i < storedParts.size(); ++i)
    {
        const auto storedPart = versionPartValue (storedParts[i]);
        const auto runningPart = versionPartValue (runningParts[i]);   // a missing part reads as 0

        if (storedPart != runningPart)
        {
            // A lower stored part also stops the walk, but flags no update.
            updateAvailable = storedPart > runningPart;
            latestVersion = stored;
            return;
        }
    }
}

void CorvanelEditor::textLoaded (AsyncUrl&, const juce::String& text)
{
    // The reply goes into the settings file and the banner: only a plain version does.
    const auto reply = text.trim();

    // An empty or non-version reply leaves the stored settings alone and clears the update flag.
    if (! isDottedVersion (reply))
    {
        updateAvailable = false;
        return;
    }

    // Stored with the time of the check; evaluateLatestVersion then reads the version back.
    stateController.writeSetting ("last_update_check", "version", reply);
    stateController.writeSetting ("last_update_check", "time", juce::String (juce::Time::currentTimeMillis()));
    evaluateLatestVersion();

    // Refreshes an open settings page, with an empty status text.
    if (auto* settings = dynamic_cast<SettingsOverlay*> (getDialogOverlay()))
        settings->updateStatusText ({});
}

void CorvanelEditor::loadFailed (AsyncUrl& source, const juce::String&)
{
    // A failed request is reported only on an open settings page.
    if (auto* settings = dynamic_cast<SettingsOverlay*> (getDialogOverlay()))
        settings->updateStatusText ("http error status: " + juce::String (source.getStatus()));
}

void CorvanelEditor::followScaleSetting()
{
    // Only runs after the settings file has changed.
    if (! stateController.hasSettingsChanged())
        return;

    juce::String text;
    auto newScale = 1.0f;

    // Clamped to 1.0–2.0, then setUiScale snaps it to a step. For example, "1.3" becomes 1.0. A
    // failed read also gives 1.0.
    if (stateController.readSetting ("ui_scale", "scale", text))
        newScale = juce::jlimit (1.0f, 2.0f, text.replaceCharacter (',', '.').getFloatValue());

    setUiScale (newScale);
}

void CorvanelEditor::applyPendingParameterChanges()
{
    auto& pm = stateController.getParamManager();
    bool pending = false;

    // Stops at the first parameter with a dsp change flag.
    for (int i = 0; i < pm.size() && ! pending; ++i)
        pending = pm.getAt (i).hasChangeFlags (params::ChangeBits::dsp);

    if (! pending)
        return;

    // Never blocks the message thread on the audio callback. While the audio thread holds the
    // lock, nothing is applied, and this method leaves the flags for a later frame.
    const juce::ScopedTryLock stl (corvanelProcessor.getCallbackLock());

    if (stl.isLocked())
    {
        // Denormals are flushed for the engine's update only; the message thread is
        // the host's, and its own floating-point code must keep its mode.
        const juce::ScopedNoDenormals noDenormals;
        corvanelProcessor.applyParameterChanges();
    }
}

void CorvanelEditor::followSliderSettings()
{
    auto& global = corvanelProcessor.getGlobalSettings();
    const auto bit = params::ChangeBits::editor;

    // Both flags are taken every frame, so one left set cannot bring a re-read later.
    const bool modeChanged = global.testAndClearChangeFlags (params::GlobalParamList::sliderMode, bit);
    // The sensitivity flag is taken even when the mode flag is set, since the || short circuit
    // would skip it.
    const bool sensitivityChanged = global.testAndClearChangeFlags (params::GlobalParamList::mouseSensitivity, bit);

    // sliderSettingsPending is set when the mouse-button setting is stored from the settings page.
    if (! modeChanged && ! sensitivityChanged && ! sliderSettingsPending)
        return;

    juce::String mode;
    // The increment mode is kept in the settings file, not among the global parameters.
    stateController.readSetting ("sliderIncrement", "mode", mode);

    applySliderSettings (global.getIntValue (params::GlobalParamList::sliderMode),
                         global.getIntValue (params::GlobalParamList::mouseSensitivity),
                         mode.getIntValue());
    sliderSettingsPending = false;
}

void CorvanelEditor::followEditingKeys()
{
    // The open box is found through the modal label, not through keyboard focus.
    auto* box = findOpenEditBox();

    if (box == nullptr)
    {
        // A value box that closes is deleted, and the framework hands its focus on to
        // another control at once, which brings the keys back to the editor's window:
        // they go back to the host here, after that.
        editingKeys.reset();
    }
    else if (editingKeys == nullptr || editingKeys->getTarget() != box)
    {
        // Held for the box whichever component the framework counts as focused: the
        // window's peer, hearing only after the click that opened the box that the keys
        // came back, hands the focus to the control it remembers from before they left.
        // The box before gives the keys back first, so that this one notes where to.
        editingKeys.reset();
        // Replaced only when a different box opened. The old holder is reset first.
        editingKeys = std::make_unique<KeyboardFocus> (*box);
    }
    else
    {
        // Called every frame while the same box stays open.
        editingKeys->keep();
    }
}

juce::TextEditor* CorvanelEditor::findOpenEditBox() const
{
    // An open box's label holds the modal state, whichever component the framework
    // counts as focused meanwhile.
    auto& modal = *juce::ModalComponentManager::getInstance();

    // Only labels inside this editor count, and only with a box that can be edited. The first
    // match is returned.
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* label = dynamic_cast<juce::Label*> (modal.getModalComponent (i)); label != nullptr && isParentOf (label))
            if (auto* box = label->getCurrentTextEditor(); box != nullptr && ! box->isReadOnly())
                return box;

    return nullptr;
}

void CorvanelEditor::updateToolbarStates()
{
    auto& pm = stateController.getParamManager();
    auto& history = stateController.getHistory();

    undoButton.setEnabled (history.canUndo());
    redoButton.setEnabled (history.canRedo());

    // Copying is disabled only when A and B are identical and unlinked.
    const bool copyEnabled = ! (stateController.isABIdentical() && ! pm.linked);
    copyAToBButton.setEnabled (copyEnabled);
    copyBToAButton.setEnabled (copyEnabled);
    stateAButton.setEnabled (! pm.linked);
    stateBButton.setEnabled (! pm.linked);

    // Exactly one of each pair shows, chosen by bActive. resized gives each pair the same bounds.
    stateAButton.setVisible (! pm.bActive);
    copyAToBButton.setVisible (! pm.bActive);
    stateBButton.setVisible (pm.bActive);
    copyBToAButton.setVisible (pm.bActive);

    const auto current = pm.currentPreset;
    presetBox.resetEnabled = stateController.isPresetModified();
    presetBox.overwriteEnabled = pm.isUserSlot (current);
    // Delete needs a user slot that holds a preset.
    presetBox.deleteEnabled = pm.isUserSlot (current) && pm.workingBank[(size_t) current].inUse;
    presetBox.userPresetsAvailable = stateController.getUserPresetCount() >= 1;
    presetBox.revertEnabled = pm.getNumPresets() > 0 && pm.workingBank[0].inUse;

    // -1 means there is no preset in that direction.
    presetUpButton.setEnabled (pm.findPreviousPresetIndex() != -1);
    presetDownButton.setEnabled (pm.findNextPresetIndex() != -1);
}

void CorvanelEditor::updatePresetNames()
{
    auto& pm = stateController.getParamManager();
    bool namesChanged, reselected;

    {
        // Both flags are taken together under the controller's lock.
        const juce::ScopedLock sl (stateController.getLock());
        namesChanged = pm.takeUserPresetsChanged();
        reselected = pm.takePresetReselected();
    }

    if (namesChanged)
    {
        for (int i = 0; i < pm.getNumPresets(); ++i)
        {
            // Skips ids that are not in the box, such as user slots left out by fillPresetBox.
            if (presetBox.indexOfItemId (i + 1) < 0)
                continue;

            presetBox.changeItemText (i + 1, stateController.getPresetName (i));
            // Factory presets are always enabled; user slots only when in use.
            presetBox.setItemEnabled (i + 1, pm.isFactorySlot (i) || pm.workingBank[(size_t) i].inUse);
        }

        // Resets the shown text to the current preset's name, which may have changed.
        presetBox.setText (stateController.getCurrentPresetName(), juce::dontSendNotification);
    }

    if (reselected)
        presetBox.setSelectedId (pm.currentPreset + 1, juce::dontSendNotification);
}

void CorvanelEditor::refreshChangedDefaults()
{
    for (auto* slider : sliders)
    {
        auto* parameter = slider->getParameter();

        // The test clears the flag, so each default change refreshes a slider once.
        if (parameter != nullptr && parameter->testAndClearChangeFlags (params::ChangeBits::defaultChanged))
        {
            // Attached again to the same parameter and index so the slider takes up the new
            // default.
            slider->attachParameter (*parameter, slider->getParameterIndex());
            slider->updateText();
            slider->repaint();
        }
    }
}

void CorvanelEditor::applySliderSettings (int sliderMode, int sensitivity, int incrementMode)
{
    for (auto* slider : sliders)
        slider->applyDragSettings (sliderMode, sensitivity, incrementMode);
}

void CorvanelEditor::refreshSliderTextBoxes()
{
    // Re-sets each slider's text box with its current position and size, read-only.
    for (auto* slider : sliders)
        slider->setTextBoxStyle (slider->getTextBoxPosition(), true,
                                 slider->getTextBoxWidth(), slider->getTextBoxHeight());
}

//==============================================================================
float CorvanelEditor::toScaleStep (float newScale)
{
    // Exact comparisons. 1.25 and 1.5 are exact in binary, so stored "1.25" and "1.50" match; any
    // other value, such as 1.3 or 2.0, becomes 1.0.
    if (std::equal_to<float>() (newScale, 1.25f) || std::equal_to<float>() (newScale, 1.5f))
        return newScale;

    return 1.0f;
}

void CorvanelEditor::setUiScale (float newScale)
{
    scale = toScaleStep (newScale);
    // 28 at 1.0, 35 at 1.25 and 42 at 1.5.
    toolbarHeight = scaled (28, scale);

    applyScaleToLookAndFeels();
    // Keeps the position; the toolbar strip adds to the scaled design size.
    setBounds (getX(), getY(), scaled (baseWidth, scale), scaled (baseHeight, scale) + toolbarHeight);
    // Stored with two decimals: "1.00", "1.25" or "1.50".
    stateController.writeSetting ("ui_scale", "scale", juce::String (scale, 2));

    if (helpLayer != nullptr)
        helpLayer->setScale (scale);

    if (banner != nullptr)
        banner->setScale (scale);

    // dialogOverlay lives inside dialog, so both are scaled together.
    if (dialog != nullptr)
    {
        dialog->setScale (scale);
        dialogOverlay->setScale (scale);
    }

    repaint();
}

void CorvanelEditor::applyScaleToLookAndFeels()
{
    using Looks = std::initializer_list<juce::ScalableLookAndFeel*>;

    // overlayLook is held by pointer, unlike the other looks.
    for (auto* look : Looks { &toolbarLook, &stateALook, &stateBLook, &symbolLook, overlayLook.get(), &contextMenuLook })
        look->scale = scale;

    for (auto* slider : sliders)
        slider->setScale (scale);
}

void CorvanelEditor::reapplyScale()
{
    // Runs the whole scale pass again with the current scale.
    setUiScale (scale);
}

juce::PopupMenu CorvanelEditor::createContextMenu (juce::PopupMenu menu)
{
    // Adds to the items passed in. The ids are the showPresetOverlay cases, and the current scale
    // is ticked.
    menu.addSectionHeader ("User Interface Scale");
    menu.addItem (20, "100%", true, std::equal_to<float>() (scale, 1.0f));
    menu.addItem (21, "125%", true, std::equal_to<float>() (scale, 1.25f));
    menu.addItem (22, "150%", true, std::equal_to<float>() (scale, 1.5f));
    menu.addSeparator();
    menu.addItem (99, "Instance: " + corvanelProcessor.getInstanceName(), true, false);
    menu.addSeparator();
    menu.addItem (5, "Copy State (Ctrl+C)");
    menu.addItem (6, "Paste State (Ctrl+V)");
    menu.addItem (7, "Share State...");
    return menu;
}

void CorvanelEditor::buildContextMenu (const juce::MouseEvent& e, juce::PopupMenu& given)
{
    auto menu = createContextMenu (given);
    menu.setLookAndFeel (&contextMenuLook);

    WindowOwner::openFrom (*this, [&]
    {
        // forComponent skips the callback if the editor is deleted before the menu closes.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 0, 0 }),
                            juce::ModalCallbackFunction::forComponent (onPresetMenuResult, static_cast<juce::Component*> (this)));
    });
}

void CorvanelEditor::onPresetMenuResult (int result, juce::Component* target)
{
    // Shared by the preset box and the context menu. A target that is not an editor is ignored,
    // and a dismissed menu's result 0 reaches the default case.
    if (auto* editor = dynamic_cast<CorvanelEditor*> (target))
        editor->showPresetOverlay (result);
}

void CorvanelEditor::showPresetOverlay (int menuResult)
{
    switch (menuResult)
    {
        case 1:
            // Reloads the stored preset, then tells the host about the changed values.
            stateController.reloadCurrentPreset();
            notifyAndFlush();
            break;

        case 2:
            openNewUserPresetDialog ({});
            break;

        case 3:
        {
            auto overlay = std::make_unique<OverwriteUserPresetOverlay> ("OVERWRITE USER PRESET", &stateController);
            // Prefilled with the current name; a new name renames the preset when it is stored.
            overlay->setPresetName (stateController.getCurrentPresetName());
            openOverlayDialog (std::move (overlay));
            break;
        }

        case 4:
        {
            auto overlay = std::make_unique<DeleteUserPresetOverlay> ("DELETE USER PRESET");
            // Recorded so that the later confirmation deletes only this preset.
            overlay->presetIndex = stateController.getParamManager().currentPreset;
            overlay->presetName = stateController.getCurrentPresetName();
            openOverlayDialog (std::move (overlay));
            break;
        }

        case 5:     copyStateToClipboard(); break;
        case 6:     pasteStateFromClipboard(); break;

        case 7:
        {
            auto overlay = std::make_unique<SharePresetOverlay> ("SHARE PRESET");
            // The state text is made when the dialog opens, not when it is shared.
            overlay->setStateText (createStateText());
            openOverlayDialog (std::move (overlay));
            break;
        }

        case 8:     openOverlayDialog (std::make_unique<OverwriteDefaultPresetOverlay> ("OVERWRITE DEFAULT PRESET")); break;
        case 9:     openOverlayDialog (std::make_unique<RevertDefaultPresetOverlay> ("REVERT DEFAULT PRESET")); break;
        case 20:    chooseUiScale (1.0f); break;
        case 21:    chooseUiScale (1.25f); break;
        case 22:    chooseUiScale (1.5f); break;
        case 99:    openOverlayDialog (std::make_unique<EditInstanceNameOverlay> ("RENAME INSTANCE", &corvanelProcessor)); break;
        default:    break;
    }
}

void CorvanelEditor::openNewUserPresetDialog (const juce::String& name)
{
    // With every user slot in use, only an information dialog opens.
    if (stateController.findFreeUserSlotLocked() == -1)
    {
        openOverlayDialog (std::make_unique<CannotCreatePresetOverlay> ("ALL USER PRESET SLOTS IN USE"));
        return;
    }

    auto overlay = std::make_unique<AddUserPresetOverlay> ("CREATE USER PRESET", &stateController);
    // Prefilled, for example with the name carried by pasted state text.
    overlay->setNameText (name);
    openOverlayDialog (std::move (overlay));
}

void CorvanelEditor::openOverlayDialog (std::unique_ptr<WindowOverlay> overlay)
{
    // Only one dialog exists at a time; the previous one is destroyed first.
    dialog.reset();
    // A raw pointer kept before release passes ownership to the NVQDialog. The title is read while
    // the pointer is still owned here.
    dialogOverlay = overlay.get();
    const auto title = overlay->getTitle();
    dialog = std::make_unique<NVQDialog> (title, overlay.release(), scale);
    WindowOwner::set (*dialog, WindowOwner::findFor (*this));
    dialog->centreAroundComponent (this, dialog->getWidth(), dialog->getHeight());
    dialogOverlay->addChangeListener (this);
    dialogOverlay->addActionListener (this);
    dialog->addListener (this);
}

void CorvanelEditor::globalFocusChanged (juce::Component*)
{
    // This comes before an open box hears that it lost the keys, so keys that a host
    // took to its window around the editor are back before the box would take their
    // loss for a close.
    followEditingKeys();
}

void CorvanelEditor::componentBroughtToFront (juce::Component&)
{
    // A box open inside another editor's window hears of the click now, as of any click
    // elsewhere, and closes. Left modal, it would have its editor brought to the front
    // in turn; the framework takes every editor inside another program's window to lie
    // where the last one it looked at lies, so that editor would cover this one and
    // take the click.
    if (auto* modal = juce::Component::getCurrentlyModalComponent();
        modal != nullptr && ! modal->isOnDesktop() && modal->getTopLevelComponent() != topLevel.getComponent())
        modal->inputAttemptWhenModal();
}

void CorvanelEditor::dialogClosed (NVQDialog* closed)
{
    // A dialog that is no longer the current one is left alone.
    if (closed == dialog.get())
        dialog.reset();
}

//==============================================================================
juce::String CorvanelEditor::createStateText()
{
    return makeStateText (stateController);
}

void CorvanelEditor::copyStateToClipboard()
{
    juce::SystemClipboard::copyTextToClipboard (createStateText());
}

void CorvanelEditor::pasteStateFromClipboard()
{
    importStateText (juce::SystemClipboard::getTextFromClipboard());
}

void CorvanelEditor::importStateText (const juce::String& text)
{
    // Returns null for text that is not state text. The paste is then ignored.
    const auto element = readStateText (text.toRawUTF8(), text.getNumBytesAsUTF8());

    if (element == nullptr)
        return;

    stateController.importPresetXml (*element);
    corvanelProcessor.notifyHostOfChangedParameters();
    // The values take effect at once, without waiting for the next frame.
    applyPendingParameterChanges();

    // The values are applied first; the dialog only offers to keep them as a preset.
    if (element->hasAttribute ("_preset_name"))
        openNewUserPresetDialog (element->getStringAttribute ("_preset_name"));
}

//==============================================================================
void CorvanelEditor::notifyAndFlush()
{
    // The host hears of the changed parameters before the changes are flushed.
    corvanelProcessor.notifyHostOfChangedParameters();
    corvanelProcessor.flushParameterChanges();
}

void CorvanelEditor::buttonClicked (juce::Button* b)
{
    if (b == &undoButton)
    {
        // Notifies only when an undo step was done.
        if (stateController.undo())
            notifyAndFlush();
    }
    else if (b == &redoButton)
    {
        if (stateController.redo())
            notifyAndFlush();
    }
    else if (b == &presetUpButton)
    {
        if (stateController.selectPreviousPreset())
            notifyAndFlush();
    }
    else if (b == &presetDownButton)
    {
        if (stateController.selectNextPreset())
            notifyAndFlush();
    }
    else if (b == &stateAButton)
    {
        // stateAButton shows only while A is active (see updateToolbarStates), so clicking it
        // switches to B, and the B button switches back to A.
        stateController.switchToB();
        corvanelProcessor.notifyHostOfChangedParameters();
    }
    else if (b == &stateBButton)
    {
        stateController.switchToA();
        corvanelProcessor.notifyHostOfChangedParameters();
    }
    else if (b == &copyAToBButton)
    {
        stateController.copyAToB();
        corvanelProcessor.notifyHostOfChangedParameters();
    }
    else if (b == &copyBToAButton)
    {
        stateController.copyBToA();
        corvanelProcessor.notifyHostOfChangedParameters();
    }
    else if (b == &helpButton)
    {
        toggleHelpLayer();
    }
    else if (b == &settingsButton)
    {
        openSettings();
    }
    else if (b == &editionPageButton)
    {
        UrlLauncher::open (juce::URL (addresses::editionPage));
    }
}

void CorvanelEditor::toggleHelpLayer()
{
    // The toggle state has already flipped when the listener runs. Off closes the help layer.
    if (! helpButton.getToggleState())
    {
        closeOverlay();
        return;
    }

    auto layer = std::make_unique<DynamicHelpOverlay>();
    buildHelpZones (*layer);
    showOverlay (std::move (layer));
}

void CorvanelEditor::buildHelpZones (DynamicHelpOverlay& layer)
{
    const auto unite = [] (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        // An empty rectangle adds nothing to a zone.
        if (a.isEmpty())
            return b;

        return b.isEmpty() ? a : a.getUnion (b);
    };

    layer.clearHelpZones();
    layer.addHelpZone (unite (undoButton.getBounds(), redoButton.getBounds()), "undoRedo", 0, 0);
    layer.addHelpZone (unite (unite (presetUpButton.getBounds(), presetDownButton.getBounds()), presetBox.getBounds()),
                       "presetManagement", 0, 0);
    // The B buttons share these bounds, so one zone covers both pairs.
    layer.addHelpZone (unite (stateAButton.getBounds(), copyAToBButton.getBounds()), "abStates", 0, 0);
    layer.addHelpZone (settingsButton.getBounds(), "settings", 0, 0);
    layer.addHelpZone (editionPageButton.getBounds(), "veEdition", 0, 0);
    layer.addHelpZone (helpButton.getBounds(), "help", 0, 0);
}

void CorvanelEditor::showOverlay (std::unique_ptr<DynamicHelpOverlay> overlay)
{
    // Only one help layer at a time.
    closeOverlay();
    helpLayer = std::move (overlay);
    helpLayer->addChangeListener (this);
    helpLayer->addActionListener (this);
    helpLayer->setScale (scale);
    helpLayer->setBounds (getLocalBounds());
    addAndMakeVisible (*helpLayer);
    // Tooltips stay off while the help layer shows; closeOverlay turns them back on.
    tooltipWindow.setEnabled (false);
}

void CorvanelEditor::closeOverlay()
{
    if (helpLayer == nullptr)
        return;

    removeChildComponent (helpLayer.get());
    helpLayer.reset();
    tooltipWindow.setEnabled (true);
}

void CorvanelEditor::showInfoBanner (juce::uint32 argb, const juce::String& text, const juce::String& action,
                                     int timeoutMs, bool closesOnRestart)
{
    // Built before the old banner closes. A timeout of 0 is used for the update banner.
    auto newBanner = std::make_unique<InfoBanner> (argb, text, action, timeoutMs);
    newBanner->setBounds (0, 0, getWidth(), toolbarHeight);
    closeInfoBanner();
    banner = std::move (newBanner);
    banner->addChangeListener (this);
    banner->addActionListener (this);
    bannerClosesOnRestart = closesOnRestart;
    banner->setScale (scale);
    // Laid out again after its scale is set.
    banner->resized();
    addAndMakeVisible (*banner);
}

void CorvanelEditor::closeInfoBanner()
{
    if (banner == nullptr)
        return;

    removeChildComponent (banner.get());
    // The look is detached before the banner is deleted.
    banner->setLookAndFeel (nullptr);
    banner.reset();
}

void CorvanelEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A change message from the banner or the help layer closes it.
    if (banner != nullptr && source == banner.get())
        closeInfoBanner();
    else if (helpLayer != nullptr && source == helpLayer.get())
        closeOverlay();

    // An overlay's action message arrives before its close request, so the dialog
    // is still there while the action is handled.
    dialog.reset();
}

void CorvanelEditor::sliderValueChanged (juce::Slider* s)
{
    // A negative index means the slider has no parameter, and nothing is sent.
    if (auto* knob = dynamic_cast<BetterSlider*> (s))
        if (knob->getParameterIndex() >= 0)
            corvanelProcessor.setParameterFromEditor (knob->getParameterIndex(), (float) knob->getValue());
}

void CorvanelEditor::sliderDragStarted (juce::Slider* s)
{
    isDragging = true;

    if (auto* knob = dynamic_cast<BetterSlider*> (s))
    {
        const auto index = knob->getParameterIndex();

        if (index >= 0)
        {
            // The host gesture begins before the controller's; sliderDragEnded ends them in
            // reverse order.
            corvanelProcessor.beginParameterGesture (index);
            stateController.beginGesture (index);
        }
    }
}

void CorvanelEditor::sliderDragEnded (juce::Slider* s)
{
    isDragging = false;

    if (auto* knob = dynamic_cast<BetterSlider*> (s))
    {
        const auto index = knob->getParameterIndex();

        if (index >= 0)
        {
            stateController.endGesture (index);
            corvanelProcessor.endParameterGesture (index);
        }
    }
}

void CorvanelEditor::comboBoxChanged (juce::ComboBox* c)
{
    // Id 0 means no selection and is ignored. Otherwise the id minus one is the preset index.
    if (c != &presetBox || presetBox.getSelectedId() == 0)
        return;

    stateController.selectPreset (presetBox.getSelectedId() - 1);
    notifyAndFlush();
}

void CorvanelEditor::actionListenerCallback (const juce::String& message)
{
    // Messages are checked against the type of the open dialog's overlay, so a message from a
    // dialog of the wrong type does nothing.
    auto* overlay = getDialogOverlay();

    if (message.startsWith ("changeSettings_"))
    {
        if (auto* page = dynamic_cast<SettingsOverlay*> (overlay))
            handleSettingsMessage (message, *page);
    }
    else if (message == "addUserPresetOverlay_add")
    {
        if (auto* add = dynamic_cast<AddUserPresetOverlay*> (overlay))
        {
            // A free slot is looked up again when storing, since slots may have filled while the
            // dialog was open.
            const auto slot = stateController.findFreeUserSlotLocked();

            if (slot != -1)
            {
                const auto written = stateController.storeUserPreset (slot, add->presetName);
                corvanelProcessor.flushParameterChanges();
                // Reports a failed write to the user through dialogs.
                writeFailures.check (*dialogs, written, "Preset not saved",
                                     "The preset \"" + add->presetName + "\" was not created: it could not be saved.", this);
            }
        }
    }
    else if (message == "overwriteUserPresetOverlay_add")
    {
        if (auto* overwrite = dynamic_cast<OverwriteUserPresetOverlay*> (overlay))
        {
            const auto storedName = stateController.getCurrentPresetName();
            // An unchanged name passes an empty string, so the stored name is kept.
            const auto renamed = overwrite->presetName != storedName;
            const auto written = stateController.overwriteCurrentPreset (renamed ? overwrite->presetName : juce::String());

            if (renamed)
                corvanelProcessor.flushParameterChanges();

            writeFailures.check (*dialogs, written, "Preset not saved",
                                 "The preset \"" + storedName + "\" was not overwritten" + (renamed ? " or renamed" : "")
                                 + ": it could not be saved. It keeps what it held; your changes are still here, unsaved.",
                                 this);
        }
    }
    else if (message == "deleteUserPresetOverlay_delete")
    {
        // Deletes the preset the dialog named, never one that became current meanwhile.
        if (auto* confirm = dynamic_cast<DeleteUserPresetOverlay*> (overlay);
            confirm != nullptr && confirm->presetIndex == stateController.getParamManager().currentPreset)
        {
            // Deletes the current preset, which the check above ties to the one the dialog named.
            const auto written = stateController.deleteCurrentUserPreset();
            notifyAndFlush();
            writeFailures.check (*dialogs, written, "Preset not deleted",
                                 "The preset \"" + confirm->presetName + "\" was not deleted: the change could not be saved.",
                                 this);
        }
    }
    else if (message == "revertDefaultPresetOverlay_revert")
    {
        const auto written = stateController.revertDefaultPreset();
        corvanelProcessor.notifyHostOfChangedParameters();
        writeFailures.check (*dialogs, written, "Default preset not reverted",
                             "The default preset was not reverted to its factory settings: the change could not be saved.",
                             this);
    }
    else if (message == "overwriteDefaultPresetOverlay_overwrite")
    {
        // Stores the current settings as the default preset and reports a failed write.
        writeFailures.check (*dialogs, stateController.storeAsDefault(), "Default preset not saved",
                             "The current settings were not stored as the default preset: they could not be saved.",
                             this);
    }
    else if (message == "infoOverlay_checkForUpdate")
    {
        startUpdateCheck();
    }
    else if (message == "updateNotificationBanner_download")
    {
        UrlLauncher::open (juce::URL (addresses::productPage));
    }
}

void CorvanelEditor::handleSettingsMessage (const juce::String& message, SettingsOverlay& page)
{
    using Global = params::GlobalParamList;

    if (message == "changeSettings_scale")
    {
        chooseUiScale (page.getScale());
    }
    else if (message == "changeSettings_framerate")
    {
        setFrameRate (page.getFramerate());
    }
    else if (message == "changeSettings_sliderMode")
    {
        settingSaved (setGlobalSettings ({ { Global::sliderMode, page.isLinearMode() ? 1.0 : 0.0 } }),
                      "The slider mode was not changed");
    }
    else if (message == "changeSettings_sliderIncrementMode")
    {
        // An on toggle stores "0" and an off toggle "1". The sliders follow on the next frame
        // through sliderSettingsPending.
        if (settingSaved (stateController.writeSetting ("sliderIncrement", "mode", page.getIncrementToggle() ? "0" : "1"),
                          "The mouse buttons were not swapped"))
            sliderSettingsPending = true;
    }
    else if (message == "changeSettings_mouseSensitivity")
    {
        settingSaved (setGlobalSettings ({ { Global::mouseSensitivity, page.getSensitivity() } }),
                      "The drag sensitivity was not changed");
    }
    else if (message == "changeSettings_checkForUpdate")
    {
        const auto on = page.isCheckForUpdate() ? 1.0 : 0.0;
        // The check and its notifications are switched together.
        settingSaved (setGlobalSettings ({ { Global::checkForUpdate, on }, { Global::showUpdateNotifications, on } }),
                      "The daily update check was not switched " + juce::String (on > 0.0 ? "on" : "off"));
    }
    else if (message == "changeSettings_useHighestQualityRendering")
    {
        settingSaved (corvanelProcessor.setAlwaysHighestQuality (page.isHighestQuality()),
                      "Highest quality rendering was not switched " + juce::String (page.isHighestQuality() ? "on" : "off"));
    }
}

bool CorvanelEditor::settingSaved (const juce::Result& written, const juce::String& whatDidNotHappen)
{
    // Returns true when the write succeeded. Otherwise the failure is reported and the page is
    // refilled below, so its controls show the values that were kept.
    if (writeFailures.checkSetting (*dialogs, written, whatDidNotHappen + ": the setting could not be saved.", this))
        return true;

    if (auto* page = dynamic_cast<SettingsOverlay*> (getDialogOverlay()))
        fillSettingsPage (*page);

    return false;
}

void CorvanelEditor::chooseUiScale (float newScale)
{
    // Stored first: a scale that cannot be kept is not taken either.
    const auto step = toScaleStep (newScale);

    // The scale changes only after the setting is stored.
    if (settingSaved (stateController.writeSetting ("ui_scale", "scale", juce::String (step, 2)),
                      "The interface scale was not changed"))
        setUiScale (step);
}

juce::Result CorvanelEditor::setGlobalSettings (std::initializer_list<std::pair<int, double>> settings)
{
    auto& global = corvanelProcessor.getGlobalSettings();
    std::vector<std::pair<int, double>> before;

    const auto set = [&global] (int index, double value)
    {
        auto& setting = global.getAt (index);
        // Each value goes through the parameter's normalised form and is marked valueChanged.
        setting.setNormalisedValue (setting.valueToNormalised (value), true, params::ChangeBits::valueChanged);
    };

    for (const auto& [index, value] : settings)
    {
        // Old values are recorded in order. On a failed save, each setting is set back. For
        // example, a sensitivity changed from 3 to 5 returns to 3.
        before.emplace_back (index, global.getAt (index).getValue());
        set (index, value);
    }

    const auto saved = global.save();

    // A preference that cannot be kept is not taken either.
    if (saved.failed())
        for (const auto& [index, value] : before)
            set (index, value);

    return saved;
}

void CorvanelEditor::openSettings()
{
    // The page gets the wrapper type, the state controller and this editor.
    auto page = std::make_unique<SettingsOverlay> ("SETTINGS", (int) corvanelProcessor.wrapperType, stateController, *this);
    fillSettingsPage (*page);
    openOverlayDialog (std::move (page));
}

void CorvanelEditor::fillSettingsPage (SettingsOverlay& page)
{
    using Global = params::GlobalParamList;
    auto& global = corvanelProcessor.getGlobalSettings();

    juce::String mode;
    stateController.readSetting ("sliderIncrement", "mode", mode);

    // Reads from the global settings, the settings file and the processor, so the page shows what
    // is stored.
    page.setValues (global.getIntValue (Global::sliderMode), global.getIntValue (Global::mouseSensitivity),
                    mode.getIntValue(), global.getIntValue (Global::checkForUpdate) != 0, scale,
                    corvanelProcessor.getLatencySamples(), corvanelProcessor.getCurrentSampleRate(),
                    corvanelProcessor.isAlwaysHighestQuality());
}

void CorvanelEditor::setUserDialogs (std::unique_ptr<UserDialogs> newDialogs)
{
    // dialogs is dereferenced whenever a write is checked, so it must be set before any such
    // action arrives.
    dialogs = std::move (newDialogs);
}

bool CorvanelEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! key.getModifiers().isCtrlDown())
        return false;

    // Upper-cased, so Ctrl+c and Ctrl+C act the same. Other keys return false and go on.
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

    if (code == 'C')
    {
        copyStateToClipboard();
        return true;
    }

    if (code == 'V')
    {
        pasteStateFromClipboard();
        return true;
    }

    return false;
}

//==============================================================================
void CorvanelEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void CorvanelEditor::resized()
{
    // At scale 1.0: y0 = 3, h = 22, hh = 11, w = 24, wAB = 36, g = 1 and G = 14.
    const auto y0 = scaled (3, scale), h = scaled (22, scale), hh = scaled (11, scale);
    const auto w = scaled (24, scale), wAB = scaled (36, scale);
    const auto g = scaled (1, scale), G = scaled (14, scale);

    curtain.setBounds (getLocalBounds());

    // Help, settings and the edition page button are right-aligned, inside rightInset.
    editionPageButton.setBounds (getWidth() - rightInset - g - w - y0, y0, w, h);
    settingsButton.setBounds (editionPageButton.getX() - g - w, y0, w, h);
    helpButton.setBounds (settingsButton.getX() - g - w, y0, w, h);

    undoButton.setBounds (y0 + leftInset, y0, w, h);
    redoButton.setBounds (undoButton.getRight() + g, y0, w, h);

    // The width left for the preset box after its gaps, the A/B and copy pairs, and the up/down
    // column.
    const auto avail = helpButton.getX() - redoButton.getX() + g - 5 * G - 2 * wAB - w;
    // presetBoxWidth -1 means the design width, 214 at scale 1. Either width is capped by avail.
    const auto boxWidth = juce::jmin (presetBoxWidth == -1 ? scaled (214, scale) : presetBoxWidth, avail);

    // Rescaled only when the scale changed.
    if (! std::equal_to<float>() (presetBox.getScale(), scale))
        presetBox.setScale (scale);

    presetBox.setBounds (redoButton.getRight() + G, y0, boxWidth, h);
    presetUpButton.setBounds (presetBox.getRight() + g, y0, w, hh);
    // The up and down buttons stack in the two halves of the toolbar height.
    presetDownButton.setBounds (presetUpButton.getX(), presetUpButton.getBottom(), w, hh);

    stateAButton.setBounds (presetUpButton.getRight() + G, y0, wAB, h);
    // The A/B buttons share bounds, as do the copy buttons; updateToolbarStates shows one of each
    // pair.
    stateBButton.setBounds (stateAButton.getBounds());
    copyAToBButton.setBounds (stateAButton.getRight() + g, y0, wAB, h);
    copyBToAButton.setBounds (copyAToBButton.getBounds());

    if (helpLayer != nullptr)
    {
        helpLayer->setBounds (getLocalBounds());
        helpLayer->repaint();
    }

    if (banner != nullptr)
        banner->setBounds (0, 0, getWidth(), toolbarHeight);
}

void CorvanelEditor::mouseDown (const juce::MouseEvent& e)
{
    // Only a right click on the editor's own area opens the context menu.
    if (isEnabled() && e.mods.isRightButtonDown())
    {
        juce::PopupMenu menu;
        buildContextMenu (e, menu);
    }
}

void CorvanelEditor::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();

    // Tracks the top-level component for componentBroughtToFront. The listener moves only when
    // that component changes.
    if (top == topLevel.getComponent())
        return;

    if (topLevel != nullptr)
        topLevel->removeComponentListener (this);

    topLevel = top;
    top->addComponentListener (this);
}

int CorvanelEditor::getControlParameterIndex (juce::Component& c)
{
    // -1 for a component that is not bound to a parameter.
    if (auto* bound = dynamic_cast<ParamManagerComponent*> (&c))
        return bound->getParameterIndex();

    return -1;
}

} // namespace quelmont
