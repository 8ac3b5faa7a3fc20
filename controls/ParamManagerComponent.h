#pragma once

#include "params/Parameter.h"

namespace quelmont
{

//==============================================================================
/** The binding of a control to one plug-in parameter, through which the editor finds
    the parameter index of any control. */
class ParamManagerComponent
{
public:
    virtual ~ParamManagerComponent() = default;

    /** Binds the control to the parameter at that index of the processor's list. */
    virtual void attachParameter (params::Parameter&, int index) = 0;

    params::Parameter* getParameter() const noexcept    { return parameter; }
    /** -1 until attached. */
    int getParameterIndex() const noexcept              { return parameterIndex; }

protected:
    params::Parameter* parameter = nullptr;   // not owned; the list outlives the editor
    int parameterIndex = -1;
};

} // namespace quelmont
