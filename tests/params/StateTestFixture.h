/*
 * Provides the shared fixture for the state tests. Each test gets a fresh StateController built on
 * the product's parameter manager inside a temporary home, with a clock lambda that returns the
 * fixture's `now`. Tests move time only by changing `now`, and the helpers read parameters and
 * values back through the controller's ParamManager.
 */
#pragma once

#include "TemporaryHome.h"

#include "params/ProductParameters.h"
#include "params/StateController.h"

namespace quelmont::testing
{

/** A state controller of the product in a temporary HOME, with an undo clock that
    the test moves by hand. */
class StateFixture : public TemporaryHome
{
protected:
    void SetUp() override
    {
        // The temporary home is set up before the controller is created, so the controller is
        // built inside it.
        TemporaryHome::SetUp();
        controller = makeController();
    }

    void TearDown() override
    {
        // The controller is destroyed before the temporary home is torn down, in reverse order of
        // SetUp.
        controller.reset();
        TemporaryHome::TearDown();
    }

    // Each call makes an independent controller on the same settings file name and the same clock,
    // which lets a test build a second instance beside the first.
    std::unique_ptr<params::StateController> makeController()
    {
        return std::make_unique<params::StateController> (params::createParamManager(), "NVQ Quelmont.conf",
                                                          [this] { return now; });
    }

    params::ParamManager& manager()          { return controller->getParamManager(); }
    params::Parameter& parameter (int i)     { return controller->getParamManager().getAt (i); }

    std::vector<double> values()
    {
        std::vector<double> v;
        for (int i = 0; i < manager().size(); ++i)
            v.push_back (parameter (i).getValue());
        return v;
    }

    juce::File settingsFile() const          { return makerFile ("NVQ Quelmont.conf"); }

    // This is the starting clock in milliseconds. Tests add to it or set it outright, as the
    // wrap-around rows do.
    juce::uint32 now = 100000;
    std::unique_ptr<params::StateController> controller;
};

} // namespace quelmont::testing
