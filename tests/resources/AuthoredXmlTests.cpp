/*
 * Checks the hand-written XML resources built into the binary: the two help documents and the
 * factory preset list. resourceText turns a named resource into text, giving an empty string for
 * an unknown name, and parseResource parses that text. Each help table lists the exact element
 * names and title attributes its document must hold. The parameterised tests check parsing, key
 * sets, titles, non-blank texts and the CDATA form against the table. The plain tests check that
 * the two documents together cover every editor key and name the product, and that the preset list
 * parses.
 */
#include "params/EmbeddedResources.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

using quelmont::findEmbeddedResource;

namespace
{
    juce::String resourceText (const char* name)
    {
        // size is filled in by the lookup.
        int size = 0;
        const auto* data = findEmbeddedResource (name, size);
        // Decodes exactly size bytes as UTF-8; an unknown name gives an empty string, which then
        // fails to parse.
        return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
    }

    std::unique_ptr<juce::XmlElement> parseResource (const char* name)
    {
        return juce::XmlDocument::parse (resourceText (name));
    }

    // help key -> title
    using HelpTable = std::map<juce::String, juce::String>;

    // Keys are element names in help_xml and values are their title attributes; the map's sorted
    // order is also the order the CDATA check walks.
    const HelpTable productHelp
    {
        { "threshold", "Threshold" },
        { "peakCrest", "Peak Crest" },
        { "knee", "Soft Knee" },
        { "ratio", "Ratio" },
        { "attack", "Attack" },
        { "releasePeak", "Release peak" },
        { "releaseRMS", "Release RMS" },
        { "makeup", "Makeup gain" },
        { "outGain", "Output gain" },
        { "dryMix", "Dry mix" },
        { "dryWet", "Dry/wet" },
        { "scHPFreq", "Sidechain highpass filter frequency" },
        { "scHPSlope", "Sidechain filter slope" },
        { "scStereoDiff", "Sidechain stereo difference" },
        { "bypass", "Bypass" },
        { "delta", "Delta" },
        { "lowRelaxDisplay", "Low relax display" },
        { "stereoSensitivityDisplay", "Stereo sensitivity display" },
        { "gainReduction", "Gain reduction meter" },
        { "releaseState", "Release state indicators" },
        { "quality", "Process quality" },
        { "stereoMode", "Process mode" },
    };

    // The same for defaultHelp_xml, whose keys include the toolbar's.
    const HelpTable sharedHelp
    {
        { "veEdition", "Velloran's Edition" },
        { "fullEdition", "Full Edition" },
        { "abStates", "A/B States" },
        { "help", "Dynamic help mode" },
        { "presetManagement", "Preset management" },
        { "settings", "Settings" },
        { "undoRedo", "Undo/Redo" },
    };

    struct HelpDocument { const char* resource; const HelpTable* table; };

    // Lets gtest print the resource name in failure messages instead of raw struct bytes.
    void PrintTo (const HelpDocument& d, std::ostream* os)   { *os << d.resource; }

    class HelpDocuments : public ::testing::TestWithParam<HelpDocument> {};
}

TEST_P (HelpDocuments, ParseWithTheHelpRoot)
{
    const auto root = parseResource (GetParam().resource);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "helpResources");
}

TEST_P (HelpDocuments, HoldExactlyTheirKeysWithTitlesAndTexts)
{
    const auto root = parseResource (GetParam().resource);
    ASSERT_NE (root, nullptr);

    std::set<juce::String> seen;

    // Every child must be a known key, appear once, carry the expected title and hold some
    // non-blank text.
    for (auto* entry : root->getChildIterator())
    {
        const auto key = entry->getTagName();
        const auto expected = GetParam().table->find (key);

        ASSERT_NE (expected, GetParam().table->end()) << "unexpected key " << key;
        // insert reports false in second when the key was already seen.
        EXPECT_TRUE (seen.insert (key).second) << "key twice: " << key;
        EXPECT_EQ (entry->getStringAttribute ("title"), expected->second) << key;
        EXPECT_TRUE (entry->getAllSubText().trim().isNotEmpty()) << key;
    }

    // Since every seen key is known and unique, equal sizes mean no expected key is missing.
    EXPECT_EQ (seen.size(), GetParam().table->size());
}

TEST_P (HelpDocuments, HoldEachTextAsCData)
{
    const auto text = resourceText (GetParam().resource);

    for (const auto& [key, title] : *GetParam().table)
    {
        // Searches the raw text because the parsed tree hides whether a body was written as CDATA;
        // the title must also follow the tag name after exactly one space.
        const auto opening = "<" + key + " title=\"" + title + "\"><![CDATA[";
        EXPECT_TRUE (text.contains (opening)) << opening;
    }
}

INSTANTIATE_TEST_SUITE_P (Both, HelpDocuments,
                          ::testing::Values (HelpDocument { "help_xml", &productHelp },
                                             HelpDocument { "defaultHelp_xml", &sharedHelp }),
                          [] (const auto& p) { return std::string (p.param.resource); });

TEST (HelpTexts, EveryKeyOfTheEditorsHasAnEntry)
{
    // Keys the editors ask help for; each may live in either document.
    const char* const keysAdded[] =
    {
        // toolbar
        "undoRedo", "presetManagement", "abStates", "settings", "veEdition", "help",
        // product editor
        "releaseState", "threshold", "ratio", "peakCrest", "knee", "makeup", "dryMix", "dryWet",
        "outGain", "attack", "releasePeak", "releaseRMS", "scHPSlope", "scHPFreq", "scStereoDiff",
        "bypass", "delta", "quality", "gainReduction", "lowRelaxDisplay", "stereoSensitivityDisplay",
        "stereoMode",
    };

    const auto product = parseResource ("help_xml");
    const auto shared = parseResource ("defaultHelp_xml");
    ASSERT_NE (product, nullptr);
    ASSERT_NE (shared, nullptr);

    // A key passes when it is a child element of either root.
    for (const auto* key : keysAdded)
        EXPECT_TRUE (product->getChildByName (key) != nullptr || shared->getChildByName (key) != nullptr) << key;
}

TEST (HelpTexts, NameTheProduct)
{
    EXPECT_TRUE (resourceText ("help_xml").contains ("NVQ Quelmont"));
    EXPECT_TRUE (resourceText ("defaultHelp_xml").contains ("NVQ Quelmont"));
}

TEST (FactoryPresetData, ParsesWithThePresetsRootAndNoHeader)
{
    const auto text = resourceText ("presets_xml");
    // Shows no XML declaration or other text comes before the root element.
    EXPECT_TRUE (text.startsWith ("<presets"));

    const auto root = juce::XmlDocument::parse (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "presets");
}
