/*
 * Tests SharedFonts, which hands out the embedded Open Sans Regular and SemiBold typefaces from
 * one shared holder, and tests ScalableComp's relayout on scale changes. Repeated getInstance
 * calls return the same holder. Destroying the last CorvanelTemplateAudioProcessor releases it,
 * and the next request then builds a new holder, while fonts and typefaces handed out earlier must
 * still draw. A threaded test calls release repeatedly while readers keep requesting the holder,
 * and every request must yield both typefaces. The ink checks render into cleared ARGB images and
 * look for any pixel that is not transparent.
 */
#include "lookandfeel/LookAndFeelCustom.h"
#include "lookandfeel/SharedFonts.h"
#include "lookandfeel/ScalableComp.h"
#include "../params/TemporaryHome.h"

#include "processor/CorvanelTemplateAudioProcessor.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using quelmont::SharedFonts;

namespace
{
    // Returns true at the first pixel with non-zero alpha. A cleared image starts fully
    // transparent, so any drawn glyph counts.
    bool hasInk (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return true;

        return false;
    }

    /** Whether some text in the font leaves ink when drawn. */
    bool drawsInk (const juce::Font& font)
    {
        // The final true clears the image, so a false result means the font drew nothing.
        juce::Image image (juce::Image::ARGB, 120, 40, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawText ("Threshold", 0, 0, 120, 40, juce::Justification::centred, false);
        return hasInk (image);
    }

    /** The advance of a string in a typeface made straight from the given data. */
    float widthInData (const char* data, int size, const juce::String& text)
    {
        // Builds a separate typeface from the same embedded bytes to get a reference width. A
        // system fallback face in the shared holder would then show up as a width mismatch.
        auto typeface = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
        return typeface->getStringWidth (text);
    }

    // Each test body runs with JUCE's GUI subsystem initialised for its whole lifetime.
    class Fonts : public ::testing::Test
    {
    protected:
        const juce::ScopedJuceInitialiser_GUI juce;
    };
}

TEST_F (Fonts, AreTheEmbeddedOpenSansInBothWeights)
{
    const auto regular = SharedFonts::getRegularTypeface();
    const auto semiBold = SharedFonts::getSemiBoldTypeface();

    ASSERT_NE (regular, nullptr);
    ASSERT_NE (semiBold, nullptr);
    EXPECT_EQ (regular->getName(), "Open Sans");
    EXPECT_EQ (semiBold->getName(), "Open Sans");
    EXPECT_EQ (regular->getStyle(), "Regular");
    // Only the regular style name must match exactly. The semibold name only has to contain
    // "Semibold", ignoring case.
    EXPECT_TRUE (semiBold->getStyle().containsIgnoreCase ("Semibold")) << semiBold->getStyle();

    // Metrics of the embedded faces, not of whatever sans-serif the system offers.
    EXPECT_FLOAT_EQ (regular->getStringWidth ("Threshold"),
                     widthInData (BinaryData::opensansregularwebfont_ttf, BinaryData::opensansregularwebfont_ttfSize, "Threshold"));
    EXPECT_FLOAT_EQ (semiBold->getStringWidth ("Threshold"),
                     widthInData (BinaryData::opensanssemiboldwebfont_ttf, BinaryData::opensanssemiboldwebfont_ttfSize, "Threshold"));
    // The heavier weight must also measure wider, so the two getters cannot be returning the same
    // face.
    EXPECT_GT (semiBold->getStringWidth ("Threshold"), regular->getStringWidth ("Threshold"));
}

TEST_F (Fonts, FontsCarryTheSharedTypefaceAndTheHeightAsked)
{
    const auto regular = SharedFonts::getRegularFont (12.5f);
    // 14 x 1.25 = 17.5. The height asked for is kept as given, with no rounding to whole pixels.
    const auto semiBold = SharedFonts::getSemiBoldFont (14.0f * 1.25f);

    EXPECT_EQ (regular.getTypefacePtr(), SharedFonts::getRegularTypeface());
    EXPECT_EQ (semiBold.getTypefacePtr(), SharedFonts::getSemiBoldTypeface());
    EXPECT_FLOAT_EQ (regular.getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (semiBold.getHeight(), 17.5f);
}

TEST_F (Fonts, HolderIsBuiltOnceUntilReleased)
{
    const auto first = SharedFonts::getInstance();
    const auto second = SharedFonts::getInstance();

    // Pointer equality: both calls share one holder, so nothing is rebuilt between requests.
    EXPECT_EQ (first, second);
    EXPECT_EQ (first->regular(), second->regular());
}

//==============================================================================
class FontsAndTheLastProcessor : public quelmont::testing::TemporaryHome
{
protected:
    const juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (FontsAndTheLastProcessor, ReleaseKeepsHandedOutFontsAndTheNextRequestBuildsAnew)
{
    // This processor is the only one alive, so destroying it is what releases the holder.
    auto processor = std::make_unique<quelmont::CorvanelTemplateAudioProcessor>();

    const auto before = SharedFonts::getInstance();
    const auto heldFont = SharedFonts::getSemiBoldFont (12.5f);   // as a look-and-feel keeps one
    const auto heldTypeface = SharedFonts::getRegularTypeface();

    processor.reset();

    const auto after = SharedFonts::getInstance();
    ASSERT_NE (after, nullptr);
    // A new holder with new typefaces has been built, yet the font and typeface taken before must
    // still render ink.
    EXPECT_NE (after, before);
    EXPECT_NE (after->regular(), heldTypeface);
    EXPECT_NE (after->semiBold(), heldFont.getTypefacePtr());

    EXPECT_TRUE (drawsInk (heldFont));
    EXPECT_TRUE (drawsInk (juce::Font (heldTypeface).withHeight (14.0f)));
    EXPECT_TRUE (drawsInk (SharedFonts::getRegularFont (14.0f)));
}

TEST_F (FontsAndTheLastProcessor, LookAndFeelsAndTheirTextBoxesDrawOnAfterTheRelease)
{
    auto processor = std::make_unique<quelmont::CorvanelTemplateAudioProcessor>();
    quelmont::LookAndFeelCustom lf;
    juce::Slider slider;
    const std::unique_ptr<juce::Label> textBox (lf.createSliderTextBox (slider));   // keeps its own font
    juce::Label caption ({}, "Threshold");
    caption.setSize (100, 21);

    // Draws the caption through the look-and-feel and checks the text box's own font. Both must
    // leave ink, before and after the processor goes.
    auto paintsText = [&]
    {
        juce::Image image (juce::Image::ARGB, 100, 21, true);
        juce::Graphics g (image);
        lf.drawLabel (g, caption);
        return hasInk (image) && drawsInk (textBox->getFont());
    };

    EXPECT_TRUE (paintsText());
    processor.reset();
    EXPECT_TRUE (paintsText());
}

TEST_F (FontsAndTheLastProcessor, OnlyTheLastProcessorReleases)
{
    // With two processors alive, destroying one leaves the holder in place. Only the second
    // destruction replaces it.
    auto first = std::make_unique<quelmont::CorvanelTemplateAudioProcessor>();
    auto second = std::make_unique<quelmont::CorvanelTemplateAudioProcessor>();
    const auto before = SharedFonts::getInstance();

    first.reset();
    EXPECT_EQ (SharedFonts::getInstance(), before);

    second.reset();
    EXPECT_NE (SharedFonts::getInstance(), before);
}

TEST_F (Fonts, RequestsFromManyThreadsDuringReleasesAlwaysGetFonts)
{
    std::atomic<bool> stop { false };
    std::atomic<int> missing { 0 };

    // Calls release 200 times while four readers spin on getInstance. A null holder or a null
    // typeface counts as missing, and the test expects none.
    std::thread releaser ([&]
    {
        for (int i = 0; i < 200; ++i)
            SharedFonts::release();

        stop = true;
    });

    std::vector<std::thread> readers;

    // Each reader keeps the holders it saw, so typefaces are freed only after the
    // threads end: FreeType itself wants faces made and freed on one thread at a time.
    std::vector<std::vector<std::shared_ptr<const SharedFonts>>> seen (4);

    for (auto& kept : seen)
        readers.emplace_back ([&]
        {
            while (! stop)
            {
                // A holder is kept only when it differs from the last one kept. Each vector
                // therefore grows once per new holder, not once per request.
                auto holder = SharedFonts::getInstance();

                if (holder == nullptr || holder->regular() == nullptr || holder->semiBold() == nullptr)
                    ++missing;
                else if (kept.empty() || kept.back() != holder)
                    kept.push_back (std::move (holder));
            }
        });

    // The releaser sets stop when it finishes, so the readers are joined only after it.
    releaser.join();

    for (auto& r : readers)
        r.join();

    EXPECT_EQ (missing.load(), 0);
}

//==============================================================================
namespace
{
    // Counts resized calls, to see when setScale triggers a layout.
    struct CountingComp : public quelmont::ScalableComp
    {
        void resized() override     { ++layouts; }
        int layouts = 0;
    };

    struct ScaleStep { float factor; int layoutsAfter; float stored; };
}

TEST (ScalableComp, LaysOutOnlyWhenTheScaleChanges)
{
    // Applied in order to one widget that starts at 1.0.
    const ScaleStep steps[] = { { 1.0f, 0, 1.0f }, { 1.25f, 1, 1.25f }, { 1.25f, 1, 1.25f },
                                { 1.5f, 2, 1.5f }, { 1.0f, 3, 1.0f }, { 1.0f, 3, 1.0f } };
    // Starting at 1.0, setting 1.0 again causes no layout. Each change (to 1.25, to 1.5, back to
    // 1.0) adds one layout and each repeat adds none, so the count ends at 3.
    CountingComp comp;

    for (const auto& step : steps)
    {
        comp.setScale (step.factor);
        EXPECT_EQ (comp.layouts, step.layoutsAfter) << step.factor;
        EXPECT_FLOAT_EQ (comp.getScale(), step.stored);
    }
}

TEST (ScalableComp, ANaNScaleAlwaysLaysOut)
{
    CountingComp comp;
    // NaN never compares equal to itself, so each call counts as a change. Two calls give two
    // layouts, and the stored scale stays NaN.
    comp.setScale (std::nanf (""));
    comp.setScale (std::nanf (""));

    EXPECT_EQ (comp.layouts, 2);
    EXPECT_TRUE (std::isnan (comp.getScale()));
}
