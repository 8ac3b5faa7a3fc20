/*
 * Writes the current values as one state element on one line, and reads such an element back from
 * pasted bytes. The bytes are checked for size and UTF-8 first; the text is then cut from its
 * opening tag to its first self-closing end and parsed as untrusted XML.
 */
#include "StateText.h"

#include "params/SafeXml.h"
#include "params/SingleLineXml.h"

namespace quelmont
{

juce::String makeStateText (params::StateController& controller)
{
    juce::XmlElement element (stateTag);
    controller.writeCurrentValuesToXml (element);
    return params::toSingleLineXml (element, false);
}

std::unique_ptr<juce::XmlElement> readStateText (const void* utf8, size_t numBytes)
{
    if (utf8 == nullptr || numBytes > params::maxUntrustedXmlBytes
         || ! params::isStrictUtf8 (static_cast<const char*> (utf8), numBytes))
        return {};

    const juce::String tag (stateTag);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (utf8), (int) numBytes);
    juce::String element;

    if (const auto at = text.indexOf ("<" + tag); at >= 0)
        element = text.substring (at);
    else if (const juce::String makerTag ("<Corvanel"); text.contains (makerTag))
        // Only the element's name is renamed; attribute values keep their text as written.
        element = "<" + tag + text.substring (text.indexOf (makerTag) + makerTag.length());

    // When no "/>" follows, the element text is kept uncut from its tag to the end.
    if (const auto end = element.indexOf ("/>"); end >= 0)
        element = element.substring (0, end + 2);

    auto root = params::parseUntrustedXml (element.toRawUTF8(), element.getNumBytesAsUTF8());

    // Renamed text passes only if its remainder completes one of the two accepted names: for
    // example "<CorvanelVE a=\"1\"/>" becomes "<NVQQuelmontVE a=\"1\"/>" and is kept.
    if (root == nullptr || (root->getTagName() != tag && root->getTagName() != tag + "VE"))
        return {};

    return root;
}

} // namespace quelmont
