#pragma once

#include <juce_core/juce_core.h>

namespace quelmont::params
{

/** Writes the element as one line: JUCE's single-line form, byte for byte, for any
    tree, without recursion. JUCE's own writer streams its null newline text once a
    text node is followed by an element with many attributes; this one has no
    newline text at all. With the header, the XML declaration and one space come
    first. */
void writeSingleLineXml (juce::OutputStream& out, const juce::XmlElement& element, bool withHeader);

/** The element written as above, as text. */
juce::String toSingleLineXml (const juce::XmlElement& element, bool withHeader);

} // namespace quelmont::params
