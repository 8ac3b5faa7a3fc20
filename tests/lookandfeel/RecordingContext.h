/*
 * Records every low-level drawing call a juce::Graphics makes while passing each one to a software
 * renderer that paints into an image. Each recorded call captures the fill, font and combined
 * transform in force, kept in a state stack that mirrors the renderer's saveState and
 * restoreState. The record helper wraps the context in a Graphics, runs a drawing lambda and
 * returns the calls with the rendered canvas. sourceAreaWithin turns a view image's buffer address
 * into its rectangle within the full image.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace quelmont::testing
{

//==============================================================================
/** One drawing call as the graphics context saw it, with the fill and transform in
    force at the time. */
struct DrawCall
{
    // Rectangle and line calls are stored as paths so bounds() can treat them like path calls.
    enum class Kind { path, rectangle, image, glyph, line };

    Kind kind;
    juce::FillType fill;                 // opacity included
    // Applied after path, image or glyph coordinates: the call's own transform first, then the
    // context's.
    juce::AffineTransform transform;     // origin, added transforms and the call's own
    juce::Path path;                     // path and rectangle calls, untransformed
    juce::Image image;                   // image calls
    int glyph = -1;                      // glyph calls
    juce::Font font;                     // the font in force

    /** Where the call lands in the context's coordinates. */
    juce::Rectangle<float> bounds() const
    {
        if (kind == Kind::image)
            return image.getBounds().toFloat().transformedBy (transform);

        // Glyph calls carry no path, so their bounds come from an empty path; only path, rectangle
        // and line calls give meaningful bounds here.
        return path.getBoundsTransformed (transform);
    }

    juce::Colour colour() const     { return fill.colour; }
};

//==============================================================================
/** A graphics context that records every call and also renders it into an image,
    so a test can check both what was asked for and the pixels it gave. */
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    // Dimensions below 1 are clamped to 1, giving a cleared ARGB canvas of at least 1×1.
    explicit RecordingContext (int width, int height)
        : canvas (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true),
          renderer (canvas)
    {
    }

    // Calls in the order Graphics issued them; tests rely on this order, e.g. shadow glyphs before
    // text glyphs.
    std::vector<DrawCall> calls;
    // Declared before renderer, so it is already constructed when the renderer is built on it.
    juce::Image canvas;

    std::vector<DrawCall> callsOf (DrawCall::Kind kind) const
    {
        std::vector<DrawCall> found;

        for (auto& c : calls)
            if (c.kind == kind)
                found.push_back (c);

        return found;
    }

    //==============================================================================
    bool isVectorDevice() const override                     { return false; }
    void setOrigin (juce::Point<int> o) override
    {
        // The translation goes before the existing transform, so offsets set later apply in the
        // local space of earlier ones, matching the renderer.
        state().transform = juce::AffineTransform::translation (o).followedBy (state().transform);
        renderer.setOrigin (o);
    }
    void addTransform (const juce::AffineTransform& t) override
    {
        state().transform = t.followedBy (state().transform);
        renderer.addTransform (t);
    }
    float getPhysicalPixelScaleFactor() override                             { return renderer.getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override            { return renderer.clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override    { return renderer.clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override       { renderer.excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        // Only the clip path's bounds in context coordinates are kept; the actual clip is left to
        // the renderer.
        clipPaths.push_back (p.getBoundsTransformed (t.followedBy (state().transform)));
        renderer.clipToPath (p, t);
    }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override    { renderer.clipToImageAlpha (i, t); }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override       { return renderer.clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override                      { return renderer.getClipBounds(); }
    bool isClipEmpty() const override                                        { return renderer.isClipEmpty(); }

    void saveState() override
    {
        // Pushes a copy of the current state, so changes after a save are undone by the matching
        // restore.
        states.push_back (state());
        ++saves;
        renderer.saveState();
    }
    void restoreState() override
    {
        // The bottom state is never popped, so state() always has an element even if restores
        // outnumber saves. The restores count still records the extra call.
        if (states.size() > 1)
            states.pop_back();

        ++restores;
        renderer.restoreState();
    }
    void beginTransparencyLayer (float o) override      { renderer.beginTransparencyLayer (o); }
    void endTransparencyLayer() override                { renderer.endTransparencyLayer(); }

    void setFill (const juce::FillType& f) override      { state().fill = f; renderer.setFill (f); }
    // Changes only the stored fill's opacity, so the colour or gradient set earlier is kept.
    void setOpacity (float o) override                   { state().fill.setOpacity (o); renderer.setOpacity (o); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override    { renderer.setInterpolationQuality (q); }

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        // The replace flag is passed to the renderer but not recorded.
        recordRectangle (r.toFloat());
        renderer.fillRect (r, replace);
    }
    void fillRect (const juce::Rectangle<float>& r) override
    {
        recordRectangle (r);
        renderer.fillRect (r);
    }
    void fillRectList (const juce::RectangleList<float>& list) override
    {
        for (auto& r : list)
            recordRectangle (r);

        renderer.fillRectList (list);
    }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        auto& c = record (DrawCall::Kind::path, t);
        c.path = p;
        renderer.fillPath (p, t);
    }
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override
    {
        auto& c = record (DrawCall::Kind::image, t);
        c.image = i;
        renderer.drawImage (i, t);
    }
    void drawLine (const juce::Line<float>& l) override
    {
        // The line's points are stored in caller coordinates, with the context's transform kept in
        // transform.
        auto& c = record (DrawCall::Kind::line, {});
        c.path.startNewSubPath (l.getStart());
        c.path.lineTo (l.getEnd());
        renderer.drawLine (l);
    }
    void setFont (const juce::Font& f) override         { state().font = f; renderer.setFont (f); }
    const juce::Font& getFont() override                { return state().font; }
    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        auto& c = record (DrawCall::Kind::glyph, t);
        c.glyph = glyphNumber;
        renderer.drawGlyph (glyphNumber, t);
    }

    // The saves and restores counters let a test check that drawing left the state stack balanced.
    std::vector<juce::Rectangle<float>> clipPaths;
    int saves = 0, restores = 0;

private:
    struct State
    {
        juce::FillType fill { juce::Colours::black };
        juce::AffineTransform transform;
        juce::Font font;
    };

    State& state()      { return states.back(); }

    // Snapshots the current fill, font and combined transform into a new call. The returned
    // reference is valid only until the next push, so callers fill it in straight away.
    DrawCall& record (DrawCall::Kind kind, const juce::AffineTransform& t)
    {
        calls.push_back ({ kind, state().fill, t.followedBy (state().transform), {}, {}, -1, state().font });
        return calls.back();
    }

    void recordRectangle (juce::Rectangle<float> r)
    {
        auto& c = record (DrawCall::Kind::rectangle, {});
        c.path.addRectangle (r);
    }

    // The stack starts with one default State: black fill, identity transform and default font.
    std::vector<State> states { State() };
    juce::LowLevelGraphicsSoftwareRenderer renderer;
};

//==============================================================================
/** What one drawing left: its calls and its pixels. */
struct Recording
{
    std::vector<DrawCall> calls;
    juce::Image canvas;

    std::vector<DrawCall> callsOf (DrawCall::Kind kind) const
    {
        std::vector<DrawCall> found;

        for (auto& c : calls)
            if (c.kind == kind)
                found.push_back (c);

        return found;
    }
};

/** Runs draw (Graphics&) on a fresh recording context of the given size. */
template <typename Draw>
Recording record (int width, int height, Draw&& draw)
{
    RecordingContext context (width, height);

    {
        // The Graphics lives in its own block, so it is gone before the calls are moved out of the
        // context.
        juce::Graphics g (context);
        draw (g);
    }

    // The calls are moved out of the context; the canvas returned is a JUCE Image handle to the
    // rendered pixels.
    return { std::move (context.calls), context.canvas };
}

//==============================================================================
/** The part of `full` that `part` (a clipped view of it) shows. */
inline juce::Rectangle<int> sourceAreaWithin (const juce::Image& part, const juce::Image& full)
{
    // Both images must share one buffer for the subtraction to mean anything. The byte offset
    // splits into a row (offset / lineStride) and a column (remainder / pixelStride). For example,
    // an offset of 52 bytes in the first row with a four-byte pixel stride gives x = 13, y = 0.
    const juce::Image::BitmapData p (part, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData f (full, juce::Image::BitmapData::readOnly);
    const auto offset = p.data - f.data;
    return { (int) ((offset % f.lineStride) / f.pixelStride), (int) (offset / f.lineStride), part.getWidth(), part.getHeight() };
}

} // namespace quelmont::testing
