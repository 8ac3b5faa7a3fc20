/*
 * Writes a JUCE XmlElement tree as one line of markup, walking it depth first with an explicit
 * stack instead of recursion. writeEscaped turns text into named entities or numeric character
 * references, and writeStartTag writes a tag name with its escaped attributes. writeSingleLineXml
 * closes each element once all its children are written. toSingleLineXml runs the same writer into
 * a memory stream and returns the text.
 */
#include "SingleLineXml.h"

#include <cstring>
#include <vector>

namespace quelmont::params
{

namespace
{
    /** JUCE's escaping: letters, digits and a set of punctuation as they are, the
        markup characters as entities, everything else as a character reference (line
        ends in attribute values only). */
    void writeEscaped (juce::OutputStream& out, const juce::String& text, bool isAttribute)
    {
        // Only characters below 128 are looked up in this list, so wide code points never reach
        // strchr.
        static constexpr const char* plain = " .,;:-()_+=?!$#@[]/|*%~{}'\\";

        for (auto t = text.getCharPointer();;)
        {
            const auto c = (juce::uint32) t.getAndAdvance();

            // Zero is the string terminator, so the loop ends there.
            if (c == 0)
                return;

            const auto isPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                               || (c < 128 && std::strchr (plain, (int) c) != nullptr);

            // The branch order only matters for characters that are not plain. The four markup
            // characters become named entities. Line ends stay raw in text but not in attribute
            // values. Anything else becomes a decimal reference: é (233) is written as "&#233;"
            // and a tab as "&#9;".
            if (isPlain)
                out.writeByte ((char) c);
            else if (c == '&')
                out << "&amp;";
            else if (c == '"')
                out << "&quot;";
            else if (c == '>')
                out << "&gt;";
            else if (c == '<')
                out << "&lt;";
            else if ((c == '\n' || c == '\r') && ! isAttribute)
                out.writeByte ((char) c);
            else
                out << "&#" << (int) c << ';';
        }
    }

    // Leaves the tag unclosed, because the caller then writes '>' or '/>' depending on whether
    // children follow; attribute names are written without escaping.
    void writeStartTag (juce::OutputStream& out, const juce::XmlElement& element)
    {
        out.writeByte ('<');
        out << element.getTagName();

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            out.writeByte (' ');
            out << element.getAttributeName (i);
            out.write ("=\"", 2);
            writeEscaped (out, element.getAttributeValue (i), true);
            out.writeByte ('"');
        }
    }
}

void writeSingleLineXml (juce::OutputStream& out, const juce::XmlElement& element, bool withHeader)
{
    if (withHeader)
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    // Each open element with the next of its children to write.
    struct Open { const juce::XmlElement* element; const juce::XmlElement* next; };
    // The stack is as deep as the nesting, with the root at the bottom.
    std::vector<Open> open;
    const auto* node = &element;

    for (;;)
    {
        if (node->isTextElement())
        {
            writeEscaped (out, node->getText(), false);
        }
        else
        {
            writeStartTag (out, *node);

            if (auto* child = node->getFirstChildElement())
            {
                out.writeByte ('>');
                open.push_back ({ node, child });
            }
            else
            {
                out.write ("/>", 2);
            }
        }

        // Finds the next node by taking the top entry's next child, or by writing the top
        // element's end tag and popping it when no child is left. A childless element was closed
        // with '/>' and never pushed, so it gets no end tag here.
        node = nullptr;

        while (node == nullptr && ! open.empty())
        {
            auto& top = open.back();

            if (top.next != nullptr)
            {
                node = top.next;
                // The entry is advanced before the child is written, so it already points at the
                // sibling when the walk comes back to it.
                top.next = node->getNextElement();
            }
            else
            {
                out.write ("</", 2);
                out << top.element->getTagName();
                out.writeByte ('>');
                open.pop_back();
            }
        }

        // The stack is empty when the root's end tag has been written, or when the root was a text
        // element or had no children.
        if (node == nullptr)
            return;
    }
}

juce::String toSingleLineXml (const juce::XmlElement& element, bool withHeader)
{
    juce::MemoryOutputStream out;
    writeSingleLineXml (out, element, withHeader);
    return out.toUTF8();
}

} // namespace quelmont::params
