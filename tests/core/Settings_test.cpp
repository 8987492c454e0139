/*
 * Exercises the settings tree from XML text to typed values: documents are parsed or loaded into a
 * CSettings root, whose groups are then searched, read, copied and removed. Loaded parses a string
 * behind the common declaration, and InFolder runs the file tests from a temporary folder so that
 * relative names resolve there. Find calls return null for a missing group, while Get calls return
 * one shared empty group, so they can be chained. The text handles draw on a process-wide pool, so
 * its tests measure against a baseline taken first.
 */
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "platform/CodePage.h"
#include "support/TestSupport.h"

namespace bf::core {
namespace {

// Put before the bodies below because a document without a declaration is refused. Its encoding
// also decides how bytes beyond ASCII are read by the wide-string readers.
const char* const kDecl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Gives null a printable text, so a failed search shows up as a mismatch instead of a crash.
std::string Name(const CSettingsGroup* group) { return group ? group->GetName().GetText() : "<null>"; }

// Loads a document into a fresh root.
struct Loaded {
    CSettings settings;
    // Fatal gtest assertions cannot be used in a constructor, so a refused document is reported
    // here and the test goes on with an empty root.
    explicit Loaded(const std::string& body) { EXPECT_TRUE(settings.ParseXmlString(kDecl + body)); }
};

// Runs the body with the current folder set to folder, then restores it.
template <class Body>
void InFolder(const std::string& folder, Body body) {
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    // A fatal assertion inside the body returns from the lambda only, so the old folder is still
    // restored for later tests.
    body();
    ASSERT_EQ(chdir(saved), 0);
}

TEST(Settings, ValuesSortedAndInDocumentOrder) {
    Loaded doc("<root z=\"1\" a=\"2\" m=\"3\" k=\"x\" k=\"y\"/>");
    const CSettingsGroup& root = doc.settings.GetChild("root");
    ASSERT_EQ(root.GetValueCount(), 5u);
    std::vector<std::string> sorted, ordered;
    // GetValueName indexes the values sorted by key, not in document order. Both k entries are
    // kept, since a repeated key does not replace the earlier one.
    for (std::size_t i = 0; i < root.GetValueCount(); ++i) sorted.push_back(root.GetValueName(i).GetText());
    for (const SettingsValue& v : root.GetValuesInDocumentOrder()) {
        ordered.push_back(std::string(v.m_Key.GetText()) + "=" + v.m_Value.GetString());
    }
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "k", "k", "m", "z"}));
    EXPECT_EQ(ordered, (std::vector<std::string>{"z=1", "a=2", "m=3", "k=x", "k=y"}));
    // An index one past the last value gives an empty name.
    EXPECT_EQ(root.GetValueName(5).GetText(), std::string());
    const std::string k = root.GetValue("k");
    // Which of two equal keys is found is left open, so callers must not rely on the first or the
    // last.
    EXPECT_TRUE(k == "x" || k == "y");
    for (const char* key : {"a", "m", "z"}) EXPECT_TRUE(root.HasValue(key)) << key;
    // The misses cover the places where a binary search can end: before the first key, between two
    // keys and after the last. "A" shows that keys are case-sensitive.
    for (const char* key : {"", "b", "zz", "A"}) EXPECT_FALSE(root.HasValue(key)) << key;

    // Names of one length with the same first and last letters, alternating
    // (the loader remembers names it met by those): each keeps its own.
    Loaded similar("<a1b a1b=\"1\" a5b=\"2\" a1b=\"3\"><a5b a5b=\"4\"/><a1b/></a1b>");
    const CSettingsGroup& outer = similar.settings.GetChild("a1b");
    ordered.clear();
    for (const SettingsValue& v : outer.GetValuesInDocumentOrder())
        ordered.push_back(std::string(v.m_Key.GetText()) + "=" + v.m_Value.GetString());
    EXPECT_EQ(ordered, (std::vector<std::string>{"a1b=1", "a5b=2", "a1b=3"}));
    EXPECT_EQ(outer.GetValue("a5b"), "2");
    EXPECT_EQ(Name(outer.FindFirstChild()), "a5b");
    EXPECT_EQ(outer.GetChild("a5b").GetValue("a5b"), "4");
    EXPECT_EQ(Name(outer.FindFirstChild()->FindNextSibling()), "a1b");

    // Many keys added in reverse order are all found by the binary search.
    CSettingsGroup group("g");
    // Keys sort as text, so "key10" comes before "key2" and the sorted order is neither the order
    // of adding nor its reverse.
    for (int i = 99; i >= 0; --i) group.AddValueText(("key" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(group.GetInt("key" + std::to_string(i)), i);
    EXPECT_EQ(group.GetValuesInDocumentOrder().front().m_Value.GetString(), "99");
}

TEST(Settings, TreeAndNavigation) {
    Loaded doc(
        "<root><a id=\"1\"><deep id=\"d\"/></a><b id=\"2\"/><a id=\"3\"/>"
        "<!-- text and comments are ignored -->text</root><second/>");
    CSettings& s = doc.settings;
    // An empty name matches every direct child, here root and second.
    EXPECT_EQ(s.CountChildren(""), 2);
    CSettingsGroup* root = s.FindChild("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetParent(), &s);
    EXPECT_EQ(root->CountChildren("a"), 2);
    EXPECT_EQ(root->CountChildren(""), 3);
    EXPECT_EQ(root->GetChild("a").GetValue("id"), "1");
    // The search covers direct children unless the last argument is true, and deep lies two levels
    // further down.
    EXPECT_EQ(s.FindChild("deep"), nullptr);
    EXPECT_EQ(s.GetChild("deep", true).GetValue("id"), "d");
    EXPECT_EQ(root->GetChildByValue("a", "id", "3").GetValue("id"), "3");
    EXPECT_EQ(s.FindChildByValue("a", "id", "3"), nullptr);
    EXPECT_NE(s.FindChildByValue("a", "id", "3", true), nullptr);
    // Name and value must match in the same child: the group with id 2 is a b, not an a.
    EXPECT_EQ(root->FindChildByValue("a", "id", "2"), nullptr);

    // Siblings in document order.
    std::vector<std::string> names;
    for (CSettingsGroup* g = root->FindFirstChild(); g; g = g->FindNextSibling()) names.push_back(Name(g));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(s.FindNextSibling(), nullptr);  // no parent
    EXPECT_EQ(Name(root->FindNextSibling()), "second");

    // The shared empty group stands in for every missing group.
    const CSettingsGroup& missing = s.GetChild("nothing");
    EXPECT_EQ(&missing, &CSettingsGroup::GetEmptyGroup());
    EXPECT_EQ(missing.GetValue("any"), "");
    EXPECT_EQ(missing.FindNextSibling(), nullptr);
    // The empty group is its own first child, so a chain of Get calls through missing groups keeps
    // returning a valid reference.
    EXPECT_EQ(&missing.GetFirstChild(), &missing);
    EXPECT_EQ(missing.GetValueCount(), 0u);

    // Removing and clearing.
    CSettingsGroup* b = root->FindChild("b");
    // b is a raw pointer and holds no reference, so it must not be used once the parent has let
    // the group go.
    root->RemoveChild(b);
    EXPECT_EQ(root->CountChildren(""), 2);
    EXPECT_EQ(root->FindChild("b"), nullptr);
    root->RemoveChild(&missing);  // not a child: nothing happens
    EXPECT_EQ(root->CountChildren(""), 2);
    root->Clear();
    EXPECT_EQ(root->CountChildren(""), 0);
    EXPECT_EQ(root->GetValueCount(), 0u);
}

TEST(Settings, NamedObjectAliases) {
    Loaded doc(
        "<root>"
        "<named_object name=\"big_button\"><button w=\"1\"/></named_object>"
        "<Named_Object NAME=\"a&amp;b\" other=\"ignored\"><label/></Named_Object>"
        "<named_object><plain/></named_object>"
        "<panel><named_object name=\"inner\"><item/></named_object></panel>"
        "<named_object name=\"outer\"><named_object name=\"twice\"><leaf/></named_object></named_object>"
        "</root>");
    CSettingsGroup* root = doc.settings.FindChild("root");
    ASSERT_NE(root, nullptr);
    CSettingsGroup* button = root->FindChild("button");
    ASSERT_NE(button, nullptr);
    // The wrapper leaves no group behind. Its child hangs directly under root and is reachable
    // both by its own name and by the alias.
    EXPECT_EQ(button->GetParent(), root);
    EXPECT_EQ(button->GetValue("w"), "1");
    EXPECT_EQ(root->FindNamedChild("big_button"), button);
    EXPECT_EQ(root->FindChild("named_object", true), nullptr);
    // The wrapper's name is case-insensitive, and an alias with an entity keeps its decoded text.
    EXPECT_EQ(Name(root->FindNamedChild("a&b")), "label");
    // Attributes of the wrapper other than its name are dropped and not passed on to the child.
    EXPECT_FALSE(root->FindChild("label")->HasValue("other"));
    // Without a name the child is added plainly.
    EXPECT_NE(root->FindChild("plain"), nullptr);
    // Recursion goes only through groups reached by alias.
    EXPECT_EQ(root->FindNamedChild("inner", true), nullptr);
    EXPECT_EQ(Name(root->GetChild("panel").FindNamedChild("inner")), "item");
    // Nested wrappers: the child joins the nearest real group under the inner name.
    EXPECT_EQ(Name(root->FindNamedChild("twice")), "leaf");
    // The outer wrapper holds just another wrapper and no real group, so its alias is never
    // registered.
    EXPECT_EQ(root->FindNamedChild("outer"), nullptr);

    // A wrapper as the root element of a file registers with the loaded-into group.
    Loaded top("<named_object name=\"alias\"><tpl x=\"1\"/></named_object>");
    EXPECT_EQ(Name(top.settings.FindNamedChild("alias")), "tpl");
}

TEST(Settings, TypedReaders) {
    // A single element holds the inputs for the readers. Beside good values it has an empty text,
    // trailing letters, a leading space and numbers just past a type's range.
    Loaded doc(
        "<v i=\"-42\" u=\"4000000000\" f=\"2.5\" empty=\"\" bad=\"12x\" space=\" 5\" big=\"99999999999\""
        " yes=\"true\" cap=\"True\" pt=\"10\" pt2=\"3 -4\" hex=\"0x10 010\" rc=\"1 2 3 4\" vec=\"1.5 -2\""
        " c1=\"#128 255 0 0\" c2=\"#128\" c3=\"4278190335\" c4=\"255\" w=\"caf\xC3\xA9\" us=\"65535\""
        " us2=\"65536\"/>");
    const CSettingsGroup& v = doc.settings.GetChild("v");

    EXPECT_EQ(v.GetInt("i"), -42);
    // 4000000000 is above the signed limit of 2147483647, so the unsigned reader cannot go through
    // the signed one.
    EXPECT_EQ(v.GetUInt("u"), 4000000000u);
    EXPECT_FLOAT_EQ(v.GetFloat("f"), 2.5f);
    // Empty, absent and not-a-number texts give 0 (the last ones are logged).
    for (const char* key : {"empty", "absent", "bad", "space", "yes"}) {
        EXPECT_EQ(v.GetInt(key), 0) << key;
        EXPECT_EQ(v.GetUInt(key), 0u) << key;
        EXPECT_EQ(v.GetFloat(key), 0.0f) << key;
    }
    EXPECT_EQ(v.GetInt("big"), 0);  // out of range
    // The checked form tells a text that is not a number from a missing one.
    for (const auto& [key, converts, value] :
         {std::tuple{"i", true, -42}, {"empty", true, 0}, {"absent", true, 0}, {"bad", false, 0}, {"big", false, 0}}) {
        // Starting at 7 shows that the output is written in each case: a text that fails to
        // convert returns false and still sets 0. An absent key counts as converted.
        int32_t out = 7;
        EXPECT_EQ(v.TryGetInt(key, out), converts) << key;
        EXPECT_EQ(out, value) << key;
    }
    EXPECT_EQ(v.GetUInt("big"), 0u);
    // Read forms change their output only for a present key that converts.
    int32_t i = 7;
    uint32_t u = 7;
    v.ReadInt("absent", i);
    v.ReadInt("bad", i);
    v.ReadUInt("bad", u);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(u, 7u);
    v.ReadInt("i", i);
    v.ReadUInt("u", u);
    v.ReadInt("empty", i);
    // The value was -42 two reads earlier, so this 0 comes from the empty text, which counts as
    // present and convertible.
    EXPECT_EQ(i, 0);  // an empty text reads as 0
    EXPECT_EQ(u, 4000000000u);
    float f = 7;
    v.ReadFloat("absent", f);
    v.ReadFloat("bad", f);
    EXPECT_EQ(f, 7.0f);
    v.ReadFloat("f", f);
    EXPECT_EQ(f, 2.5f);
    // 16-bit values: a number past 65535 is a bad number.
    EXPECT_EQ(v.GetUShort("us"), 65535);
    // 65536 cut to 16 bits would be 0 as well, so this line alone does not show a refusal.
    // ReadUShort leaving 7 in place does.
    EXPECT_EQ(v.GetUShort("us2"), 0);
    uint16_t s16 = 7;
    v.ReadUShort("us2", s16);
    v.ReadUShort("absent", s16);
    EXPECT_EQ(s16, 7);
    v.ReadUShort("us", s16);
    EXPECT_EQ(s16, 65535);

    EXPECT_TRUE(v.GetBool("yes"));
    // Only the lower-case text counts as true. ReadBool below therefore writes false for "True",
    // where the number readers would leave their output alone for a bad text.
    EXPECT_FALSE(v.GetBool("cap"));
    EXPECT_FALSE(v.GetBool("absent"));
    bool flag = true;
    v.ReadBool("absent", flag);
    EXPECT_TRUE(flag);
    v.ReadBool("cap", flag);
    EXPECT_FALSE(flag);

    auto point = [&](const char* key) { CPoint p = v.GetPoint(key); return std::make_pair(p.x, p.y); };
    // A missing second number reads as 0.
    EXPECT_EQ(point("pt"), std::make_pair(10, 0));
    EXPECT_EQ(point("pt2"), std::make_pair(3, -4));
    EXPECT_EQ(point("hex"), std::make_pair(16, 8));  // %i reads hexadecimal and octal
    EXPECT_EQ(point("absent"), std::make_pair(0, 0));
    const CRect r = v.GetRect("rc");
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{1, 2, 3, 4}));
    const CRect none = v.GetRect("absent");
    EXPECT_EQ((std::vector<int>{none.x, none.y, none.width, none.height}), (std::vector<int>{0, 0, 0, 0}));
    const CVector2 vec = v.GetVector2("vec");
    EXPECT_FLOAT_EQ(vec.x, 1.5f);
    EXPECT_FLOAT_EQ(vec.y, -2.0f);

    auto argb = [&](const char* key) {
        const CColor c = v.GetColor(key);
        return std::vector<int>{c.alpha, c.red, c.green, c.blue};
    };
    EXPECT_EQ(argb("c1"), (std::vector<int>{128, 255, 0, 0}));
    // Texts with # list alpha, red, green and blue in decimal, and channels left out become 255.
    EXPECT_EQ(argb("c2"), (std::vector<int>{128, 255, 255, 255}));
    // A plain number is read as packed ARGB: 4278190335 is 0xFF0000FF, opaque blue. The next
    // value, 255, is 0x000000FF, the same blue with alpha 0.
    EXPECT_EQ(argb("c3"), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(argb("c4"), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(argb("absent"), (std::vector<int>{0, 0, 0, 0}));
    CColor kept;
    kept.red = 1;
    v.ReadColor("absent", kept);
    EXPECT_EQ(kept.red, 1);
    v.ReadColor("c1", kept);
    EXPECT_EQ(kept.alpha, 128);

    EXPECT_EQ(v.GetStringCopy("f"), "2.5");
    CFixedString<char, 4> small;
    v.GetFixedString("w", small);  // cut to the capacity
    // Three characters and the terminator fill the capacity of 4, so both UTF-8 bytes of the last
    // letter are cut off.
    EXPECT_STREQ(small.Chars(), "caf");
    EXPECT_EQ(v.GetWString("w"), u"caf\u00E9");
    // A document without the UTF-8 declaration, in Windows-1252.
    CSettings legacy;
    ASSERT_TRUE(legacy.ParseXmlString("<?xml version=\"1.0\"?><v w=\"caf\xE9\"/>"));
    // The single byte E9 here and the pair C3 A9 above give the same UTF-16 character, so the
    // conversion follows the encoding of the document the value came from.
    EXPECT_EQ(legacy.GetChild("v").GetWString("w"), u"caf\u00E9");
    std::u16string wide = u"keep";
    v.ReadWString("absent", wide);
    EXPECT_EQ(wide, u"keep");
    v.ReadWString("w", wide);
    EXPECT_EQ(wide, u"caf\u00E9");
}

TEST(Settings, CopyToIsDeep) {
    Loaded doc("<root k=\"v\"><named_object name=\"n\"><child a=\"1\"><g/></child></named_object><other/></root>");
    const CSettingsGroup& source = doc.settings.GetChild("root");
    CSettingsGroup target("old");
    // Gives the target something of its own, to show that CopyTo replaces its name and values and
    // does not merge into them.
    target.AddValueText("gone", "x");
    source.CopyTo(target);
    EXPECT_EQ(Name(&target), "root");
    EXPECT_FALSE(target.HasValue("gone"));
    EXPECT_EQ(target.GetValue("k"), "v");
    CSettingsGroup* child = target.FindNamedChild("n");
    ASSERT_NE(child, nullptr);
    // The copy registers the alias for its own child; were it to point at the source's group, the
    // two trees would share state.
    EXPECT_NE(child, source.FindChild("child"));
    EXPECT_EQ(child->GetValue("a"), "1");
    EXPECT_NE(child->FindChild("g"), nullptr);
    EXPECT_EQ(Name(child->FindNextSibling()), "other");
    // Changing the copy leaves the source alone.
    child->AddValueText("new", "1");
    EXPECT_FALSE(source.GetChild("child").HasValue("new"));
}

TEST(Settings, RefusedDocumentAddsNothing) {
    CSettings s;
    ASSERT_TRUE(s.ParseXmlString(std::string(kDecl) + "<kept/>"));
    std::string deep = kDecl;
    // A hundred elements are opened and none is closed. Groups met before the failure must not
    // stay in the tree, so the count at the end is still 1.
    for (int i = 0; i < 100; ++i) deep += "<e>";
    EXPECT_FALSE(s.ParseXmlString(deep));
    EXPECT_FALSE(s.ParseXmlString("<kept/>"));  // no declaration
    EXPECT_EQ(s.CountChildren(""), 1);
}

TEST(Settings, ChildOutlivingItsParent) {
    // This handle keeps the child alive after its parent is destroyed. The parent has to clear the
    // child's back pointer on the way out, or GetParent and FindNextSibling would follow a
    // dangling pointer.
    CSettingsGroup::Ptr child(new CSettingsGroup("c"));
    {
        CSettingsGroup parent("p");
        parent.AddChild(child);
        EXPECT_EQ(child->GetParent(), &parent);
    }
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->FindNextSibling(), nullptr);
}

TEST(SettingsText, HandlesShareOnePooledText) {
    using Text = CSettingsRefCountedConstString;
    // The pool serves the whole process and may already hold texts, so sizes are compared with
    // this starting value.
    const uint32_t live = Text::GetPoolLiveBytes();
    {
        Text a(std::string("shared value"));
        Text b("shared value");
        EXPECT_EQ(&a.GetString(), &b.GetString());
        EXPECT_TRUE(a == b);
        // Twelve characters and a terminator, counted once although two handles hold the text.
        EXPECT_EQ(Text::GetPoolLiveBytes(), live + 13);
        Text c = a;
        Text d(std::move(c));
        // A moved-from handle reads as the empty text and stays usable.
        EXPECT_EQ(c.GetString(), "");
        EXPECT_TRUE(d == std::string("shared value"));
        EXPECT_TRUE(Text("abc") < Text("abd"));
        EXPECT_TRUE(Text("abc") < std::string("b"));
        // The argument refers to the text that d itself holds, so the assignment must not release
        // the old text before it has taken the new one.
        d = d.GetString();  // the same text assigned from itself
        EXPECT_EQ(d.GetString(), "shared value");
        b = "other";
        EXPECT_FALSE(a == b);
    }
    EXPECT_EQ(Text::GetPoolLiveBytes(), live);
}

TEST(SettingsText, CollectionThreshold) {
    using Text = CSettingsRefCountedConstString;
    // Start from a collected pool: one large released text is nearly all unused.
    { Text big(std::string(100000, 'q')); }
    ASSERT_EQ(Text::GetPoolBytes(), Text::GetPoolLiveBytes());
    // Bytes that stay in use after a collection. The cases subtract them, so the check below keeps
    // that unsigned arithmetic from running under zero.
    const uint32_t base = Text::GetPoolBytes();
    ASSERT_LT(base, 500u);

    // Pools of total bytes with garbage bytes released: collected or not.
    struct Case { uint32_t total; uint32_t garbage; bool collected; } cases[] = {
        {5000, 550, true},   // 11 % unused
        {5000, 500, false},  // 10 %
        {4096, 3000, false}, // small pools are never collected
        {4097, 3000, true},
    };
    for (const Case& c : cases) {
        std::vector<Text> kept;
        // Sized so that base, this text and the garbage add up to total, each text with its
        // terminator. For the first row that is 5000 - 550 = 4450 bytes including base, plus 549
        // characters and a terminator.
        kept.emplace_back(std::string(c.total - c.garbage - base - 1, 'k'));
        {
            Text garbage(std::string(c.garbage - 1, 'g'));
            ASSERT_EQ(Text::GetPoolBytes(), c.total);
        }
        // Releasing the garbage text is what may start a collection. It takes a pool above 4096
        // bytes with more than 10 % unused: 550 of 5000 is enough, exactly 500 is not.
        EXPECT_EQ(Text::GetPoolBytes() < c.total, c.collected) << c.total << " " << c.garbage;
        // Released first, so that the collection set off by the large text below can bring the
        // pool back to base.
        kept.clear();
        // Clean up for the next case.
        { Text big(std::string(100000, 'q')); }
        ASSERT_EQ(Text::GetPoolBytes(), base);
    }
}

TEST(Settings, LoadingFiles) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFileBytes(dir / "game.xml", std::string(kDecl) + "<game title=\"t\"/>"));
    // Well-formed but without a declaration, so loading it fails just as it does for a string.
    ASSERT_TRUE(test::WriteFileBytes(dir / "broken.xml", "<game/>"));
    ASSERT_TRUE(test::WriteFileBytes(dir / "tpl_a.xml", std::string(kDecl) +
                                                            "<templates><named_object name=\"x\"><btn id=\"1\"/>"
                                                            "</named_object><btn id=\"2\"/></templates>"));
    ASSERT_TRUE(test::WriteFileBytes(dir / "tpl_b.xml", std::string(kDecl) + "<templates><lbl/></templates><misc/>"));
    ASSERT_TRUE(test::WriteFileBytes(dir / "alt_c.xml", std::string(kDecl) + "<templates><alt/></templates>"));

    InFolder(dir.Path(), [&] {
        CSettings s;
        EXPECT_TRUE(s.LoadXml("game.xml"));
        EXPECT_EQ(s.GetChild("game").GetValue("title"), "t");
        EXPECT_FALSE(s.LoadXml("missing.xml"));
        EXPECT_FALSE(s.LoadXml("broken.xml"));
        EXPECT_EQ(s.CountChildren(""), 1);

        // Straight from disk, relative and absolute.
        EXPECT_TRUE(s.LoadXmlW(u"game.xml"));
        const std::u16string absolute = platform::Utf8ToUtf16(dir / "game.xml");
        EXPECT_TRUE(s.LoadXmlW(absolute.c_str()));
        EXPECT_FALSE(s.LoadXmlW(u"missing.xml"));
        // Loading the same file again adds another group beside the earlier ones; nothing is
        // merged or replaced.
        EXPECT_EQ(s.CountChildren("game"), 3);

        CSettings files;
        // The second pattern is a fallback: tpl_*.xml matches two files, so alt_c.xml is not read.
        // In the next load the first pattern matches nothing and the second is used.
        EXPECT_EQ(files.LoadFiles(u"tpl_*.xml", u"alt_*.xml"), 2);
        EXPECT_EQ(files.CountChildren("templates"), 2);
        CSettings fallback;
        EXPECT_EQ(fallback.LoadFiles(u"none_*.xml", u"alt_*.xml"), 1);
        EXPECT_NE(fallback.FindChild("alt", true), nullptr);

        CSettingsGroup target("target");
        // Moves the contents of both templates elements under a single gui group: two btn and one
        // lbl. misc stands outside templates and is left out.
        EXPECT_TRUE(CSettings::LoadMerged(target, u"tpl_*.xml", u"alt_*.xml", "gui", "templates", true));
        const CSettingsGroup& gui = target.GetChild("gui");
        EXPECT_EQ(gui.CountChildren(""), 3);
        EXPECT_EQ(gui.CountChildren("btn"), 2);
        EXPECT_EQ(gui.CountChildren("lbl"), 1);
        EXPECT_EQ(gui.FindChild("misc"), nullptr);
        // With the last argument false, the alt_* file is read even though tpl_* has matches.
        EXPECT_TRUE(CSettings::LoadMerged(target, u"tpl_*.xml", u"alt_*.xml", "alt", "templates", false));
        EXPECT_NE(target.GetChild("alt").FindChild("alt"), nullptr);
    });
}

} // namespace
TEST(Settings, FilesAboveTheirLimitAreRefusedUnread) {
    test::TempDir dir;
    // A small document padded to 33 MiB with zero bytes (sparse, so nothing is
    // written): above the 32 MiB a property file may be.
    const std::string small = std::string(kDecl) + "<game title=\"t\"/>";
    ASSERT_TRUE(test::WriteFileBytes(dir / "big.xml", small));
    ASSERT_EQ(truncate((dir / "big.xml").c_str(), 33 << 20), 0);
    ASSERT_TRUE(test::WriteFileBytes(dir / "game.xml", small));
    InFolder(dir.Path(), [&] {
        CSettings s;
        EXPECT_FALSE(s.LoadXml("big.xml"));
        EXPECT_FALSE(s.LoadXmlW(u"big.xml"));
        EXPECT_EQ(s.CountChildren(""), 0);
        // A caller's own, smaller limit.
        EXPECT_FALSE(s.LoadXmlW(u"game.xml", 10));
        // The limit is inclusive: a file of exactly that many bytes is accepted.
        EXPECT_TRUE(s.LoadXmlW(u"game.xml", uint32_t(small.size())));
    });
}

} // namespace bf::core
