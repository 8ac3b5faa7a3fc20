/*
 * Draws a curve over a logarithmic x axis as one y position per pixel column, repainting only
 * where the columns moved. PlotLayerBase holds the shared ranges, offsets and dim state. PlotLayer
 * takes the data, fits a CubicSpline through log(x) and y, samples it into columns, compares them
 * with the previous columns, and strokes a path through the columns that change slope. Plot owns
 * no layers; it stacks each added layer over its full bounds.
 */
#include "Plot.h"

#include <cmath>
#include <limits>

namespace quelmont
{

PlotLayerBase::PlotLayerBase()
{
    setBufferedToImage (true);
}

void PlotLayerBase::setRange (float newYMin, float newYMax, float newXMin, float newXMax)
{
    yMin = newYMin;
    yMax = newYMax;
    xMin = newXMin;
    xMax = newXMax;
    // The x range is stored as logarithms, so both x limits must be positive.
    logXMin = std::log (xMin);
    logXMax = std::log (xMax);
    updatePaths();
}

void PlotLayerBase::refresh (bool repaintAll)
{
    updatePaths();

    if (repaintAll)
        repaint();
}

void PlotLayerBase::setCentred (bool shouldBeCentred)     { centred = shouldBeCentred; }
void PlotLayerBase::setVerticalOffset (float offset)      { verticalOffset = offset; }
void PlotLayerBase::setInverted (bool shouldBeInverted)   { inverted = shouldBeInverted; }

void PlotLayerBase::setDimmed (bool dimmed)
{
    // Dimming multiplies the stroke colour's alpha to 0.3, and only a real change repaints.
    const auto newAlpha = dimmed ? 0.3f : 1.0f;

    if (newAlpha != alpha)
    {
        alpha = newAlpha;
        repaint();
    }
}

//==============================================================================
namespace
{
    bool isUsable (double v) noexcept     { return std::abs (v) < 100000.0; }   // false for NaN too
}

void PlotLayer::setData (const double* xTable, const double* y, int count)
{
    if (xTable == nullptr || y == nullptr || count < 0)
        return;

    // The log of the x table is only recomputed when a different table or count arrives. That
    // marks the curve dirty, so nothing is drawn until usable y data has been taken.
    if (xTable != lastTable || count != curve.size())
    {
        lastTable = xTable;
        curve.x.resize ((size_t) count);
        curve.y.assign ((size_t) count, 0.0);

        for (int i = 0; i < count; ++i)
            curve.x[(size_t) i] = std::log (xTable[i]);

        dirty = true;
    }

    // One out-of-range or NaN value rejects the whole call, leaving the last accepted curve, or a
    // dirty one, unchanged.
    for (int i = 0; i < count; ++i)
        if (! isUsable (xTable[i]) || ! isUsable (y[i]))
            return;

    // Slopes are only recomputed, and the layer made visible, when y actually changed or the curve
    // was dirty.
    if (dirty || ! std::equal (y, y + count, curve.y.begin()))
    {
        curve.y.assign (y, y + count);
        curve.computeSlopes();
        dirty = false;
        setVisible (true);
    }

    updatePaths();
}

void PlotLayer::setStroke (float thickness, juce::Colour colour)
{
    if (thickness == strokeThickness && colour == strokeColour)
        return;

    strokeThickness = thickness;
    strokeColour = colour;
    refresh (false);
}

void PlotLayer::setEdgeFades()
{
    fadeWidth = 20.0f;
    updatePaths();
}

void PlotLayer::refresh (bool repaintAll)
{
    // Setting every previous column to the layer's height makes the next comparison find changes
    // across the curve.
    std::fill (previousColumns.begin(), previousColumns.end(), (float) getHeight());
    updatePaths();

    if (repaintAll)
        repaint();
}

void PlotLayer::updatePaths()
{
    // While dirty, the columns and previous columns stay as they were.
    if (dirty)
        return;

    computeColumns();
    repaintChangedParts();
    previousColumns = columns;
}

void PlotLayer::computeColumns()
{
    const auto w = getWidth();
    const auto h = (float) getHeight();
    columns.resize ((size_t) juce::jmax (0, w));
    previousColumns.resize (columns.size(), h);

    // sx is pixels per log unit. With 200 pixels from 20 to 20000, sx is about 28.95, and column
    // 100 maps to x ≈ 632, the geometric mean of the limits.
    const auto sx = (double) w / ((double) logXMax - (double) logXMin);
    const auto sy = (double) h / ((double) yMax - (double) yMin);
    const auto n = curve.size();
    int i = 0;

    for (int j = 0; j < w; ++j)
    {
        const auto u = (double) j / sx + (double) logXMin;

        // u only grows with j, so the segment index walks forward and is never reset. Columns left
        // of the first point stay on segment 0.
        if (n > 0 && ! (curve.x[(size_t) i] > u))
            while (i + 1 < n && curve.x[(size_t) i + 1] <= u)
                ++i;

        auto p = curve.evaluate (u, i) * sy;

        // Centring measures from the middle of the layer with the value subtracted. The offset and
        // one extra pixel are added after that, and inversion negates the result.
        if (centred)
            p = (double) h * 0.5 - p;

        p += (double) verticalOffset + 1.0;

        if (inverted)
            p = -p;

        // A range that maps to no pixel keeps the column where it was.
        columns[(size_t) j] = std::isfinite (p) ? (float) p : previousColumns[(size_t) j];
    }
}

void PlotLayer::repaintChangedParts()
{
    const auto w = (int) columns.size();

    if (w == 0)
        return;

    for (int part = 0; part < repaintSegments; ++part)
    {
        // Each part also takes the first column of the next part, so a change on the boundary
        // belongs to both parts.
        const auto begin = part * w / repaintSegments;
        const auto end = juce::jmin (w, (part + 1) * w / repaintSegments + 1);
        int first = -1, last = -1;
        auto top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();

        for (int j = begin; j < end; ++j)
        {
            const auto now = columns[(size_t) j], before = previousColumns[(size_t) j];

            // A column counts as changed only when it moves by more than the threshold in either
            // direction.
            if (! (std::abs (now - before) > changeThreshold))
                continue;

            if (first < 0)
                first = j;

            last = j;
            top = juce::jmin (top, now, before);
            bottom = juce::jmax (bottom, now, before);
        }

        if (first >= 0)
        {
            const auto y = (int) std::floor (top) - 3;
            // The rectangle adds one column on each side and 3 pixels above and below the highest
            // and lowest changed positions, old or new.
            repaint (first - 1, y, last - first + 1 + 2, (int) std::ceil (bottom) - y + 3);
        }
    }
}

juce::Path PlotLayer::createPath() const
{
    juce::Path path;
    const auto w = (int) columns.size();

    if (w == 0)
        return path;

    path.startNewSubPath (0.0f, columns[0] - 1.0f);

    for (int i = 1; i < w; ++i)
    {
        const auto here = columns[(size_t) i];

        if (i + 1 < w)
        {
            const auto left = columns[(size_t) i - 1], right = columns[(size_t) i + 1];

            // Interior points whose second difference is within pointEpsilon lie on a straight
            // line and are skipped. Columns 10, 12 and 14 give 0, so 12 is left out. The last
            // column is always kept.
            if (! (std::abs (left - here - (here - right)) > pointEpsilon))
                continue;
        }

        path.lineTo ((float) i, here - 1.0f);
    }

    return path;
}

void PlotLayer::paint (juce::Graphics& g)
{
    if (! isVisible() || columns.empty())
        return;

    const auto w = (float) getWidth();
    const auto opaque = strokeColour.withMultipliedAlpha (alpha);
    const auto clear = opaque.withAlpha (0.0f);
    juce::ColourGradient gradient (clear, 0.0f, 0.0f, clear, w, 0.0f, false);
    // The stroke fades to transparent over fadeWidth pixels at each edge: 20 pixels on 400 is
    // 0.05. Narrow layers are capped at 0.5, where they are opaque only at the centre.
    const auto fade = juce::jlimit (0.0, 0.5, (double) fadeWidth / (double) w);
    gradient.addColour (fade, opaque);
    gradient.addColour (1.0 - fade, opaque);
    g.setGradientFill (gradient);
    g.strokePath (createPath(), juce::PathStrokeType (strokeThickness));
}

//==============================================================================
void Plot::addLayer (PlotLayerBase& layer)
{
    // Duplicates are ignored. A layer is added as a hidden child, and a PlotLayer becomes visible
    // once setData accepts new data.
    layers.addIfNotAlreadyThere (&layer);
    addChildComponent (layer);
}

void Plot::resized()
{
    // Every layer covers the plot's whole area, so all layers share the same pixel mapping.
    for (auto* layer : layers)
        layer->setBounds (getLocalBounds());
}

} // namespace quelmont
