#pragma once

#include "CubicSpline.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quelmont
{

//==============================================================================
/** A layer of a plot: an axis range with a logarithmic x axis and the options of the
    column mapping, rendered through a cached image of itself. Message thread only. */
class PlotLayerBase : public juce::Component
{
public:
    PlotLayerBase();

    /** Stores the ranges (x in the units of the data, above 0) and rebuilds the paths. */
    virtual void setRange (float newYMin, float newYMax, float newXMin, float newXMax);
    virtual void updatePaths() {}
    virtual void refresh (bool repaintAll);
    /** Centred: y = 0 in the middle; inverted: the mapped pixel is negated. */
    virtual void setCentred (bool);
    virtual void setVerticalOffset (float);
    virtual void setInverted (bool);
    /** 30 % opacity when dimmed. */
    virtual void setDimmed (bool);

    float getAlpha() const noexcept     { return alpha; }

protected:
    float yMin = -12.0f, yMax = 12.0f;
    float xMin = 9.0f, xMax = 44000.0f;
    float logXMin = std::log (9.0f), logXMax = std::log (44000.0f);
    bool centred = true, inverted = true;
    float verticalOffset = 0.0f;
    float alpha = 1.0f;
};

//==============================================================================
/** One curve through data points on the fixed x table, interpolated per pixel column
    by a monotone spline and stroked with soft fades at both ends. Only the parts of
    the layer whose columns moved are repainted. Starts hidden; the first valid data
    show it. Data with a value that is not finite or of magnitude 100000 or more are
    ignored as a whole, and a column that maps to no finite pixel keeps its last one.
*/
class PlotLayer : public PlotLayerBase
{
public:
    /** y[i] belongs to xTable[i]; both hold count values, x increasing and above 0. */
    void setData (const double* xTable, const double* y, int count);

    void setStroke (float thickness, juce::Colour);
    /** 20-pixel fades at both ends. */
    void setEdgeFades();

    void updatePaths() override;
    void refresh (bool repaintAll) override;
    void paint (juce::Graphics&) override;

    /** The y pixel of the curve in each column, as last computed. */
    const std::vector<float>& getColumns() const noexcept   { return columns; }
    juce::Path createPath() const;
    const CubicSpline& getCurve() const noexcept            { return curve; }

    static constexpr int repaintSegments = 8;
    static constexpr float changeThreshold = 0.05f;
    static constexpr float pointEpsilon = 0.0001f;
    static constexpr float firstNeighbour = -200.0f;

private:
    void computeColumns();
    void repaintChangedParts();

    CubicSpline curve;
    const double* lastTable = nullptr;
    std::vector<float> columns, previousColumns;
    float strokeThickness = 2.0f;
    juce::Colour strokeColour { 0xffff0000 };
    float fadeWidth = 0.0f;
    bool dirty = true;
};

//==============================================================================
/** Layers stacked over the whole area; the owner of the plot owns its layers. */
class Plot : public juce::Component
{
public:
    /** Appends the layer as a hidden child. */
    void addLayer (PlotLayerBase&);

    void resized() override;
    void paint (juce::Graphics&) override {}

private:
    juce::Array<PlotLayerBase*> layers;
};

} // namespace quelmont
