#include "core/XmlParse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bf {
namespace {

// Records every callback as one line of text.
struct Recorder {
    std::vector<std::string> events;
    bool utf8 = false;

    static std::string Name(XmlLevel* levels, int depth) {
        return std::string(levels[depth].m_Name, levels[depth].m_NameLength);
    }
    static void Start(void* c, XmlLevel* l, int d) {
        static_cast<Recorder*>(c)->events.push_back("start " + Name(l, d) + " " + std::to_string(d));
    }
    static void Attr(void* c, XmlLevel* l, int d, const XmlText& n, const XmlText& v, bool utf8) {
        auto* r = static_cast<Recorder*>(c);
        r->utf8 = utf8;
        r->events.push_back("attr " + Name(l, d) + " " + std::string(n.m_Begin, n.m_Length) + "=[" +
                            std::string(v.m_Begin, v.m_Length) + "]");
    }
    static void AttrEnd(void* c, XmlLevel* l, int d) {
        static_cast<Recorder*>(c)->events.push_back("attrend " + Name(l, d));
    }
    static void End(void* c, XmlLevel* l, int d) {
        static_cast<Recorder*>(c)->events.push_back("end " + Name(l, d) + " " + std::to_string(d));
    }
    static void Text(void* c, XmlLevel* l, int d, bool utf8) {
        auto* r = static_cast<Recorder*>(c);
        r->utf8 = utf8;
        r->events.push_back("text " + Name(l, d) + " [" + std::string(l[d].m_Text, l[d].m_TextLength) + "]");
    }

    bool Parse(const std::string& doc) {
        events.clear();
        return XmlParse(doc.data(), doc.size(), this, Start, Attr, AttrEnd, End, Text);
    }
};

const char* const kDecl = "<?xml version=\"1.0\"?>";

TEST(XmlParse, FirstTagChecks) {
    Recorder r;
    EXPECT_FALSE(r.Parse(""));
    EXPECT_FALSE(r.Parse("no tag at all <a"));
    EXPECT_FALSE(r.Parse("<root><a/></root>"));  // first tag lacks "xml"
    EXPECT_TRUE(r.events.empty());
    EXPECT_TRUE(r.Parse(kDecl));
    EXPECT_TRUE(r.events.empty());

    struct Case { const char* decl; bool utf8; } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", true},
        {"<?xml version=\"1.0\" encoding=\"Utf-8\"?>", false},
        {"<?xml version=\"1.0\"?>", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(r.Parse(std::string(c.decl) + "<a x='1'/>"));
        EXPECT_EQ(r.utf8, c.utf8) << c.decl;
    }
}

TEST(XmlParse, CallbackOrderAndQuotes) {
    Recorder r;
    ASSERT_TRUE(r.Parse(std::string(kDecl) + "\n<a x='1' y=\"2\"/>"));
    EXPECT_EQ(r.events, (std::vector<std::string>{"start a 0", "attr a x=[1]", "attr a y=[2]", "attrend a", "end a 0"}));

    ASSERT_TRUE(r.Parse(std::string(kDecl) + "<root k = \"v v\"><b/><c>t</c></root>"));
    EXPECT_EQ(r.events, (std::vector<std::string>{"start root 0", "attr root k=[v v]", "attrend root", "start b 1",
                                                  "attrend b", "end b 1", "start c 1", "attrend c", "text c [t]",
                                                  "end c 1", "end root 0"}));
}

TEST(XmlParse, TextRules) {
    Recorder r;
    ASSERT_TRUE(r.Parse(std::string(kDecl) + "<a>hi</a>"));
    EXPECT_EQ(r.events.at(2), "text a [hi]");
    ASSERT_TRUE(r.Parse(std::string(kDecl) + "<a></a>"));
    EXPECT_EQ(r.events.at(2), "text a []");
    // Text around a child element, or a comment, suppresses the text callback.
    for (const char* body : {"<a>x<b/>y</a>", "<a>x<!-- note -->y</a>"}) {
        ASSERT_TRUE(r.Parse(std::string(kDecl) + body));
        for (const std::string& e : r.events) EXPECT_NE(e.rfind("text", 0), 0u) << body << ": " << e;
    }
    // Whitespace and line breaks arrive as written.
    ASSERT_TRUE(r.Parse(std::string(kDecl) + "<a v=\" x\n\">\n y \n</a>"));
    EXPECT_EQ(r.events.at(1), "attr a v=[ x\n]");
    EXPECT_EQ(r.events.at(3), "text a [\n y \n]");
    // An end tag without a name still ends the element, with no text.
    ASSERT_TRUE(r.Parse(std::string(kDecl) + "<a>t</>"));
    EXPECT_EQ(r.events, (std::vector<std::string>{"start a 0", "attrend a", "end a 0"}));
}

TEST(XmlParse, Entities) {
    Recorder r;
    struct Case { const char* raw; std::string decoded; } cases[] = {
        {"1 &lt; 2", "1 < 2"},
        {"&gt;&amp;&quot;&apos;", ">&\"'"},
        {"&#x1F;", std::string(1, '\x1F')},
        {"&#65;", "A"},
        {"&#x4;x", "\x04x"},
        {"&#x41", "A"},         // reference ending at the value's end
        {"a&amp;lt;b", "a&lt;b"},  // decoded once only
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(r.Parse(std::string(kDecl) + "<a>" + c.raw + "</a>"));
        EXPECT_EQ(r.events.at(2), "text a [" + c.decoded + "]") << c.raw;
        ASSERT_TRUE(r.Parse(std::string(kDecl) + "<a v=\"" + c.raw + "\"/>"));
        EXPECT_EQ(r.events.at(1), "attr a v=[" + c.decoded + "]") << c.raw;
    }
    // The raw text is restored after the callback: a later reader sees the document.
    struct Restore {
        std::string raw;
        static void Text(void*, XmlLevel* l, int d, bool) { (void)l; (void)d; }
        static void End(void* c, XmlLevel* l, int d) {
            static_cast<Restore*>(c)->raw.assign(l[d].m_Text, l[d].m_TextLength);
        }
    } restore;
    const std::string doc = std::string(kDecl) + "<a>1 &lt; 2</a>";
    ASSERT_TRUE(XmlParse(doc.data(), doc.size(), &restore, nullptr, nullptr, nullptr, Restore::End, Restore::Text));
    EXPECT_EQ(restore.raw, "1 &lt; 2");
}

TEST(XmlParse, NamesAndUtf8) {
    Recorder r;
    // A byte of 128 or above ends a name.
    ASSERT_TRUE(r.Parse(std::string(kDecl) + "<ab\xC3\xA9 x=\"1\"/>"));
    EXPECT_EQ(r.events.at(0), "start ab 0");
    // '?' and '!' before a name are skipped: later processing instructions and
    // document type declarations open elements.
    ASSERT_TRUE(r.Parse(std::string(kDecl) + "<!DOCTYPE x><?pi a='1'?>"));
    EXPECT_EQ(r.events.at(0), "start DOCTYPE 0");
    // With UTF-8 declared, a (malformed) lead byte swallows the quote that
    // follows it, so the value runs to the next quote; without it, it does not.
    const std::string value = "<a v=\"\xC3\"\" w=\"2\"/>";
    ASSERT_TRUE(r.Parse("<?xml encoding=\"utf-8\"?>" + value));
    EXPECT_EQ(r.events.at(1), "attr a v=[\xC3\"]");
    ASSERT_TRUE(r.Parse(std::string(kDecl) + value));
    EXPECT_EQ(r.events.at(1), "attr a v=[\xC3]");
    // Proper multi-byte text passes through unchanged.
    ASSERT_TRUE(r.Parse("<?xml encoding=\"UTF-8\"?><a>\xE2\x82\xAC &amp;</a>"));
    EXPECT_EQ(r.events.at(2), "text a [\xE2\x82\xAC &]");
}

TEST(XmlParse, BrokenDocumentsStopAtTheEnd) {
    // Each is cut somewhere inside markup; the parse must end without reading
    // past the buffer (the sanitizers check), reporting only what was complete.
    const std::string full = std::string(kDecl) +
                             "<root a=\"1&amp;\"><!-- c --><b x='y'>t&#x41;</b><c/></root>";
    for (std::size_t cut = 1; cut < full.size(); ++cut) {
        // A private copy of exactly cut bytes so that overreads are caught.
        std::vector<char> doc(full.begin(), full.begin() + cut);
        Recorder r;
        XmlParse(doc.data(), doc.size(), &r, Recorder::Start, Recorder::Attr, Recorder::AttrEnd, Recorder::End,
                 Recorder::Text);
    }
    Recorder r;
    EXPECT_TRUE(r.Parse(std::string(kDecl) + "<a v=\"unterminated"));
    EXPECT_EQ(r.events, (std::vector<std::string>{"start a 0"}));
    EXPECT_TRUE(r.Parse(std::string(kDecl) + "<a><!-- open comment <b/>"));
    EXPECT_EQ(r.events, (std::vector<std::string>{"start a 0", "attrend a"}));
    // A '/' inside a tag that does not close it ends the parse.
    EXPECT_TRUE(r.Parse(std::string(kDecl) + "<a / ><b/>"));
    EXPECT_EQ(r.events, (std::vector<std::string>{"start a 0", "attrend a"}));
}

TEST(XmlParse, StrayEndTagsAreIgnored) {
    Recorder r;
    ASSERT_TRUE(r.Parse(std::string(kDecl) + "</x></y><a>t</a></a></z><b/>"));
    EXPECT_EQ(r.events, (std::vector<std::string>{"start a 0", "attrend a", "text a [t]", "end a 0", "start b 0",
                                                  "attrend b", "end b 0"}));
}

TEST(XmlParse, NestingLimit) {
    auto nested = [](int levels) {
        std::string doc = kDecl;
        for (int i = 0; i < levels; ++i) doc += "<e>";
        doc += "t";
        for (int i = 0; i < levels; ++i) doc += "</e>";
        return doc;
    };
    Recorder r;
    ASSERT_TRUE(r.Parse(nested(kXmlMaxLevels)));
    EXPECT_EQ(r.events.at(2 * kXmlMaxLevels - 2), "start e 63");
    EXPECT_EQ(r.events.at(2 * kXmlMaxLevels), "text e [t]");
    EXPECT_EQ(r.events.back(), "end e 0");
    EXPECT_FALSE(r.Parse(nested(kXmlMaxLevels + 1)));
    EXPECT_FALSE(r.Parse(nested(1000)));
    // Self-closing elements do not nest.
    std::string flat = std::string(kDecl) + "<r>";
    for (int i = 0; i < 200; ++i) flat += "<e/>";
    EXPECT_TRUE(r.Parse(flat + "</r>"));
}

TEST(XmlParse, NullCallbacksAndUserWords) {
    const std::string doc = std::string(kDecl) + "<a x='1'><b>t&lt;</b></a>";
    EXPECT_TRUE(XmlParse(doc.data(), doc.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // The user words are the callbacks' own: what one callback stores at a
    // level is there in the next.
    struct Ctx {
        int seen = 0;
        static void Start(void*, XmlLevel* l, int d) { l[d].m_User[0] = reinterpret_cast<uintptr_t>(&l[d]); }
        static void End(void* c, XmlLevel* l, int d) {
            if (l[d].m_User[0] == reinterpret_cast<uintptr_t>(&l[d])) ++static_cast<Ctx*>(c)->seen;
        }
    } ctx;
    EXPECT_TRUE(XmlParse(doc.data(), doc.size(), &ctx, Ctx::Start, nullptr, nullptr, Ctx::End, nullptr));
    EXPECT_EQ(ctx.seen, 2);
}

} // namespace
} // namespace bf
