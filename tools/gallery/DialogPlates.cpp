/*
 * Renders the gallery's name dialogs, share dialog and info banners into images. Each dialog
 * picture points HOME at a fresh temporary folder and sets the shared overlay look's scale. It
 * then builds a real processor in an inner scope, wraps each overlay in an NVQDialog window and
 * paints the windows in a row under captions. The scale goes back to 1 only after the processor
 * and the windows are destroyed. The banners need no processor and are painted straight onto a
 * canvas at the toolbar's height for the scale.
 */
#include "DialogPlates.h"

#include "lookandfeel/SharedFonts.h"
#include "lookandfeel/SharedOverlayLook.h"
#include "overlays/InfoBanner.h"
#include "overlays/NVQDialog.h"
#include "overlays/NameDialogs.h"
#include "overlays/SharePresetOverlay.h"
#include "processor/CorvanelTemplateAudioProcessor.h"
#include "processor/StateText.h"

#include <cstdlib>

namespace quelmont::gallery
{

namespace
{
    // Dark ground behind every plate in this file.
    const juce::Colour ground (0xff202226);

    // The text box is a fixed 600 by 14 pixels at (x, y); longer text is cut off with an ellipsis
    // rather than wrapped.
    void caption (juce::Graphics& g, const juce::String& text, int x, int y)
    {
        g.setColour (juce::Colour (0xffe0c060));
        g.setFont (SharedFonts::getRegularFont (11.0f));
        g.drawText (text, x, y, 600, 14, juce::Justification::centredLeft, true);
    }

    // The saved state restores the origin and the clip when it goes out of scope. Clipping to the
    // component's own bounds keeps anything it or its children paint outside themselves from
    // spilling onto the next window in the row.
    void paintAt (juce::Graphics& g, juce::Component& c, int x, int y)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin ({ x, y });
        g.reduceClipRegion (c.getLocalBounds());
        c.paintEntireComponent (g, true);
    }

    /** The dialogs need a processor, which reads and writes the maker folder: it gets
        a home of its own for as long as the picture takes. */
    class TemporaryHome
    {
    public:
        // HOME is read before it is changed; when it is unset the empty default is kept.
        // createTempFile only yields an unused path, and createDirectory turns that path into the
        // folder.
        TemporaryHome()
            : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
              folder (juce::File::createTempFile ("gallery-home"))
        {
            folder.createDirectory();
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        // Puts back whatever HOME held before, empty included, and removes the folder with
        // everything the processor wrote into it.
        ~TemporaryHome()
        {
            ::setenv ("HOME", previous.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

    private:
        juce::String previous;
        juce::File folder;
    };

    /** Dialog windows side by side, each under a caption. */
    juce::Image windowsSideBySide (std::vector<std::pair<juce::String, std::unique_ptr<NVQDialog>>>& windows)
    {
        // Starts with a 20-pixel left margin and adds each window's width plus a 20-pixel gap. Two
        // windows 300 and 400 wide give 20 + 320 + 420 = 760. The height is the tallest window's.
        int width = 20, height = 0;

        for (auto& w : windows)
        {
            width += w.second->getWidth() + 20;
            height = juce::jmax (height, w.second->getHeight());
        }

        // The extra 44 rows hold the caption strip (the windows start at y 24) and a 20-pixel
        // bottom margin.
        juce::Image image (juce::Image::ARGB, width, height + 44, true);
        juce::Graphics g (image);
        g.fillAll (ground);
        int x = 20;

        for (auto& w : windows)
        {
            caption (g, w.first, x, 4);
            paintAt (g, *w.second, x, 24);
            x += w.second->getWidth() + 20;
        }

        return image;
    }

    // The title is read first because release() leaves overlay empty. The raw pointer is then
    // handed to the NVQDialog together with the scale.
    std::unique_ptr<NVQDialog> inWindow (std::unique_ptr<WindowOverlay> overlay, float s)
    {
        const auto title = overlay->getTitle();
        return std::make_unique<NVQDialog> (title, overlay.release(), s);
    }
}

//==============================================================================
juce::Image nameDialogs (float s)
{
    // Declared before the processor, so the processor is built while HOME points at the temporary
    // folder. Because locals are destroyed in reverse order, HOME is only restored after the
    // processor is gone.
    const TemporaryHome home;
    const auto look = SharedOverlayLook::acquire();
    look->scale = s;

    juce::Image image;

    {
        // The processor and the windows live in this inner scope, and the windows are destroyed
        // first because they are declared later. The overlays hold pointers to the processor's
        // state, and all of it is gone before the scale is reset.
        CorvanelTemplateAudioProcessor processor;
        auto& state = processor.getStateController();
        // Stores a user preset named "Drums bus" in the first free slot found, so the state has a
        // user preset of its own when the dialogs are built.
        state.storeUserPreset (state.findFreeUserSlotLocked(), "Drums bus");

        auto create = std::make_unique<AddUserPresetOverlay> ("CREATE USER PRESET", &state);
        create->setNameText ("Late Night");
        auto overwrite = std::make_unique<OverwriteUserPresetOverlay> ("OVERWRITE USER PRESET", &state);
        overwrite->setPresetName (state.getCurrentPresetName());
        auto rename = std::make_unique<EditInstanceNameOverlay> ("RENAME INSTANCE", &processor);

        std::vector<std::pair<juce::String, std::unique_ptr<NVQDialog>>> windows;
        windows.emplace_back ("Create: a new name, button enabled", inWindow (std::move (create), s));
        windows.emplace_back ("Overwrite: the preset's own name", inWindow (std::move (overwrite), s));
        windows.emplace_back ("Rename: its own name, button disabled", inWindow (std::move (rename), s));
        image = windowsSideBySide (windows);
    }

    // Resets the shared look so plates rendered afterwards do not inherit this scale.
    look->scale = 1.0f;
    return image;
}

juce::Image shareDialog (float s)
{
    const TemporaryHome home;
    const auto look = SharedOverlayLook::acquire();
    look->scale = s;

    juce::Image image;

    {
        CorvanelTemplateAudioProcessor processor;
        auto share = std::make_unique<SharePresetOverlay> ("SHARE PRESET");
        share->setStateText (makeStateText (processor.getStateController()));
        // The raw pointer is taken before share is moved into its window; it is only used to copy
        // the state text into the second dialog.
        auto* overlay = share.get();

        std::vector<std::pair<juce::String, std::unique_ptr<NVQDialog>>> windows;
        windows.emplace_back ("Share: as opened", inWindow (std::move (share), s));
        auto named = std::make_unique<SharePresetOverlay> ("SHARE PRESET");
        named->setStateText (overlay->getStateText());
        named->nameField.setText ("Bass", true);
        // The change handler is called by hand so the overlay reacts to the typed name before it
        // is painted, with no message loop running in between.
        named->textEditorTextChanged (named->nameField);
        windows.emplace_back ("Share: with the name Bass", inWindow (std::move (named), s));
        image = windowsSideBySide (windows);
    }

    look->scale = 1.0f;
    return image;
}

juce::Image infoBanners (float s)
{
    // The width is truncated: at 1.25 it is 918.125, giving 918; at 1.5 it is 1101.75, giving
    // 1101.
    const auto width = (int) (734.5f * s);
    const auto height = s >= 1.5f ? 42 : s >= 1.25f ? 35 : 28;   // the toolbar's height

    InfoBanner update (0xFF9ACD32, "Version 1.7.0 now available! Click here to open the product page.",
                       "updateNotificationBanner_download", 0);
    InfoBanner notice (0xFFADFF2F, "Latency changed to 184 samples.", {}, 0);

    // Each of the two rows takes the banner's height plus 30 (a 20-pixel caption strip and a
    // 10-pixel gap), plus 10 at the bottom. At scale 1 that is 2 × 58 + 10 = 126.
    juce::Image image (juce::Image::ARGB, width + 40, 2 * (height + 30) + 10, true);
    juce::Graphics g (image);
    g.fillAll (ground);
    int y = 4;

    // Captions go at y and banners at y + 20, and y then moves down by height + 30. At scale 1 the
    // banners sit at 24 and 82.
    for (auto* banner : { &update, &notice })
    {
        banner->setScale (s);
        banner->setBounds (0, 0, width, height);
        caption (g, banner == &update ? "Update banner (0xFF9ACD32)" : "Notice banner (0xFFADFF2F), no action", 20, y);
        paintAt (g, *banner, 20, y + 20);
        y += height + 30;
    }

    return image;
}

} // namespace quelmont::gallery
