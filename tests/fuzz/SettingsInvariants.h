#pragma once

#include "params/GlobalParamList.h"
#include "params/ProductParameters.h"
#include "params/SafeXml.h"
#include "params/StateController.h"

#include <cmath>
#include <cstring>

namespace quelmont::testing
{

inline const char* const productSettingsName = "NVQ Quelmont.conf";
inline const char* const globalSettingsName = "global.conf";

/** What goes wrong with a parameter: a value (or with withStops, a stop) that is not
    finite or lies outside the parameter's range. */
inline juce::String checkParameter (const params::Parameter& p, const juce::String& where, bool withStops = true)
{
    const auto inRange = [&p] (double x) { return std::isfinite (x) && x >= p.getMinimum() && x <= p.getMaximum(); };

    if (! inRange (p.getValue()))
        return where + ": " + p.getID() + " = " + juce::String (p.getValue());

    if (withStops)
        for (auto stop : p.getStops())
            if (! inRange (stop))
                return where + ": " + p.getID() + " has the stop " + juce::String (stop);

    return {};
}

/** The readers of both settings files, made once (in a HOME of the caller's) and
    brought back to a fresh instance's state for each file: the product's
    parameters with their preset bank, and the machine-wide settings. */
struct SettingsReaders
{
    SettingsReaders()   { globals.setFileName (globalSettingsName); }

    params::StateController controller { params::createParamManager(), productSettingsName };
    params::GlobalParamList globals;
};

/** Both settings files of the maker folder hold the given bytes; then everything the
    product reads from them at start-up is read (value stops, presets, machine-wide
    settings), every preset is selected, a user preset is stored, a setting is
    written and the machine-wide settings are saved, checked as it goes.
    Returns what went wrong, or an empty text. */
inline juce::String exerciseSettingsFiles (SettingsReaders& readers, const void* data, size_t size)
{
    using namespace params;

    const juce::File folder (getMakerFolderPath ({}));
    folder.createDirectory();

    // Written through a stream: JUCE deletes a file it is asked to replace with nothing.
    for (auto* name : { productSettingsName, globalSettingsName })
    {
        juce::FileOutputStream out (folder.getChildFile (name));

        if (out.failedToOpen() || ! out.setPosition (0) || out.truncate().failed() || (size > 0 && ! out.write (data, size)))
            return "cannot write " + juce::String (name);
    }

    folder.getChildFile (juce::String (globalSettingsName) + ".bak").deleteFile();

    // The settings document is process-wide: start from the file just written.
    releaseSettingsDocument();
    const auto productWasReadable = parseUntrustedXml (folder.getChildFile (productSettingsName)) != nullptr;

    auto& controller = readers.controller;
    auto& pm = controller.getParamManager();
    juce::String fault;

    // What a new instance reads at start-up: the presets, then the value stops.
    controller.resetToFactoryState();

    {
        const juce::ScopedLock sl (controller.getLock());
        const juce::ScopedLock pl (getPresetsFileLock());
        pm.loadPresetsFile (productSettingsName);
    }

    // The "snap" texts of the document, read once: a new instance reads the file
    // again for each parameter while it does not parse. The product's default
    // specifications are fixed texts, checked by the unit tests; the makeup's gives
    // eleven thousand stops, whose text would make every file stored here 40 kB.
    // Where the file names none, the list's own stops stand in.
    controller.reloadSettingsIfChanged();

    {
        const juce::ScopedLock sl (getSettingsDocumentLock());

        for (int i = 0; i < pm.size() && fault.isEmpty(); ++i)
        {
            auto& p = pm.getAt (i);
            juce::String specification;

            if (getDefaultStopSpecification (i).isEmpty())
                continue;

            if (getSettingAttribute (getSettingsDocument(), "snap", p.getID(), p.getAlternativeID(), specification))
                p.setIncrements (specification);
            else
                p.buildDefaultStops();

            fault = checkParameter (p, "snap");
        }
    }

    controller.storeDefaultSnapSettings();

    for (int slot = 0; slot < pm.getNumPresets() && fault.isEmpty(); ++slot)
    {
        controller.selectPreset (slot);

        for (int i = 0; i < pm.size() && fault.isEmpty(); ++i)
            fault = checkParameter (pm.getAt (i), "preset " + juce::String (slot), false);
    }

    if (const auto slot = controller.findFreeUserSlotLocked(); slot >= 0 && slot < pm.getNumPresets())
        controller.storeUserPreset (slot, "Stored");

    controller.writeSetting ("ui_scale", "scale", "1.25");

    auto& globals = readers.globals;

    for (int i = 0; i < globals.size(); ++i)
        globals.getAt (i).setValue (globals.getAt (i).getDefaultValue(), true);

    globals.loadFromFile (globalSettingsName);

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

    // JUCE's own comparison hands memcmp a null pointer for empty blocks.
    const auto unchanged = product.getSize() == size && (size == 0 || std::memcmp (product.getData(), data, size) == 0);

    if (fault.isEmpty() && ! productWasReadable && ! unchanged)
        fault = "unreadable product settings replaced by:\n" + product.toString().substring (0, 300);

    releaseSettingsDocument();
    return fault;
}

} // namespace quelmont::testing
