/*
 * Exercises PlotLayer inside a Plot and the CubicSpline it draws through. A fixture gives one
 * layer a fixed dB and frequency range over a 180 x 96 plot, and show feeds it 90 points whose x
 * values come from a shared log-spaced table. The tests then read the layer's pixel columns, the
 * areas a RepaintProbe records, the path it builds and the draw calls a RecordingContext captures.
 * The spline tests check too few points, interpolation through the knots and the lack of overshoot
 * on monotone data.
 */
#include "ControlTestSupport.h"
#include "RecordingContext.h"

#include "controls/Plot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

using namespace quelmont::testing;
using quelmont::CubicSpline;
using quelmont::Plot;
using quelmont::PlotLayer;

namespace
{
    /** 10 x 10^(i/40) Hz, the table of the key filter's response. */
    const std::array<double, 90>& table()
    {
        // Built once by an immediately called lambda in a function-local static. At 40 points per
        // decade the last entry, i = 89, is 10 x 10^2.225, about 1678.8 Hz, which is why the
        // fixture's range ends there.
        static const auto t = []
        {
            std::array<double, 90> x {};

            for (size_t i = 0; i < x.size(); ++i)
                x[i] = 10.0 * std::pow (10.0, (double) i / 40.0);

            return x;
        }();
        return t;
    }

    /** A plot of one layer over -48..0 dB and 10..1678.804 Hz, y = 0 at the top, as the
        sidechain display sets it up, 180 x 96 pixels. */
    class PlotFixture : public ::testing::Test
    {
    protected:
        PlotFixture()
        {
            // These ranges put 48 dB over 96 pixels, so each dB is 2 pixels high.
            layer.setRange (-48.0f, 0.0f, 10.0f, 1678.804f);
            layer.setCentred (false);
            // The layer is added before the plot gets its size; the first test expects the layer
            // to carry the plot's local bounds afterwards.
            plot.addLayer (layer);
            plot.setBounds (0, 0, 180, 96);
        }

        void show (const std::array<double, 90>& y)     { layer.setData (table().data(), y.data(), 90); }

        static std::array<double, 90> constant (double v)
        {
            std::array<double, 90> y {};
            y.fill (v);
            return y;
        }

        // Declared first, so the GUI support is set up before the components are built and torn
        // down after they are destroyed.
        const juce::ScopedJuceInitialiser_GUI gui;
        PlotLayer layer;
        Plot plot;
    };
}

// One NaN among otherwise valid points keeps the layer hidden.
TEST_F (PlotFixture, LayerStartsHiddenAndTheFirstValidDataShowIt)
{
    EXPECT_EQ (layer.getParentComponent(), &plot);
    EXPECT_EQ (layer.getBounds(), plot.getLocalBounds());
    EXPECT_FALSE (layer.isVisible());

    auto bad = constant (-6.0);
    bad[3] = std::numeric_limits<double>::quiet_NaN();
    show (bad);
    EXPECT_FALSE (layer.isVisible());

    show (constant (-6.0));
    EXPECT_TRUE (layer.isVisible());
}

TEST_F (PlotFixture, ColumnsFollowTheMappingWithoutSubtractingTheMinimum)
{
    // Straight in log frequency: y = 8 ln (f / 10) - 40; the spline reproduces a line.
    std::array<double, 90> y {};

    for (size_t i = 0; i < y.size(); ++i)
        y[i] = 8.0 * std::log (table()[i] / 10.0) - 40.0;

    show (y);
    const auto& columns = layer.getColumns();
    ASSERT_EQ (columns.size(), 180u);

    // sx is pixels per unit of ln f across 180 columns, about 180 / 5.12 = 35.1; sy is 2 pixels
    // per dB.
    const auto sx = 180.0 / (std::log (1678.804) - std::log (10.0));
    const auto sy = 96.0 / 48.0;

    for (int j : { 0, 45, 90, 179 })
    {
        const auto u = j / sx + std::log (10.0);
        // Column j maps back to ln f, the line gives dB, and the pixel is -(dB x 2) - 1 with no
        // minimum subtracted: at j = 0 the line is -40 dB, giving 79.
        const auto expected = -((8.0 * (u - std::log (10.0)) - 40.0) * sy + 0.0 + 1.0);
        EXPECT_NEAR (columns[(size_t) j], expected, 1e-3) << j;
    }

    // 0 dB lies at the top edge, -48 dB at the bottom (less the offset of one pixel).
    show (constant (0.0));
    EXPECT_FLOAT_EQ (layer.getColumns()[10], -1.0f);
    show (constant (-48.0));
    EXPECT_FLOAT_EQ (layer.getColumns()[10], 95.0f);
}

TEST_F (PlotFixture, VerticalOffsetAndCentringMoveTheColumns)
{
    layer.setVerticalOffset (-8.0f);
    show (constant (-24.0));
    EXPECT_FLOAT_EQ (layer.getColumns()[0], 48.0f - (-8.0f) - 1.0f);

    layer.setCentred (true);
    layer.setInverted (false);
    // No new data are shown; refresh (false) runs before the columns are read again.
    layer.refresh (false);
    // 96 / 2 - (-24 x 2) - 8 + 1
    EXPECT_FLOAT_EQ (layer.getColumns()[0], 89.0f);
}

TEST_F (PlotFixture, UnusableDataLeaveTheCurveUnchanged)
{
    show (constant (-12.0));
    const auto before = layer.getColumns();
    RepaintProbe probe (plot);
    // Cleared so only repaints caused by the rejected data would count.
    probe.areas.clear();

    // Each bad value sits at one point of an otherwise valid curve at -30 dB, yet the whole update
    // is dropped: the columns and the stored curve keep -12 dB and nothing repaints.
    for (auto bad : { 100000.0, -100000.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        auto y = constant (-30.0);
        y[45] = bad;
        show (y);
        EXPECT_EQ (layer.getColumns(), before) << bad;
        EXPECT_EQ (layer.getCurve().y[45], -12.0) << bad;
    }

    EXPECT_TRUE (probe.areas.empty());
}

TEST_F (PlotFixture, SameDataTwiceRepaintsNothingTheSecondTime)
{
    show (constant (-12.0));
    RepaintProbe probe (plot);
    show (constant (-20.0));
    EXPECT_FALSE (probe.areas.empty());
    probe.areas.clear();
    show (constant (-20.0));
    EXPECT_TRUE (probe.areas.empty());
}

TEST_F (PlotFixture, ChangeAtHighFrequenciesRepaintsOnlyTheRightPart)
{
    auto y = constant (-12.0);
    show (y);
    RepaintProbe probe (plot);
    probe.areas.clear();

    // Only the last ten points, the highest frequencies, drop from -12 to -30 dB.
    for (size_t i = 80; i < 90; ++i)
        y[i] = -30.0;

    show (y);
    ASSERT_FALSE (probe.areas.empty());
    // The left bound of 135 leaves room for the spline to change somewhat left of column 160 as
    // well.
    const auto u = probe.unionOfAreas();
    // Point 79 (about 977 Hz) lies at column 180 x ln (97.7) / ln (167.88) = 160.
    EXPECT_GE (u.getX(), 135);
    EXPECT_LE (u.getRight(), 181);
    // From the old curve at 2 x 12 - 1 = 23 down to the new one at 59, with 3 pixels spare.
    EXPECT_LE (u.getY(), 23 - 3);
    EXPECT_GE (u.getBottom(), 59 + 3);
    EXPECT_LE (probe.areas.size(), 8u);
}

TEST_F (PlotFixture, RangeThatMapsToNoPixelKeepsTheColumns)
{
    show (constant (-12.0));
    const auto before = layer.getColumns();
    // Equal dB ends give zero pixels per dB; the columns must stay as they were and the path
    // bounds must stay finite.
    layer.setRange (-10.0f, -10.0f, 10.0f, 1678.804f);    // no height per dB
    EXPECT_EQ (layer.getColumns(), before);
    const auto bounds = layer.createPath().getBounds();
    EXPECT_TRUE (std::isfinite (bounds.getY()) && std::isfinite (bounds.getHeight()));
}

TEST_F (PlotFixture, StraightRunsCollapseIntoOneSegment)
{
    show (constant (-12.0));
    // A flat curve gives one start point and one line to the last column, so iterating the path
    // yields two elements.
    const auto path = layer.createPath();
    int points = 0;

    for (juce::Path::Iterator i (path); i.next();)
        ++points;

    EXPECT_EQ (points, 2);     // the start and the last column
}

TEST_F (PlotFixture, DimmedLayerStrokesAtThirtyPercent)
{
    layer.setStroke (2.0f, juce::Colour (0xff0582ff));
    layer.setEdgeFades();
    show (constant (-12.0));

    // The same layer is painted twice, undimmed and then dimmed; in both cases the stroke must be
    // one path filled with a gradient whose middle alpha times the fill opacity gives 1.0 or 0.3.
    for (auto dimmed : { false, true })
    {
        layer.setDimmed (dimmed);
        RecordingContext context (180, 96);
        juce::Graphics g (context);
        layer.paint (g);
        const auto paths = context.callsOf (DrawCall::Kind::path);
        ASSERT_EQ (paths.size(), 1u);
        const auto* gradient = paths[0].fill.gradient.get();
        ASSERT_NE (gradient, nullptr);
        // Transparent at both ends, opaque from 20 pixels in.
        EXPECT_EQ (gradient->getColourAtPosition (0.0).getAlpha(), 0);
        EXPECT_EQ (gradient->getColourAtPosition (1.0).getAlpha(), 0);
        EXPECT_NEAR (gradient->getColourAtPosition (0.5).getFloatAlpha() * paths[0].fill.getOpacity(),
                     dimmed ? 0.3f : 1.0f, 0.01f);
        // Position 20 / 180 is 20 pixels into the 180-pixel width, where full strength is expected
        // to begin.
        EXPECT_NEAR (gradient->getColourAtPosition (20.0 / 180.0).getFloatAlpha() * paths[0].fill.getOpacity(),
                     dimmed ? 0.3f : 1.0f, 0.01f);
    }
}

//==============================================================================
TEST (CubicSpline, FewerThanTwoPointsEvaluateToZero)
{
    // With fewer than two points evaluate returns 0, both for an empty spline and for a single
    // point, even with a segment index past the end.
    CubicSpline s;
    s.computeSlopes();
    EXPECT_EQ (s.evaluate (1.0, 0), 0.0);
    s.x = { 2.0 };
    s.y = { 5.0 };
    s.computeSlopes();
    EXPECT_EQ (s.evaluate (2.0, 0), 0.0);
    EXPECT_EQ (s.evaluate (7.0, 3), 0.0);
}

TEST (CubicSpline, PassesThroughItsPoints)
{
    CubicSpline s;
    s.x = { 0.0, 1.0, 2.5, 3.0 };
    s.y = { 1.0, 4.0, -2.0, 0.0 };
    s.computeSlopes();

    // evaluate takes x and a segment index; each of the three segments must hit both of its end
    // knots within 1e-12.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (s.evaluate (s.x[(size_t) i], i), s.y[(size_t) i], 1e-12);
        EXPECT_NEAR (s.evaluate (s.x[(size_t) i + 1], i), s.y[(size_t) i + 1], 1e-12);
    }
}

TEST (CubicSpline, MonotoneDataNeverOvershoot)
{
    // The fixed seed 7 keeps the 50 runs repeatable. x steps by at least 0.05, so the knots stay
    // strictly increasing; y only falls, dropping by up to 30 on every third step and staying flat
    // otherwise.
    std::mt19937 random (7);
    std::uniform_real_distribution<double> step (0.0, 1.0), jump (0.0, 30.0);

    for (int run = 0; run < 50; ++run)
    {
        CubicSpline s;
        double x = 0.0, y = 0.0;

        for (int i = 0; i < 12; ++i)
        {
            s.x.push_back (x);
            s.y.push_back (y);
            x += 0.05 + step (random);
            // Flat stretches next to steep steps are where a plain cubic overshoots.
            y -= (i % 3 == 0) ? jump (random) : 0.0;
        }

        s.computeSlopes();

        // Each segment is sampled at 21 evenly spaced points, ends included, and must stay between
        // its end values, with 1e-9 allowed for rounding.
        for (int i = 0; i + 1 < s.size(); ++i)
            for (int k = 0; k <= 20; ++k)
            {
                const auto u = s.x[(size_t) i] + (s.x[(size_t) i + 1] - s.x[(size_t) i]) * k / 20.0;
                const auto v = s.evaluate (u, i);
                EXPECT_LE (v, s.y[(size_t) i] + 1e-9) << run << " " << i;
                EXPECT_GE (v, s.y[(size_t) i + 1] - 1e-9) << run << " " << i;
            }
    }
}
