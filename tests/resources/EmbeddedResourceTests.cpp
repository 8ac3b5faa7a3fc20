/*
 * Checks findEmbeddedResource, the lookup from a resource name to bytes built into the binary.
 * allResources names each resource together with the file under QUELMONT_RESOURCES_DIR it is made
 * from. Parameterised tests compare every resource byte for byte with its file and check that
 * repeated calls return the same pointer and size. The remaining tests cover names that must fail,
 * among them near misses and one sharing a hash with a real name. They also cover null and empty
 * names, all of which must return null and set size to 0.
 */
#include "params/EmbeddedResources.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <ostream>

using quelmont::findEmbeddedResource;

namespace
{
    // The 32 named resources and the files in resources/ they are made from.
    struct Named { const char* name; const char* file; };

    // This table is the full expected set; its length is pinned by its own test.
    const Named allResources[] =
    {
        { "Knob_Noise_png",                   "images/Knob_Noise.png" },
        { "Knob_Metallic_Highlight_png",      "images/Knob_Metallic_Highlight.png" },
        { "background_100_png",               "images/background_100.png" },
        { "background_125_png",               "images/background_125.png" },
        { "background_150_png",               "images/background_150.png" },
        { "big_button_up_100_png",            "images/big_button_up_100.png" },
        { "big_button_up_125_png",            "images/big_button_up_125.png" },
        { "big_button_up_150_png",            "images/big_button_up_150.png" },
        { "big_button_down_100_png",          "images/big_button_down_100.png" },
        { "big_button_down_125_png",          "images/big_button_down_125.png" },
        { "big_button_down_150_png",          "images/big_button_down_150.png" },
        { "button_up_100_png",                "images/button_up_100.png" },
        { "button_up_125_png",                "images/button_up_125.png" },
        { "button_up_150_png",                "images/button_up_150.png" },
        { "button_down_100_png",              "images/button_down_100.png" },
        { "button_down_125_png",              "images/button_down_125.png" },
        { "button_down_150_png",              "images/button_down_150.png" },
        { "stereo_link_100_png",              "images/stereo_link_100.png" },
        { "stereo_link_125_png",              "images/stereo_link_125.png" },
        { "stereo_link_150_png",              "images/stereo_link_150.png" },
        { "led100_png",                       "images/led100.png" },
        { "led125_png",                       "images/led125.png" },
        { "led150_png",                       "images/led150.png" },
        { "touch_display_background_png",     "images/touch_display_background.png" },
        { "touch_display_background_125_png", "images/touch_display_background_125.png" },
        { "touch_display_background_150_png", "images/touch_display_background_150.png" },
        { "softMask_png",                     "images/softMask.png" },
        { "opensansregularwebfont_ttf",       "fonts/opensansregularwebfont.ttf" },
        { "opensanssemiboldwebfont_ttf",      "fonts/opensanssemiboldwebfont.ttf" },
        { "help_xml",                         "text/help.xml" },
        { "defaultHelp_xml",                  "text/defaultHelp.xml" },
        { "presets_xml",                      "text/presets.xml" },
    };

    // Prints only the name when a case fails.
    void PrintTo (const Named& n, std::ostream* os)   { *os << n.name; }

    class EveryResource : public ::testing::TestWithParam<Named> {};
}

TEST (EmbeddedResources, TheSetHoldsThirtyTwoResources)
{
    // Pins the table's length so an entry removed from it fails here instead of silently testing
    // less.
    EXPECT_EQ (std::size (allResources), 32u);
}

TEST_P (EveryResource, IsFoundWithTheBytesOfItsFile)
{
    juce::MemoryBlock expected;
    // Reads the source file from the directory the build passes as QUELMONT_RESOURCES_DIR; a file
    // that cannot be loaded stops the case.
    ASSERT_TRUE (juce::File (QUELMONT_RESOURCES_DIR).getChildFile (GetParam().file).loadFileAsData (expected));
    // An empty file would let the byte comparison pass trivially.
    ASSERT_GT (expected.getSize(), 0u);

    // Starts at -1 so a lookup that never writes size fails the length check.
    int size = -1;
    const auto* data = findEmbeddedResource (GetParam().name, size);

    ASSERT_NE (data, nullptr);
    // Sizes are compared first so memcmp never reads past either buffer.
    ASSERT_EQ (static_cast<size_t> (size), expected.getSize());
    EXPECT_EQ (std::memcmp (data, expected.getData(), expected.getSize()), 0);
}

TEST_P (EveryResource, IsReturnedInPlaceOnEveryCall)
{
    int first = 0, second = 0;
    // Both calls must give the same address and the same size.
    EXPECT_EQ (findEmbeddedResource (GetParam().name, first), findEmbeddedResource (GetParam().name, second));
    EXPECT_EQ (first, second);
}

INSTANTIATE_TEST_SUITE_P (AllNames, EveryResource, ::testing::ValuesIn (allResources),
                          [] (const auto& p) { return std::string (p.param.name); });

TEST (EmbeddedResources, FactoryPresetsBeginWithThePresetsElement)
{
    int size = 0;
    const auto* data = findEmbeddedResource ("presets_xml", size);

    ASSERT_NE (data, nullptr);
    // At least 8 bytes are needed before an 8-character string is built from them.
    ASSERT_GE (size, 8);
    EXPECT_EQ (std::string (data, 8), "<presets");
}

TEST (EmbeddedResources, NamesOutsideTheSetGiveNullAndSizeZero)
{
    // Each name is close to a real one or otherwise outside the set.
    const char* const unknown[] =
    {
        "help_json",          // asked for by the help overlay as a fallback
        "defaultHelp_json",
        "Presets_xml",        // case matters
        "presets_xm",
        "presets_xml ",
        "presets.xml",
        "FontAwesome_otf",    // the icon font is carried, but not under a name
        "prfTets_xml",        // same hash as "presets_xml": 'e','s' -> 'f','T' adds 31 - 31
        "\xc3\xa9t\xc3\xa9",  // bytes above 0x7f enter the hash as negative values
    };

    for (const auto* name : unknown)
    {
        // Starts nonzero so the test shows the lookup writes 0 on failure rather than leaving size
        // alone.
        int size = 12345;
        EXPECT_EQ (findEmbeddedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
    }
}

TEST (EmbeddedResources, NullAndEmptyNamesGiveNullAndSizeZero)
{
    int size = 12345;
    // A null name must give null and size 0, the same as an unknown name.
    EXPECT_EQ (findEmbeddedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    size = 12345;
    // The empty name is a valid pointer to a zero-length name, so it is checked apart from null.
    EXPECT_EQ (findEmbeddedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);
}
