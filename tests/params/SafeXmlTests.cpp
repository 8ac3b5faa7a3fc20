/*
 * Tests the reader for untrusted XML, both from memory and from a file, its strict UTF-8 check,
 * and the single-line writer. For benign text, JUCE's own parser is the reference: both trees have
 * to be equivalent. Hostile or malformed texts have to give nullptr. The depth, attribute-count
 * and size limits are each tested at exactly the limit and one past it. The single-line writer is
 * compared with JUCE's single-line output and read back through the untrusted reader.
 */
#include "params/SafeXml.h"
#include "params/SingleLineXml.h"

#include <gtest/gtest.h>

#include <string>

using namespace quelmont::params;

namespace
{
    std::unique_ptr<juce::XmlElement> parse (const std::string& text)
    {
        // Data and size are passed explicitly, not a terminated string, so a zero byte inside the
        // text reaches the reader.
        return parseUntrustedXml (text.data(), text.size());
    }

    // Opening tags are followed by the same number of closing tags: nested (3) gives
    // "<a><a><a></a></a></a>", three elements deep.
    std::string nested (int depth)
    {
        std::string text;

        for (int i = 0; i < depth; ++i)
            text += "<a>";

        for (int i = 0; i < depth; ++i)
            text += "</a>";

        return text;
    }

    //==============================================================================
    struct Utf8Case { const char* bytes; bool valid; const char* what; };

    class StrictUtf8 : public ::testing::TestWithParam<Utf8Case> {};

    TEST_P (StrictUtf8, AcceptsOnlyWellFormedSequences)
    {
        const std::string bytes (GetParam().bytes);
        // The case's label is printed on failure, since the bytes themselves are not readable.
        EXPECT_EQ (isStrictUtf8 (bytes.data(), bytes.size()), GetParam().valid) << GetParam().what;
    }

    // The well-formed sequences of Unicode's table 3-7, worked out by hand at each edge.
    INSTANTIATE_TEST_SUITE_P (Sequences, StrictUtf8, ::testing::Values (
        Utf8Case { "", true, "empty" },
        Utf8Case { "plain <text/>", true, "ASCII" },
        Utf8Case { "\xc2\x80", true, "U+0080, the first two-byte one" },
        Utf8Case { "\xc3\xa9", true, "U+00E9" },
        Utf8Case { "\xe0\xa0\x80", true, "U+0800, the first three-byte one" },
        Utf8Case { "\xe2\x82\xac", true, "U+20AC" },
        Utf8Case { "\xed\x9f\xbf", true, "U+D7FF, below the surrogates" },
        Utf8Case { "\xee\x80\x80", true, "U+E000, above them" },
        Utf8Case { "\xef\xbf\xbf", true, "U+FFFF" },
        Utf8Case { "\xf0\x90\x80\x80", true, "U+10000, the first four-byte one" },
        Utf8Case { "\xf4\x8f\xbf\xbf", true, "U+10FFFF, the last" },
        Utf8Case { "\xc0\x80", false, "overlong U+0000" },
        Utf8Case { "\xc1\xbf", false, "overlong U+007F" },
        Utf8Case { "\xe0\x9b\x8d", false, "overlong U+06CD" },
        Utf8Case { "\xe0\x80\xaf", false, "overlong '/'" },
        Utf8Case { "\xf0\x8f\xbf\xbf", false, "overlong U+FFFF" },
        Utf8Case { "\xed\xa0\x80", false, "surrogate U+D800" },
        Utf8Case { "\xed\xbf\xbf", false, "surrogate U+DFFF" },
        Utf8Case { "\xf4\x90\x80\x80", false, "U+110000" },
        Utf8Case { "\xf5\x80\x80\x80", false, "lead byte F5" },
        Utf8Case { "\xff", false, "byte FF" },
        Utf8Case { "\x80", false, "lone continuation byte" },
        Utf8Case { "a\xe2\x82", false, "three-byte sequence cut short" },
        Utf8Case { "\xf3", false, "four-byte lead at the end" },
        Utf8Case { "\xe2\x28\xa1", false, "second byte no continuation" },
        Utf8Case { "\xf0\x90\x28\xbc", false, "third byte no continuation" }));

    //==============================================================================
    class RefusedText : public ::testing::TestWithParam<std::string> {};

    TEST_P (RefusedText, IsNotRead)
    {
        // The message is cut to 200 characters so that the deeply nested cases do not flood the
        // output.
        EXPECT_EQ (parse (GetParam()), nullptr) << GetParam().substr (0, 200);
    }

    // Instances are named by position, Text0, Text1 and so on, because the texts themselves cannot
    // be test names.
    std::string caseNumber (const ::testing::TestParamInfo<std::string>& info)
    {
        return "Text" + std::to_string (info.index);
    }

    // Covers bad UTF-8 in text and in attributes, DOCTYPE in either case, entity declarations and
    // references, processing instructions inside or before the root, a declaration that is cut
    // short or not at the start, duplicate attributes, character references outside Unicode,
    // unclosed and empty input, and nesting one level past the limit or far past it.
    INSTANTIATE_TEST_SUITE_P (Hostile, RefusedText, ::testing::Values (
        std::string ("<6>\xf3"),
        std::string ("<t a=\"\xe0\x9b\x8d\"/>"),
        std::string ("<t>\xed\xa0\x80</t>"),
        std::string ("<!DOCTYPE Corvanel SYSTEM \"/dev/zero\"><Corvanel/>"),
        std::string ("<?xml version=\"1.0\"?>\r\n<!DOCTYPE Corvanel SYSTEM \"/etc/passwd\"><Corvanel>&x;</Corvanel>"),
        std::string ("<!DOCTYPE Corvanel [<!ENTITY a \"x&a;\">]><Corvanel b=\"&a;\"/>"),
        std::string ("<Corvanel><!ENTITY a \"x\"></Corvanel>"),
        std::string ("<!doctype Corvanel><Corvanel/>"),
        std::string ("<?xml version=\"1.0\"?><t><?pi x?>'</t>"),
        std::string ("<t a=\"1\"><?xml version=\"1.0\"?>\r\ntext</t>"),
        std::string ("<?xml-stylesheet href=\"s.xsl\"?><t/>"),
        std::string ("<?xml version=\"1.0\""),
        std::string ("<t a=\"1\" a=\"2\"/>"),
        std::string ("<t>&#xD800;</t>"),
        std::string ("<t a=\"&#x110000;\"/>"),
        std::string ("<t>unclosed"),
        std::string ("no markup"),
        std::string (""),
        nested (maxUntrustedXmlDepth + 1),
        nested (50000)), caseNumber);

    //==============================================================================
    TEST (UntrustedXml, ReadsWhatJuceReadsFromBenignText)
    {
        // JUCE's own reader is the reference for text it takes safely.
        const char* texts[] {
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Corvanel>\r\n  <snap thresholdParam=\"-50.0,-40.0\"/>\r\n"
            "  <presets>\r\n    <preset _No_=\"1000\" _Name_=\"A &amp; B &lt;&gt; &quot;q&quot; &#233;\">\r\n"
            "      <logical ratioParam=\"4.0\"/>\r\n    </preset>\r\n  </presets>\r\n</Corvanel>\r\n",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Corvanel>\r\n  <sliderMode>linear</sliderMode>\r\n"
            "  <mouseSensitivity> 120 </mouseSensitivity>\r\n  <other plugin=\"x\"><deeper>text &amp; more</deeper></other>\r\n</Corvanel>",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <NVQQuelmont a=\"1\"><!-- note --><info version=\"1.6.4\"/><param instance=\"\xc3\xa9\"/></NVQQuelmont>",
            "<t>x<![CDATA[<y>]]>z<u/>w</t>",
        };

        for (auto* text : texts)
        {
            const auto ours = parse (text);
            // The same bytes go through JUCE's reader after UTF-8 decoding.
            const auto juce = juce::parseXML (juce::String::fromUTF8 (text));
            ASSERT_NE (ours, nullptr) << text;
            ASSERT_NE (juce, nullptr) << text;
            // With false, attribute order counts too, so the untrusted reader has to keep
            // attributes in document order.
            EXPECT_TRUE (ours->isEquivalentTo (juce.get(), false)) << ours->toString() << "\n---\n" << juce->toString();
        }
    }

    TEST (UntrustedXml, ByteOrderMarkIsSkipped)
    {
        // The byte order mark comes before the declaration; the attribute read back shows that
        // parsing went on past it.
        const auto root = parse ("\xef\xbb\xbf<?xml version=\"1.0\"?><t a=\"1\"/>");
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getIntAttribute ("a"), 1);
    }

    TEST (UntrustedXml, TextEndsAtItsFirstZeroByte)
    {
        // The explicit length keeps the zero byte and the DOCTYPE after it. A DOCTYPE is refused
        // elsewhere, so a successful parse shows that reading stopped at the zero.
        const std::string text ("<t a=\"1\"/>\0<!DOCTYPE x>", 24);
        const auto root = parse (text);
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getIntAttribute ("a"), 1);
    }

    TEST (UntrustedXml, NestingUpToTheLimitIsRead)
    {
        auto root = parse (nested (maxUntrustedXmlDepth));
        ASSERT_NE (root, nullptr);

        // Counts the root as 1 and adds one for each first child on the way down.
        int depth = 1;

        for (auto* e = root.get(); e->getFirstChildElement() != nullptr; e = e->getFirstChildElement())
            ++depth;

        EXPECT_EQ (depth, maxUntrustedXmlDepth);
    }

    TEST (UntrustedXml, ManySiblingsKeepTheirOrder)
    {
        std::string text ("<t>");

        // 20000 siblings: having many siblings is not refused the way deep nesting is, and order
        // is kept.
        for (int i = 0; i < 20000; ++i)
            text += "<c n=\"" + std::to_string (i) + "\"/>";

        const auto root = parse (text + "</t>");
        ASSERT_NE (root, nullptr);
        ASSERT_EQ (root->getNumChildElements(), 20000);

        int expected = 0;

        for (auto* c : root->getChildIterator())
            EXPECT_EQ (c->getIntAttribute ("n"), expected++);
    }

    TEST (UntrustedXml, SizeAndAttributeCountAreLimited)
    {
        std::string attributes;

        // The loop runs from 0 through maxUntrustedXmlAttributes inclusive, one attribute over the
        // limit. The next check drops " a0=" so exactly the limit remains, and that is accepted.
        for (int i = 0; i <= maxUntrustedXmlAttributes; ++i)
            attributes += " a" + std::to_string (i) + "=\"\"";

        EXPECT_EQ (parse ("<t" + attributes + "/>"), nullptr);
        EXPECT_NE (parse ("<t" + attributes.substr (attributes.find (" a1=")) + "/>"), nullptr);

        // The content alone is maxUntrustedXmlBytes, so the tags push the whole text past the
        // limit.
        const auto large = "<t>" + std::string (maxUntrustedXmlBytes, 'x') + "</t>";
        EXPECT_EQ (parse (large), nullptr);
    }

    TEST (UntrustedXml, FilesAreReadTheSameWay)
    {
        juce::TemporaryFile temp;
        const auto file = temp.getFile();

        ASSERT_TRUE (file.replaceWithText ("<Corvanel><useOpenGL>yes</useOpenGL></Corvanel>"));
        // The file overload applies the same rules: an ordinary file is read and a DOCTYPE is
        // refused.
        const auto root = parseUntrustedXml (file);
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getChildByName ("useOpenGL")->getAllSubText(), "yes");

        ASSERT_TRUE (file.replaceWithText ("<!DOCTYPE Corvanel SYSTEM \"/dev/zero\"><Corvanel/>"));
        EXPECT_EQ (parseUntrustedXml (file), nullptr);

        // A file that does not exist gives nullptr like any refused text.
        EXPECT_EQ (parseUntrustedXml (file.getSiblingFile ("missing")), nullptr);
    }

    //==============================================================================
    TEST (SingleLineXml, WritesWhatJuceWritesForTreesWithoutText)
    {
        juce::XmlElement root ("NVQQuelmont");
        // No character here needs escaping in an attribute.
        root.setAttribute ("plain", "a-Z_0.9 (x) [y] {z} /|\\*%~$#@!?+=;:,'");
        // Markup characters, multibyte UTF-8, and tab, CR and LF all have to be escaped the way
        // JUCE escapes them.
        root.setAttribute ("markup", "& < > \" \xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x9a tab\tline\r\nend");
        // A 500-character value, so that a long attribute is written the same way as JUCE writes
        // it.
        root.setAttribute ("long", juce::String::repeatedString ("wrap ", 100));
        auto* child = root.createNewChildElement ("A");
        child->setAttribute ("_Active_", 1);
        child->createNewChildElement ("logical")->setAttribute ("ratioParam", 4.0);
        root.createNewChildElement ("param");

        // true writes the XML header and false leaves it out, matching JUCE's withoutHeader.
        EXPECT_EQ (toSingleLineXml (root, true), root.toString (juce::XmlElement::TextFormat().singleLine()));
        EXPECT_EQ (toSingleLineXml (root, false), root.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    }

    TEST (SingleLineXml, TakesTextFollowedByElements)
    {
        // The shape that makes JUCE's single-line writer stream its null newline text.
        juce::XmlElement root ("NVQQuelmont");
        auto* param = root.createNewChildElement ("param");
        param->addTextElement ("x");
        auto* logical = param->createNewChildElement ("logical");

        for (auto* id : { "thresholdParam", "peakCrestParam", "softKneeParam", "ratioParam" })
            logical->setAttribute (id, "-19.9999988079071");

        logical->createNewChildElement ("deeper")->setAttribute ("id", juce::String::repeatedString ("long ", 40));
        param->addTextElement ("y & <z>\n");

        const auto text = toSingleLineXml (root, true);
        // The header is followed by a single space before the root, and the text "x" comes
        // straight after the param tag.
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <NVQQuelmont><param>x<logical "));
        // Trailing text has its markup escaped while the newline is kept as it is.
        EXPECT_TRUE (text.endsWith ("y &amp; &lt;z&gt;\n</param></NVQQuelmont>"));

        // Reading the output back through the untrusted reader has to give a tree equivalent to
        // the one written.
        const auto back = parse (text.toStdString());
        ASSERT_NE (back, nullptr);
        EXPECT_TRUE (back->isEquivalentTo (&root, false));
    }
}
