/*
 * Shares one LookAndFeelOverlay as JUCE's default: acquire hands out pointers to a DefaultLook
 * holder, tracked by a weak pointer, so the last reference released destroys the holder and its
 * destructor resets the default.
 */
#include "SharedOverlayLook.h"

namespace quelmont
{

namespace
{
    /** The look, JUCE's default from its creation until it is deleted. */
    struct DefaultLook
    {
        DefaultLook()     { juce::LookAndFeel::setDefaultLookAndFeel (&look); }

        ~DefaultLook()
        {
            // Resets only while this look is still the default, so a default set elsewhere
            // meanwhile stays.
            if (&juce::LookAndFeel::getDefaultLookAndFeel() == &look)
                juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        LookAndFeelOverlay look;
    };

    std::weak_ptr<LookAndFeelOverlay>& current()
    {
        static std::weak_ptr<LookAndFeelOverlay> look;
        return look;
    }
}

std::shared_ptr<LookAndFeelOverlay> SharedOverlayLook::acquire()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (auto look = current().lock())
        return look;

    auto holder = std::make_shared<DefaultLook>();
    // Points at the look but owns the whole holder, so the last reference runs ~DefaultLook.
    std::shared_ptr<LookAndFeelOverlay> look (holder, &holder->look);
    current() = look;
    return look;
}

bool SharedOverlayLook::isAlive()
{
    return ! current().expired();
}

} // namespace quelmont
