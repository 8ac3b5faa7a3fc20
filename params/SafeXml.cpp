#include "SafeXml.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

namespace quelmont::params
{

namespace
{
    /** The text as a JUCE string, or nothing when it is not strict UTF-8: pugixml
        writes character references as UTF-8 whatever they name. */
    std::optional<juce::String> toString (const char* text)
    {
        const auto length = std::strlen (text);

        if (! isStrictUtf8 (text, length))
            return {};

        return juce::String::fromUTF8 (text, (int) length);
    }

    /** Only comments and character data may start with "<!", and nothing but the
        XML declaration with "<?": document types and entity declarations make
        readers open files or expand without end, processing instructions have sent
        JUCE's reader round in circles. None of this system's texts holds any. */
    bool hasNoDeclarations (std::string_view text)
    {
        if (text.substr (0, 3) == "\xef\xbb\xbf")
            text.remove_prefix (3);

        text.remove_prefix (std::min (text.find_first_not_of (" \t\r\n"), text.size()));

        if (text.substr (0, 5) == "<?xml" && text.size() > 5 && std::strchr (" \t\r\n", text[5]) != nullptr)
        {
            const auto end = text.find ("?>");

            if (end == std::string_view::npos)
                return false;

            text.remove_prefix (end + 2);
        }

        if (text.find ("<?") != std::string_view::npos)
            return false;

        for (auto at = text.find ("<!"); at != std::string_view::npos; at = text.find ("<!", at + 2))
        {
            const auto rest = text.substr (at + 2);

            if (rest.substr (0, 2) != "--" && rest.substr (0, 7) != "[CDATA[")
                return false;
        }

        return true;
    }

    /** An element with the node's name and attributes, or nothing when a name or
        value is not one JUCE can take, a name repeats or there are too many. */
    std::unique_ptr<juce::XmlElement> makeElement (const pugi::xml_node& node)
    {
        const auto tag = toString (node.name());

        if (! tag || ! juce::XmlElement::isValidXmlName (*tag))
            return {};

        auto element = std::make_unique<juce::XmlElement> (*tag);
        int count = 0;

        for (const auto& attribute : node.attributes())
        {
            const auto name = toString (attribute.name());
            const auto value = toString (attribute.value());

            if (++count > maxUntrustedXmlAttributes || ! name || ! value
                 || ! juce::XmlElement::isValidXmlName (*name) || element->hasAttribute (*name))
                return {};

            element->setAttribute (*name, *value);
        }

        return element;
    }

    /** The tree below root as JUCE elements, walked without recursion. Children are
        visited last to first and put in front of their parent's list, since JUCE
        walks the whole list to append. */
    std::unique_ptr<juce::XmlElement> convert (const pugi::xml_node& root)
    {
        auto result = makeElement (root);

        if (result == nullptr)
            return {};

        std::vector<juce::XmlElement*> parents { result.get() };
        auto node = root.last_child();

        while (node)
        {
            std::unique_ptr<juce::XmlElement> item;

            if (node.type() == pugi::node_element)
            {
                if ((int) parents.size() >= maxUntrustedXmlDepth)
                    return {};

                item = makeElement (node);
            }
            else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            {
                if (const auto text = toString (node.value()))
                    item.reset (juce::XmlElement::createTextElement (*text));
            }

            if (item == nullptr)
                return {};

            auto* made = item.get();
            parents.back()->prependChildElement (item.release());

            if (node.type() == pugi::node_element && node.last_child())
            {
                parents.push_back (made);
                node = node.last_child();
                continue;
            }

            while (! node.previous_sibling())
            {
                node = node.parent();

                if (node == root)
                    return result;

                parents.pop_back();
            }

            node = node.previous_sibling();
        }

        return result;
    }
}

//==============================================================================
bool isStrictUtf8 (const char* text, size_t numBytes) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (size_t i = 0; i < numBytes;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The well-formed sequences: the second byte's range shuts out overlong
        // forms (after E0, F0), surrogates (after ED) and code points above
        // U+10FFFF (after F4); C0, C1 and F5 and up never lead.
        size_t trailing = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)       trailing = 1;
        else if (lead == 0xe0)                  { trailing = 2; low = 0xa0; }
        else if (lead == 0xed)                  { trailing = 2; high = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef)  trailing = 2;
        else if (lead == 0xf0)                  { trailing = 3; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  trailing = 3;
        else if (lead == 0xf4)                  { trailing = 3; high = 0x8f; }
        else                                    return false;

        if (numBytes - i <= trailing || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        for (size_t k = 2; k <= trailing; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;

        i += trailing + 1;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes > maxUntrustedXmlBytes)
        return {};

    const auto* text = static_cast<const char*> (data);

    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes)))
        numBytes = (size_t) (zero - text);

    if (numBytes == 0 || ! isStrictUtf8 (text, numBytes) || ! hasNoDeclarations ({ text, numBytes }))
        return {};

    // pugixml reads without recursion and never resolves anything outside the text;
    // only the five predefined entities and character references are expanded.
    pugi::xml_document document;

    if (! document.load_buffer (text, numBytes, pugi::parse_cdata | pugi::parse_escapes, pugi::encoding_utf8))
        return {};

    const auto root = document.document_element();
    return root ? convert (root) : nullptr;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return {};

    // One byte more than the limit is enough to tell a file that is too large.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) maxUntrustedXmlBytes + 1);
    return parseUntrustedXml (bytes.getData(), bytes.getSize());
}

} // namespace quelmont::params
