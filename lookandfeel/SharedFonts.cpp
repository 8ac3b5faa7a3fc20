#include "SharedFonts.h"

#include "processor/InstanceRegistry.h"

#include <BinaryData.h>

namespace quelmont
{

namespace
{
    juce::CriticalSection lock;
    std::shared_ptr<const SharedFonts> instance;
    bool creating = false;

    juce::Typeface::Ptr makeTypeface (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    }

    /** What a request made while the holder is being built gets: making a typeface
        never asks for fonts, so this only guards against a future change doing so,
        and answers with the platform's sans-serif faces instead of nothing. */
    std::shared_ptr<const SharedFonts> makeStandIn()
    {
        jassertfalse;
        const juce::Font plain (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain);
        return std::make_shared<const SharedFonts> (juce::Font::getDefaultTypefaceForFont (plain.boldened()),
                                                    juce::Font::getDefaultTypefaceForFont (plain));
    }

    juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height)
    {
        juce::Font font (typeface);
        font.setHeight (height);
        return font;
    }
}

SharedFonts::SharedFonts (juce::Typeface::Ptr semiBold, juce::Typeface::Ptr regular) noexcept
    : regularTypeface (std::move (regular)), semiBoldTypeface (std::move (semiBold))
{
}

std::shared_ptr<const SharedFonts> SharedFonts::getInstance()
{
    // Registered outside our lock: the registry's lock comes first when the release runs.
    static const bool releaseRegistered = []
    {
        InstanceRegistry::getInstance().addLastInstanceRelease (&SharedFonts::release);
        return true;
    }();
    juce::ignoreUnused (releaseRegistered);

    const juce::ScopedLock sl (lock);

    if (instance != nullptr)
        return instance;

    if (creating)
        return makeStandIn();

    const juce::ScopedValueSetter<bool> building (creating, true);
    auto semiBold = makeTypeface (BinaryData::opensanssemiboldwebfont_ttf, BinaryData::opensanssemiboldwebfont_ttfSize);
    auto regular = makeTypeface (BinaryData::opensansregularwebfont_ttf, BinaryData::opensansregularwebfont_ttfSize);
    instance = std::make_shared<const SharedFonts> (std::move (semiBold), std::move (regular));
    return instance;
}

juce::Font SharedFonts::getRegularFont (float height)     { return makeFont (getInstance()->regular(), height); }
juce::Font SharedFonts::getSemiBoldFont (float height)    { return makeFont (getInstance()->semiBold(), height); }
juce::Typeface::Ptr SharedFonts::getRegularTypeface()     { return getInstance()->regular(); }
juce::Typeface::Ptr SharedFonts::getSemiBoldTypeface()    { return getInstance()->semiBold(); }

void SharedFonts::release()
{
    // Freed under the lock, so faces are never made and freed at once (FreeType wants
    // that); a caller still holding the holder keeps it alive until it lets go.
    const juce::ScopedLock sl (lock);
    instance.reset();
}

} // namespace quelmont
