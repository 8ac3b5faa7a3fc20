/*
 * Looks up embedded resources in a fixed table built from BinaryData's symbols, each entry holding
 * its name, a reference to the data pointer, the size and a hash of the name computed at compile
 * time. A lookup hashes the given name the same way and scans the table for an entry whose hash
 * and name both match.
 */
#include "params/EmbeddedResources.h"

#include <BinaryData.h>

#include <cstdint>
#include <cstring>
#include <iterator>

namespace quelmont
{
namespace
{
    // h = 31 h + c over the name's bytes, each taken as a signed 8-bit value, with
    // 32-bit wrap-around.
    constexpr std::uint32_t hashName (const char* name) noexcept
    {
        // For "ab": 31 × 0 + 97 = 97, then 31 × 97 + 98 = 3105; a byte of 128 or more counts as
        // negative, so it subtracts.
        std::uint32_t h = 0;

        for (; *name != 0; ++name)
            h = 31u * h + static_cast<std::uint32_t> (static_cast<std::int32_t> (static_cast<signed char> (*name)));

        return h;
    }

    struct Resource
    {
        const char* name;
        const char* const& data;   // refers to BinaryData's pointer, which is set when that file initialises
        int size;
        std::uint32_t hash;
    };

    // Stringizes the symbol for the name and hashes that text at compile time, so lookups hash
    // only the name asked for.
    #define QUELMONT_RESOURCE(symbol) Resource { #symbol, BinaryData::symbol, BinaryData::symbol##Size, hashName (#symbol) }

    constexpr Resource resources[] =
    {
        QUELMONT_RESOURCE (Knob_Noise_png),
        QUELMONT_RESOURCE (Knob_Metallic_Highlight_png),
        QUELMONT_RESOURCE (background_100_png),
        QUELMONT_RESOURCE (background_125_png),
        QUELMONT_RESOURCE (background_150_png),
        QUELMONT_RESOURCE (big_button_up_100_png),
        QUELMONT_RESOURCE (big_button_up_125_png),
        QUELMONT_RESOURCE (big_button_up_150_png),
        QUELMONT_RESOURCE (big_button_down_100_png),
        QUELMONT_RESOURCE (big_button_down_125_png),
        QUELMONT_RESOURCE (big_button_down_150_png),
        QUELMONT_RESOURCE (button_up_100_png),
        QUELMONT_RESOURCE (button_up_125_png),
        QUELMONT_RESOURCE (button_up_150_png),
        QUELMONT_RESOURCE (button_down_100_png),
        QUELMONT_RESOURCE (button_down_125_png),
        QUELMONT_RESOURCE (button_down_150_png),
        QUELMONT_RESOURCE (stereo_link_100_png),
        QUELMONT_RESOURCE (stereo_link_125_png),
        QUELMONT_RESOURCE (stereo_link_150_png),
        QUELMONT_RESOURCE (led100_png),
        QUELMONT_RESOURCE (led125_png),
        QUELMONT_RESOURCE (led150_png),
        QUELMONT_RESOURCE (touch_display_background_png),
        QUELMONT_RESOURCE (touch_display_background_125_png),
        QUELMONT_RESOURCE (touch_display_background_150_png),
        QUELMONT_RESOURCE (softMask_png),
        QUELMONT_RESOURCE (opensansregularwebfont_ttf),
        QUELMONT_RESOURCE (opensanssemiboldwebfont_ttf),
        QUELMONT_RESOURCE (help_xml),
        QUELMONT_RESOURCE (defaultHelp_xml),
        QUELMONT_RESOURCE (presets_xml),
    };

    #undef QUELMONT_RESOURCE
}

const char* findEmbeddedResource (const char* name, int& size) noexcept
{
    // Set before any return, so every miss leaves size 0.
    size = 0;

    // Checked before hashing, as hashName reads up to the terminating zero.
    if (name == nullptr || *name == 0)
        return nullptr;

    const auto hash = hashName (name);

    for (const auto& r : resources)
    {
        // The hash picks the entry; the name check keeps a different name that
        // happens to share its hash from getting this entry's data.
        if (r.hash == hash && std::strcmp (r.name, name) == 0)
        {
            size = r.size;
            // The reference is read at lookup time, so this returns the pointer BinaryData holds
            // by then.
            return r.data;
        }
    }

    return nullptr;
}

} // namespace quelmont
