#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace quelmont
{

//==============================================================================
/** The two typefaces in which every text of the interface is drawn, Open Sans
    Regular and SemiBold, made from the build's embedded TrueType data and shared by
    the whole process.

    The holder is built on the first request and dropped by release(), which the
    last processor of the process runs; fonts and typeface pointers handed out keep
    their typefaces alive on their own, and the next request builds a new holder.
    Callers pass heights already multiplied by the UI scale. Any thread.
*/
class SharedFonts
{
public:
    /** The current holder, built on first use. Never null. */
    static std::shared_ptr<const SharedFonts> getInstance();

    static juce::Font getRegularFont (float height);
    static juce::Font getSemiBoldFont (float height);

    /** New references to the typefaces. */
    static juce::Typeface::Ptr getRegularTypeface();
    static juce::Typeface::Ptr getSemiBoldTypeface();

    /** Drops the holder: SemiBold first, then Regular. */
    static void release();

    const juce::Typeface::Ptr& regular() const noexcept     { return regularTypeface; }
    const juce::Typeface::Ptr& semiBold() const noexcept    { return semiBoldTypeface; }

    /** Made by getInstance(); public only for std::make_shared. */
    SharedFonts (juce::Typeface::Ptr semiBold, juce::Typeface::Ptr regular) noexcept;

private:
    // Destroyed in reverse order: SemiBold first, then Regular.
    juce::Typeface::Ptr regularTypeface, semiBoldTypeface;
};

} // namespace quelmont
