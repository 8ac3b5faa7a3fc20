#pragma once

#include "params/StateController.h"

namespace quelmont
{

/** The element name of the plug-in's state: the product name without its spaces. */
inline const char* const stateTag = "NVQQuelmont";

/** The current values as the text a user copies or shares: the state element with
    one attribute per parameter, on one line, without XML declaration. */
juce::String makeStateText (params::StateController&);

/** The state element in text a user pasted, or nothing: the text from the first
    "<NVQQuelmont" (or "<Corvanel", taken as this product's) up to the first "/>",
    read as untrusted XML and kept only when the element is this product's or its
    paid edition's ("NVQQuelmontVE"). The bytes are checked as UTF-8 before any of
    them becomes a string. */
std::unique_ptr<juce::XmlElement> readStateText (const void* utf8, size_t numBytes);

} // namespace quelmont
