/*
 * Builds the product's parameter set from one table, where each row gives the type and settings of
 * the parameter at the same index. createParameter picks the class from the row's kind and passes
 * only the columns that class's constructor takes. buildProductParameters fills a list in table
 * order, and getDefaultStopSpecification reads the stop text of a row. createParamManager fills a
 * manager with the parameters, calls initPresetSlots, then loads factory presets from embedded
 * XML. If that XML fails to parse, the manager is still returned but without factory presets.
 */
#include "ProductParameters.h"

#include "EmbeddedResources.h"
#include "ParameterTypes.h"

#include <array>

namespace quelmont::params
{

namespace
{
    enum class ValueKind { plain, discrete, boolean, decibel, makeup, frequency, logTime, powerTime, ratio };

    // One entry per parameter. Its position in the table is the parameter's index in the list.
    struct ParameterRow
    {
        const char* id;
        const char* name;
        const char* unit;
        ValueKind kind;
        double minimum, maximum, defaultValue;
        int decimals;
        const char* choices;
        unsigned int flags;
        double shape;       // power-time exponent or makeup pivot
        const char* stops;  // default value-stop specification, or empty
    };

    // Shared by both release rows so their stop positions match.
    constexpr const char* releaseStops = "10.0,12.0,15.0,18.0,20.0,25.0,30.0,35.0,40.0,50.0,60.0,80.0,100.0,"
                                         "150.0,180.0,200.0,250.0,300.0,400.0,500.0,600.0,800.0,1000.0,1500.0,2000.0";

    // The value types fix their own unit, decimals and flags; the columns repeat
    // them so that the table reads as the complete parameter list.
    const std::array<ParameterRow, productParameterCount> table
    {{
        //  id                     name              unit  kind                  min     max     default dec choices                               flags   shape stops
        { "thresholdParam",      "Threshold",      "dB", ValueKind::plain,     -50.0,    0.0,    0.0,  1, "",                                    0x820,  0.0, ":::1.0" },
        { "peakCrestParam",      "Peak Crest",     "dB", ValueKind::plain,      -6.0,   16.0,    3.0,  1, "Peak|RMS",                            0,      0.0, ":::0.5" },
        { "softKneeParam",       "Soft Knee",      "dB", ValueKind::plain,       0.0,   16.0,    1.0,  1, "",                                    0,      0.0, ":::1.0" },
        { "ratioParam",          "Ratio",          ":1", ValueKind::ratio,       1.1,    7.0,    2.0,  1, "",                                    0,      0.0,
          "1.1,1.2,1.3,1.4,1.5,1.7,2.0,2.5,3.0,4.0,5.0,7.0" },
        { "attackParam",         "Attack",         "ms", ValueKind::powerTime,  0.02,  250.0,   10.0,  2, "",                                    0,      4.0,
          "0.02,0.01,0.02,0.05,0.1,0.5,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,10.0,12.0,15.0,18.0,20.0,25.0,30.0,35.0,"
          "40.0,50.0,60.0,80.0,100.0,150.0,180.0,200.0,250.0" },
        { "releasePeakParam",    "Release Peak",   "ms", ValueKind::logTime,    10.0, 2000.0,   80.0,  2, "",                                    0,      0.0, releaseStops },
        { "releaseRMSParam",     "Release RMS",    "ms", ValueKind::logTime,    20.0, 2000.0,  220.0,  2, "",                                    0,      0.0, releaseStops },
        { "makeUpParam",         "Makeup",         "dB", ValueKind::makeup,    -60.0,   18.0,    0.0,  1, "",                                    0x800,  0.0, ":::1.0" },
        { "dryMixParam",         "Dry Mix",        "dB", ValueKind::decibel,   -60.0,    0.0,  -60.0,  1, "off",                                 0x800,  0.0,
          "-60.0,-50.0,-40.0,-30.0,-25.0,-20.0,-16.0,-12.0,-10.0,-9.0,-8.0,-7.0,-6.0,-5.0,-4.0,-3.5,-3.0,-2.5,"
          "-2.0,-1.5,-1.0,-0.5,0.0" },
        { "dryWetParam",         "Dry Wet",        "%",  ValueKind::plain,       0.0,  100.0,  100.0,  1, "",                                    0x820,  0.0, ":0:100:2.0" },
        { "dryMixModeParam",     "Dry Mix Mode",   "",   ValueKind::discrete,    0.0,    1.0,    0.0,  0, "Dry Mix|Dry Wet",                     0,      0.0, "" },
        { "outGainParam",        "Out Gain",       "dB", ValueKind::decibel,   -20.0,   20.0,    0.0,  1, "",                                    0x800,  0.0, ":::1.0" },
        { "keyHPFrequencyParam", "SC HP Freq",     "Hz", ValueKind::frequency,  25.0,  500.0,   90.0,  0, "",                                    0,      0.0,
          "25.0,40.0,80.0,100.0,120.0,150.0,180.0,200.0,250.0,300.0,400.0,500.0" },
        { "keyHPSlopeParam",     "SC HP Slope",    "",   ValueKind::discrete,    0.0,    3.0,    1.0,  0, "Flat|3dB/oct|6dB/Oct|12dB/Oct",       0,      0.0, "" },
        { "keyStereoDiffParam",  "SC Stereo Diff", "%",  ValueKind::plain,       0.0,  100.0,   60.0,  0, "",                                    0,      0.0, ":0.0:100.0:5.0" },
        { "deltaParam",          "Delta",          "",   ValueKind::boolean,     0.0,    1.0,    0.0,  0, "Off|On",                              0x10,   0.0, "" },
        { "bypassParam",         "Bypass",         "",   ValueKind::boolean,     0.0,    1.0,    0.0,  0, "Off|On",                              0x1010, 0.0, "" },
        { "qualityParam",        "Quality",        "",   ValueKind::discrete,    0.0,    1.0,    1.0,  0, "Eco|Precise",                         0x100,  0.0, "" },
        { "modeParam",           "Mode",           "",   ValueKind::discrete,    0.0,    5.0,    1.0,  0, "Mono|Stereo|Sum|Diff|Left|Right",     0,      0.0, "" },
        { "grDispScaleParam",    "GR Disp Scale",  "",   ValueKind::discrete,    0.0,    6.0,    0.0,  0, "",                                    0x10,   0.0, "" },
        { "grDispModeParam",     "GR Disp Mode",   "",   ValueKind::discrete,    0.0,    1.0,    0.0,  0, "Gain Reduction|Total Gain",           0x10,   0.0, "" },
    }};

    std::unique_ptr<Parameter> createParameter (const ParameterRow& row)
    {
        // Columns a class does not take are ignored: boolean drops the range and default, and
        // makeup uses none of id, name, unit or choices. Decimals reach only plain rows, and flags
        // only plain, discrete and boolean rows.
        switch (row.kind)
        {
            case ValueKind::plain:
                return std::make_unique<Parameter> (row.id, row.name, row.unit, row.minimum, row.maximum,
                                                    row.defaultValue, row.decimals, row.choices, row.flags);
            case ValueKind::discrete:
                // Discrete range and default are truncated to int.
                return std::make_unique<DiscreteParameter> (row.id, row.name, row.unit, (int) row.minimum,
                                                            (int) row.maximum, (int) row.defaultValue,
                                                            row.choices, row.flags);
            case ValueKind::boolean:
                return std::make_unique<BooleanParameter> (row.id, row.name, row.unit, row.choices, row.flags);
            case ValueKind::decibel:
                return std::make_unique<DecibelParameter> (row.id, row.name, row.unit, row.minimum, row.maximum,
                                                           row.defaultValue, row.choices);
            case ValueKind::makeup:
                return std::make_unique<MakeupParameter> (row.minimum, row.maximum, row.defaultValue, row.shape);
            case ValueKind::frequency:
                return std::make_unique<FrequencyParameter> (row.id, row.name, row.minimum, row.maximum,
                                                             row.defaultValue, row.choices);
            case ValueKind::logTime:
                return std::make_unique<LogTimeParameter> (row.id, row.name, row.minimum, row.maximum,
                                                           row.defaultValue, row.choices);
            case ValueKind::powerTime:
                return std::make_unique<PowerTimeParameter> (row.id, row.name, row.shape, row.minimum,
                                                             row.maximum, row.defaultValue, row.choices);
            case ValueKind::ratio:
                return std::make_unique<RatioParameter> (row.id, row.name, row.maximum, row.defaultValue,
                                                         row.minimum);
        }

        // Only a kind outside the listed cases reaches this, and it gives a null pointer.
        return {};
    }
}

void buildProductParameters (ParamList& list)
{
    // The table size is productParameterCount, so every row is created and set at its own index.
    for (int i = 0; i < productParameterCount; ++i)
        list.set (i, createParameter (table[(size_t) i]));
}

juce::String getDefaultStopSpecification (int index)
{
    // An out-of-range index gives an empty specification rather than reading past the table.
    if (! juce::isPositiveAndBelow (index, productParameterCount))
        return {};

    return table[(size_t) index].stops;
}

std::unique_ptr<ParamManager> createParamManager()
{
    auto manager = std::make_unique<ParamManager> (productParameterCount);
    buildProductParameters (*manager);
    // Runs only after every parameter has been placed in the manager.
    manager->initPresetSlots();

    int size = 0;
    // size is filled in by the lookup and limits how many bytes are decoded as UTF-8.
    const auto* data = findEmbeddedResource ("presets_xml", size);

    if (const auto presets = juce::parseXML (juce::String::fromUTF8 (data, size)))
        manager->setFactoryPresets (*presets);

    return manager;
}

} // namespace quelmont::params
