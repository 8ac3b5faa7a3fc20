#pragma once

namespace quelmont
{

//==============================================================================
/** The build's embedded resources by name: images, fonts, help texts and the
    factory presets (the icon font is not among them).

    Returns the resource's data, which lives for the whole run and must not be
    freed, and sets size to its length in bytes. A null, empty or unknown name
    gives nullptr and a size of 0. Allocates nothing; safe on any thread.
*/
const char* findEmbeddedResource (const char* name, int& size) noexcept;

} // namespace quelmont
