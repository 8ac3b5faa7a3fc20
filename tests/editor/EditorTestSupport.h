#pragma once

#include "ControlTestSupport.h"

#include "editor/CorvanelEditor.h"
#include "params/ProductParameters.h"
#include "processor/CorvanelTemplateAudioProcessor.h"

#include "../common/FreshHome.h"
#include "../common/LocalHttpServer.h"
#include "../common/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace quelmont::testing
{

//==============================================================================
/** The editor base with one knob on the threshold, as a product editor registers
    it, and a count of its frames that outlives it. */
class TestEditor : public CorvanelEditor
{
public:
    TestEditor (CorvanelAudioProcessor& p, std::shared_ptr<std::atomic<int>> frameCounter, VersionQuery query)
        : CorvanelEditor (p, std::move (query)), frames (std::move (frameCounter))
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.attachParameterFromList (p.getStateController().getParamManager(), params::thresholdIndex);
        knob.setBounds (100, 100, 80, 80);
        addAndMakeVisible (knob);
        addSlider (knob);
    }

    void timerTick() override
    {
        ++*frames;
        CorvanelEditor::timerTick();
    }

    int getFrameCount() const noexcept      { return frameCount; }

    /** What the update check does when the maker's server names a newer version. */
    void announceVersion (const juce::String& version)
    {
        latestVersion = version;
        updateAvailable = true;
    }

    bool isUpdateAvailable() const noexcept { return updateAvailable; }

    BetterSlider knob;

private:
    std::shared_ptr<std::atomic<int>> frames;
};

//==============================================================================
/** What the host hears: value changes per parameter and the gestures. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p)   { processor.addListener (this); }
    ~HostRecorder() override                                         { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override  { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override  { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override    { ++gestureEnds; }

    int totalChanges() const
    {
        int n = 0;

        for (auto& c : changes)
            n += c.second;

        return n;
    }

    std::map<int, int> changes;
    int gestureBegins = 0, gestureEnds = 0;

private:
    juce::AudioProcessor& processor;
};

//==============================================================================
/** A processor with a fresh HOME, and its editor made on demand. */
class EditorFixture : public FreshHome
{
protected:
    void SetUp() override
    {
        FreshHome::SetUp();
        processor = std::make_unique<CorvanelTemplateAudioProcessor>();
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
        FreshHome::TearDown();
    }

    TestEditor& openEditor()
    {
        editor = std::make_unique<TestEditor> (*processor, frames, versionQuery());
        return *editor;
    }

    /** The version query of this fixture's server, with a short time-out. */
    CorvanelEditor::VersionQuery versionQuery() const
    {
        CorvanelEditor::VersionQuery query;
        query.address = versionServer.address ("/api/version.php");
        query.fetch.timeoutMs = 1000;
        return query;
    }

    /** Runs messages until the editor's version query has ended and been handled. */
    bool waitForVersionQuery (int requestsBefore = 0)
    {
        const auto end = juce::Time::getMillisecondCounter() + 20000;

        while (versionServer.getRequestCount() <= requestsBefore || editor->getVersionFetcher().isFetching())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        runMessages (20);
        return true;
    }

    params::StateController& state()        { return processor->getStateController(); }
    params::ParamManager& manager()         { return state().getParamManager(); }

    juce::String setting (const juce::String& section, const juce::String& key)
    {
        juce::String value;
        state().readSetting (section, key, value);
        return value;
    }

    /** Runs the message loop for that long, as a host's message thread would. */
    static void runMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    const juce::ScopedJuceInitialiser_GUI gui;

    /** The maker's server as the editors of these tests reach it: by default it
        names the running version. */
    std::function<HttpAnswer (const juce::String&)> versionAnswer = [] (const juce::String&) { return HttpAnswer::text ("1.6.4"); };
    LocalHttpServer versionServer { [this] (const juce::String& target) { return versionAnswer (target); } };

    std::shared_ptr<std::atomic<int>> frames = std::make_shared<std::atomic<int>> (0);
    std::unique_ptr<CorvanelTemplateAudioProcessor> processor;
    std::unique_ptr<TestEditor> editor;
};

} // namespace quelmont::testing
