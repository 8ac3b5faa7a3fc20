#pragma once

// The VST2 interface the plug-in is built with, in the namespace JUCE gives it.
namespace Vst2
{
struct AEffect;
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
}
