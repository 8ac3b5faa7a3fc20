#pragma once

#include "params/GlobalParamList.h"
#include "params/ProductParameters.h"
#include "params/SafeXml.h"
#include "params/StateController.h"

#include <cmath>

namespace quelmont::testing
{

inline const char* const productSettingsName = "NVQ Quelmont.conf";
inline const char* const globalSettingsName = "global.conf";

/** What goes wrong with a parameter: a value or stop that is not finite or lies
    outside the parameter's range, or an empty text. */
inline juce::String checkParameter (const params::Parameter& p, const juce::String& where)
{
    const auto inRange = [&p] (double x) { return std::isfinite (x) && x >= p.getMinimum() && x <= p.getMaximum(); };

    if (! inRange (p.getValue()))
        return where + ": " + p.getID() + " = " + juce::String (p.getValue());

    for (auto stop : p.getStops())
        if (! inRange (stop))
            return where + ": " + p.getID() + " has the stop " + juce::String (stop);

    if (p.getStops().size() > (size_t) params::Parameter::maxStopDivisions + 2)
        return where + ": " + p.getID() + " has " + juce::String ((int) p.getStops().size()) + " stops";

    return {};
}

/** Both settings files of the maker folder hold the given bytes; then everything the
    product reads from them at start-up is read (value stops, presets, machine-wide
    settings), every preset is selected, a user preset is stored, a setting is
    written and the machine-wide settings are saved, checked as it goes.
    Returns what went wrong, or an empty text. */
inline juce::String exerciseSettingsFiles (const void* data, size_t size)
{
    using namespace params;

    const juce::File folder (getMakerFolderPath ({}));
    folder.createDirectory();

    for (auto* name : { productSettingsName, globalSettingsName })
        if (! folder.getChildFile (name).replaceWithData (data, size))
            return "cannot write " + juce::String (name);

    folder.getChildFile (juce::String (globalSettingsName) + ".bak").deleteFile();

    // The settings document is process-wide: start from the file just written.
    releaseSettingsDocument();
    const auto productWasReadable = parseUntrustedXml (folder.getChildFile (productSettingsName)) != nullptr;

    juce::String fault;

    {
        StateController controller (createParamManager(), productSettingsName);
        auto& pm = controller.getParamManager();

        for (int i = 0; i < pm.size() && fault.isEmpty(); ++i)
        {
            controller.applySnapSetting (i, getDefaultStopSpecification (i));
            fault = checkParameter (pm.getAt (i), "snap");
        }

        controller.storeDefaultSnapSettings();

        for (int slot = 0; slot < pm.getNumPresets() && fault.isEmpty(); ++slot)
        {
            controller.selectPreset (slot);

            for (int i = 0; i < pm.size() && fault.isEmpty(); ++i)
                fault = checkParameter (pm.getAt (i), "preset " + juce::String (slot));
        }

        if (const auto slot = controller.findFreeUserSlotLocked(); slot >= 0 && slot < pm.getNumPresets())
            controller.storeUserPreset (slot, "Stored");

        controller.writeSetting ("ui_scale", "scale", "1.25");

        GlobalParamList globals;
        globals.setFileName (globalSettingsName);

        for (int i = 0; i < globals.size() && fault.isEmpty(); ++i)
            fault = checkParameter (globals.getAt (i), "global");

        globals.save();

        if (fault.isEmpty() && parseUntrustedXml (folder.getChildFile (globalSettingsName)) == nullptr)
            fault = "global.conf unreadable after saving";

        // A readable product file stays readable; an unreadable one is never replaced.
        juce::MemoryBlock product;
        folder.getChildFile (productSettingsName).loadFileAsData (product);

        if (fault.isEmpty() && productWasReadable && parseUntrustedXml (product.getData(), product.getSize()) == nullptr)
            fault = "product settings unreadable after writing";

        if (fault.isEmpty() && ! productWasReadable && product != juce::MemoryBlock (data, size))
            fault = "unreadable product settings replaced";
    }

    releaseSettingsDocument();
    return fault;
}

} // namespace quelmont::testing
