#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/** A button that carries the UI scale it draws at. Message thread only. */
class ScalableButton : public juce::Button
{
public:
    using juce::Button::Button;

    /** Stores the factor and repaints when it changed (a NaN always changes). */
    void setScale (float factor)
    {
        if (std::equal_to<float>() (factor, scale))
            return;

        scale = factor;
        repaint();
    }

    float getScale() const noexcept     { return scale; }

protected:
    float scale = 1.0f;
};

} // namespace quelmont
