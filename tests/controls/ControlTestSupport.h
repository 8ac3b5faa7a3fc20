#pragma once

#include "../common/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace quelmont::testing
{

/** Delivers every message posted so far (action messages, async updates). */
inline void pumpMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

//==============================================================================
/** Mouse and wheel events for a component that is not on the desktop, handed to its
    handlers directly. Positions are the component's own. */
class SyntheticMouse
{
public:
    explicit SyntheticMouse (juce::Component& c) : target (c) {}

    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1,
                            bool dragged = false, juce::Component* originator = nullptr)
    {
        tick += juce::RelativeTime::milliseconds (20);
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &target, originator != nullptr ? originator : &target,
                 tick, downAt, downTime, clicks, dragged };
    }

    void down (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        downAt = at;
        buttons = mods;
        downTime = tick + juce::RelativeTime::milliseconds (20);
        target.mouseDown (event (at, mods));
    }

    void drag (juce::Point<float> to)       { target.mouseDrag (event (to, buttons, 1, true)); }
    void up (juce::Point<float> at)         { target.mouseUp (event (at, buttons.withoutMouseButtons(), 1, at != downAt)); }

    void click (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        down (at, mods);
        up (at);
    }

    /** The double-click call alone, without the clicks around it. */
    void doubleClick (juce::Point<float> at)     { target.mouseDoubleClick (event (at, {}, 2)); }

    void move (juce::Point<float> at)      { target.mouseMove (event (at, {})); }
    void exit (juce::Point<float> at)      { target.mouseExit (event (at, {})); }

    /** One wheel notch (or smooth step) of deltaY; originator is the child the event
        came up from, when it did. */
    void wheel (float deltaY, juce::ModifierKeys mods = {}, bool smooth = false, bool reversed = false,
                juce::Component* originator = nullptr, float deltaX = 0.0f)
    {
        juce::MouseWheelDetails w;
        w.deltaX = deltaX;
        w.deltaY = deltaY;
        w.isReversed = reversed;
        w.isSmooth = smooth;
        w.isInertial = false;
        target.mouseWheelMove (event (target.getLocalBounds().getCentre().toFloat(), mods, 1, false, originator), w);
    }

private:
    juce::Component& target;
    juce::Time tick { juce::Time::getCurrentTime() }, downTime;
    juce::Point<float> downAt;
    juce::ModifierKeys buttons;
};

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys ctrlLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };
inline const juce::ModifierKeys altLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };
inline const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };
inline const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };

//==============================================================================
/** The gestures a slider reports, as "start", "change" and "end" in order. */
class GestureRecorder : public juce::Slider::Listener
{
public:
    explicit GestureRecorder (juce::Slider& s) : slider (s)     { slider.addListener (this); }
    ~GestureRecorder() override                                 { slider.removeListener (this); }

    void sliderValueChanged (juce::Slider*) override    { events.push_back ("change"); }
    void sliderDragStarted (juce::Slider*) override     { events.push_back ("start"); }
    void sliderDragEnded (juce::Slider*) override       { events.push_back ("end"); }

    std::vector<std::string> events;

private:
    juce::Slider& slider;
};

inline const std::vector<std::string> oneGesture { "start", "change", "end" };

//==============================================================================
/** A visible parent that records the areas its visible children ask to repaint, in
    its own coordinates; nothing is on the desktop, so nothing else sees them. */
class RepaintProbe : public juce::Component
{
public:
    explicit RepaintProbe (juce::Component& child)
    {
        setBounds (0, 0, 2000, 2000);
        setVisible (true);
        addAndMakeVisible (child);
        setCachedComponentImage (new Recorder (*this));
    }

    ~RepaintProbe() override
    {
        setCachedComponentImage (nullptr);
        removeAllChildren();
    }

    std::vector<juce::Rectangle<int>> areas;

    juce::Rectangle<int> unionOfAreas() const
    {
        juce::Rectangle<int> u;

        for (auto& r : areas)
            u = u.isEmpty() ? r : u.getUnion (r);

        return u;
    }

private:
    struct Recorder : juce::CachedComponentImage
    {
        explicit Recorder (RepaintProbe& p) : probe (p) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override                                   { probe.areas.push_back (probe.getLocalBounds()); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override     { probe.areas.push_back (area); return true; }
        void releaseResources() override {}
        RepaintProbe& probe;
    };
};

//==============================================================================
/** The component with its children painted into an image of its size. */
inline juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

} // namespace quelmont::testing
