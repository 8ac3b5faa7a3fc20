// Draws the product's pictures and writes them as PNG files into resources/images.
//
//     quelmont_image_generator <resources folder>
//
// The output depends only on this program and the SemiBold font in the resources
// folder, so running it again reproduces the committed images.

#include "PictureList.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    int run (const juce::File& resources)
    {
        const auto titleFont = loadTitleFont (resources);

        if (! titleFont.has_value())
        {
            std::cerr << "cannot read the SemiBold font in " << resources.getFullPathName() << "\n";
            return 1;
        }

        const auto folder = resources.getChildFile ("images");
        folder.createDirectory();

        for (const auto& picture : listPictures (*titleFont))
        {
            const auto image = picture.paint();
            const auto png = encodePng (image);
            const auto file = folder.getChildFile (picture.name + ".png");

            if (image.getWidth() != picture.size.x || image.getHeight() != picture.size.y
                 || ! file.replaceWithData (png.getData(), png.getSize()))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            std::cout << file.getFileName() << "\n";
        }

        return 0;
    }
}

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: quelmont_image_generator <resources folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
}
