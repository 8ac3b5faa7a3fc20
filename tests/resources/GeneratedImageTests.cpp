#include "PictureList.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <set>

// The committed images are exactly what the generator draws now, so a change to a
// painter cannot go out without its images, nor an image be edited by hand.
TEST (GeneratedImages, CommittedFilesMatchTheGenerator)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File resources (QUELMONT_RESOURCES_DIR);

    const auto titleFont = loadTitleFont (resources);
    ASSERT_TRUE (titleFont.has_value());

    std::set<juce::String> drawn;

    for (const auto& picture : listPictures (*titleFont))
    {
        juce::MemoryBlock committed;
        ASSERT_TRUE (resources.getChildFile ("images/" + picture.name + ".png").loadFileAsData (committed)) << picture.name;

        const auto image = picture.paint();
        EXPECT_EQ (image.getWidth(), picture.size.x) << picture.name;
        EXPECT_EQ (image.getHeight(), picture.size.y) << picture.name;
        EXPECT_TRUE (encodePng (image) == committed) << picture.name << " differs: run tools/generate-images.sh";
        drawn.insert (picture.name);
    }

    // every PNG in the folder comes from the generator
    for (const auto& file : resources.getChildFile ("images").findChildFiles (juce::File::findFiles, false, "*.png"))
        EXPECT_EQ (drawn.count (file.getFileNameWithoutExtension()), 1u) << file.getFileName();

    EXPECT_EQ (drawn.size(), 27u);
}
