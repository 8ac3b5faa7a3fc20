#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/** The base of widgets that follow the UI scale (1.0, 1.25 or 1.5): the widget
    keeps its scale factor and lays itself out again when the factor changes.
    Message thread only.
*/
class ScalableComp : public juce::Component
{
public:
    /** Subclasses lay out their content here, from design sizes times getScale(). */
    void resized() override {}

    /** Stores the factor and lays the widget out again when it differs from the one
        stored (a NaN always differs); an equal factor changes nothing. */
    virtual void setScale (float factor);

    float getScale() const noexcept     { return scale; }

protected:
    float scale = 1.0f;
};

} // namespace quelmont
