#pragma once

#include <atomic>

namespace quelmont
{

/** The two AAX options of the settings section "on_load", process-wide: read once by
    the first processors and consulted when the plug-in is described to an AAX host. */
struct AaxOptions
{
    /** Every parameter registers as continuous. */
    static inline std::atomic<bool> steppedForceOldBehavior { false };
    /** Also register with the product's own plug-in identifiers. */
    static inline std::atomic<bool> useLegacyPluginId { false };
};

} // namespace quelmont
