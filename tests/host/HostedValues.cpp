/*
 * Compares the values the host holds for the plug-in's parameters with the plug-in's own saved
 * values, and records what the host is told. hostValues reads the first parameterIds.size() host
 * parameters by index, so the product parameters are taken to come first in host order.
 * hostShowsOwnValues and HeardValues::heardEveryChangeSince rely on that same index order.
 * HeardValues listens to every parameter, and a mutex guards its record because notices may come
 * from the plug-in's own message thread while a test reads the record on the host's. A test takes
 * hostValues as a snapshot, acts, then asks heardEveryChangeSince whether each changed value was
 * also heard.
 */
#include "HostedValues.h"
#include "HostedPlugin.h"

namespace quelmont::host
{

std::vector<float> hostValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    const auto& params = plugin.getParameters();

    // Stops at the shorter of the product list and the host's parameter list, so a plug-in with
    // too few parameters yields a shorter vector and nothing past the end is read.
    for (size_t i = 0; i < parameterIds.size() && (int) i < params.size(); ++i)
        values.push_back (params[(int) i]->getValue());

    return values;
}

::testing::AssertionResult hostShowsOwnValues (juce::AudioPluginInstance& plugin)
{
    const auto state = getStateXml (plugin);
    const auto& params = plugin.getParameters();

    // Either gap would leave nothing to compare against, so the check fails at once rather than
    // reading absent attributes or parameters.
    if (state == nullptr || params.size() < (int) parameterIds.size())
        return ::testing::AssertionFailure() << "no state or too few parameters";

    juce::String differences;

    for (size_t i = 0; i < parameterIds.size(); ++i)
    {
        auto* param = params[(int) i];
        // The plug-in's own value is stored as display text, so it is turned back into a
        // normalised value with the host parameter's own text parsing before the two are compared.
        const auto own = state->getStringAttribute (parameterIds[i]);

        // Within a small part of one display step of any parameter.
        if (std::abs (param->getValue() - param->getValueForText (own)) > 1.0e-4f)
            differences << param->getName (64) << ": the host shows " << param->getCurrentValueAsText()
                        << ", the plug-in holds " << own << "; ";
    }

    if (differences.isEmpty())
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << differences;
}

//==============================================================================
void chooseProgramFromHost (juce::AudioPluginInstance& plugin, int index)
{
    // Programs are spread evenly over 0 to 1. With 10 programs, index 3 becomes 3 / 9 ≈ 0.333.
    // Nothing happens when the wrapper shows no parameter named Program.
    if (auto* program = findParameter (plugin, "Program"))
        program->setValueNotifyingHost ((float) index / (float) (plugin.getNumPrograms() - 1));
}

::testing::AssertionResult hostShowsProgram (juce::AudioPluginInstance& plugin, const FactoryProgram& expected)
{
    const auto* program = findParameter (plugin, "Program");
    const auto* threshold = findParameter (plugin, "Threshold");
    const auto* ratio = findParameter (plugin, "Ratio");
    const auto* outGain = findParameter (plugin, "Out Gain");

    if (program == nullptr || threshold == nullptr || ratio == nullptr || outGain == nullptr)
        return ::testing::AssertionFailure() << "parameters missing";

    // Everything is compared as display text, the form the factory table holds, so any mismatch
    // among the five shows up directly in the failure message.
    const auto shown = juce::StringArray { juce::String (plugin.getCurrentProgram()), program->getCurrentValueAsText(),
                                           threshold->getCurrentValueAsText(), ratio->getCurrentValueAsText(),
                                           outGain->getCurrentValueAsText() };
    const auto wanted = juce::StringArray { juce::String (expected.index), expected.name, expected.threshold,
                                            expected.ratio, expected.outGain };

    if (shown == wanted)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "program, its name, threshold, ratio and out gain: the host shows "
                                         << shown.joinIntoString (", ") << " instead of " << wanted.joinIntoString (", ");
}

//==============================================================================
HeardValues::HeardValues (juce::AudioPluginInstance& p)
    : plugin (p), heard (parameterIds.size())
{
    // Registers on every parameter, not only the product ones; parameterValueChanged drops indices
    // beyond the record.
    for (auto* param : plugin.getParameters())
        param->addListener (this);
}

HeardValues::~HeardValues()
{
    // Mirrors the constructor so the plug-in keeps no listener pointer to this object after it is
    // destroyed.
    for (auto* param : plugin.getParameters())
        param->removeListener (this);
}

void HeardValues::clear()
{
    const std::lock_guard<std::mutex> sl (lock);
    // After a reset to nullopt, a later check counts only what is heard from this point on.
    std::fill (heard.begin(), heard.end(), std::nullopt);
}

void HeardValues::parameterValueChanged (int index, float value)
{
    const std::lock_guard<std::mutex> sl (lock);

    // Parameters the wrapper adds, such as the program parameter, have indices past the product
    // list and are ignored here.
    if (juce::isPositiveAndBelow (index, (int) heard.size()))
        heard[(size_t) index] = value;
}

::testing::AssertionResult HeardValues::heardEveryChangeSince (const std::vector<float>& before) const
{
    // The host's values are read before the lock is taken, so the host's parameter reads do not
    // run while the record is locked.
    const auto now = hostValues (plugin);
    const std::lock_guard<std::mutex> sl (lock);
    juce::String missed;

    // A parameter counts as missed only when its value changed and the last value heard is not
    // exactly the new one. An unchanged parameter passes even when nothing was heard for it.
    for (size_t i = 0; i < now.size() && i < before.size(); ++i)
        if (now[i] != before[i] && heard[i] != now[i])
            missed << plugin.getParameters()[(int) i]->getName (64) << "; ";

    if (missed.isEmpty())
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "the host was not told the new value of " << missed;
}

} // namespace quelmont::host
