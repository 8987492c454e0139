/*
 * Builds a tree of groups and font declarations from XML. LoadFile fetches the text; Parse picks
 * the target group and hands three callbacks and a shared ParseState to XmlParse. OnElementStart
 * records for each depth what the open element stands for, OnAttribute fills that group or font,
 * and OnAttributesEnd drops a font whose id was already seen. Results are appended, so parsing
 * again into the same group adds to it.
 */
#include "core/Declarations.h"

#include <algorithm>
#include <set>
#include <strings.h>

#include "core/FixedString.h"
#include "core/Log.h"
#include "core/DataNumbers.h"
#include "core/TextConversion.h"
#include "core/VirtualFileSystem.h"
#include "core/XmlParse.h"

namespace bf {

namespace {

const char kChannel[] = "resdecl";

CPooledString Intern(std::string_view text) {
    CFixedString<char, 256> name;
    name.AssignChars(text.data(), text.size());
    return CPooledString(name);
}

// An attribute name matches when it equals the keyword, without regard to
// case, over the length written in the document.
bool AttributeIs(std::string_view name, const char* keyword) {
    // Only the written length is compared, so "col" matches "color", and "i" is taken as "id"
    // rather than "image" because ReadAttribute tests id first.
    return name.size() <= std::strlen(keyword) && strncasecmp(name.data(), keyword, name.size()) == 0;
}

bool ElementIs(const XmlLevel& level, const char* name) {
    return level.m_NameLength == std::strlen(name) && strncasecmp(level.m_Name, name, level.m_NameLength) == 0;
}

// What one open element stands for.
struct Node {
    CDeclarationGroup* m_Group = nullptr;  // a group (or the target of the root)
    // The owner is kept rather than a pointer to the font, since m_Fonts is a vector and may move
    // its elements as it grows.
    CDeclarationGroup* m_FontOwner = nullptr;  // a font: the group holding it, at the back
};

// Lives for one Parse call, so an id repeated in another file is not treated as a duplicate.
struct ParseState {
    CDeclarationGroup* m_Target;
    Node m_Nodes[kXmlMaxLevels];
    std::set<std::string> m_Ids;  // declaration ids seen in this file
};

void OnElementStart(void* context, XmlLevel* levels, int depth) {
    auto* state = static_cast<ParseState*>(context);
    Node& node = state->m_Nodes[depth];
    node = Node();
    if (depth == 0) {
        // The root stands for the target whatever its element name is, so its attributes apply to
        // the target.
        node.m_Group = state->m_Target;
        return;
    }
    CDeclarationGroup* parent = state->m_Nodes[depth - 1].m_Group;
    // Below a font or an unknown element there is no group, so everything nested in it is skipped.
    if (!parent) return;
    if (ElementIs(levels[depth], "group")) {
        parent->m_Children.emplace_back();
        node.m_Group = &parent->m_Children.back();
    } else if (ElementIs(levels[depth], "font")) {
        parent->m_Fonts.emplace_back();
        parent->m_Fonts.back().m_Flags = parent->m_Flags;
        node.m_FontOwner = parent;
    }
}

void OnAttribute(void* context, XmlLevel*, int depth, const XmlText& name, const XmlText& value, bool) {
    auto* state = static_cast<ParseState*>(context);
    const Node& node = state->m_Nodes[depth];
    const std::string_view n(name.m_Begin, name.m_Length), v(value.m_Begin, value.m_Length);
    if (node.m_Group) {
        if (AttributeIs(n, "id"))
            node.m_Group->m_Name = Intern(v);
        else if (AttributeIs(n, "flags"))
            node.m_Group->m_Flags = nullptr;  // no flag text yields flags
    } else if (node.m_FontOwner) {
        node.m_FontOwner->m_Fonts.back().ReadAttribute(n, v);
    }
}

void OnAttributesEnd(void* context, XmlLevel*, int depth) {
    auto* state = static_cast<ParseState*>(context);
    Node& node = state->m_Nodes[depth];
    if (!node.m_FontOwner) return;
    core::FontDeclaration& declaration = node.m_FontOwner->m_Fonts.back();
    declaration.OnAttributesRead();
    // The first declaration of an id in a file wins.
    if (!state->m_Ids.insert(declaration.m_Id.GetText()).second) {
        CLog::GetInstance().PrintWide(kChannel, 2, u"Resource declaration \"%ls\" already loaded.",
                                      AnsiToWide(declaration.m_Id.GetText()).c_str());
        // The duplicate is still the last font, so it can be taken off the back. Clearing the
        // owner keeps this node from referring to the font before it.
        node.m_FontOwner->m_Fonts.pop_back();
        node.m_FontOwner = nullptr;
    }
}

} // namespace

namespace core {

void FontDeclaration::ReadAttribute(std::string_view name, std::string_view value) {
    if (AttributeIs(name, "id")) {
        m_Id = Intern(value);
    } else if (AttributeIs(name, "image")) {
        m_Image = Intern(value);
    } else if (AttributeIs(name, "file")) {
        m_File.assign(value);
        std::replace(m_File.begin(), m_File.end(), '\\', '/');
    } else if (AttributeIs(name, "color")) {
        // The number has to be written as signed: -16777216 becomes 0xFF000000, opaque black,
        // while 4278190080 would saturate to 0x7FFFFFFF.
        m_Color = CColor::FromArgb(uint32_t(ParseDataInt(value)));
    }
}

// m_Flags takes no part, so fonts that differ only in their flags are equal.
bool FontDeclaration::operator==(const FontDeclaration& other) const {
    return m_Id == other.m_Id && m_Image == other.m_Image && m_File == other.m_File &&
           m_Color.ToArgb() == other.m_Color.ToArgb();
}

} // namespace core

void CDeclarationGroup::LoadFile(const char* path, const char* groupName) {
    CVirtualFileSystem& files = CVirtualFileSystem::GetInstance();
    uint32_t size = 0;
    const char* data = files.ReadFile(path, &size);
    // Returning before Parse means that a missing file does not create the named group either.
    if (!data) return;
    Parse(data, size, groupName);
    files.FreeFile(data);
}

void CDeclarationGroup::Parse(const char* data, size_t size, const char* groupName) {
    const bool named = groupName && *groupName;
    CDeclarationGroup* target = this;
    if (named) {
        target = FindChild(groupName, false);
        if (!target) {
            m_Children.emplace_back();
            // List elements do not move, so this pointer stays valid while more groups are added.
            target = &m_Children.back();
        }
    }
    ParseState state;
    state.m_Target = target;
    XmlParse(data, size, &state, &OnElementStart, &OnAttribute, &OnAttributesEnd, nullptr, nullptr);
    // Set after parsing, so that an id on the root element cannot rename the group the caller
    // asked for.
    if (named) target->m_Name = Intern(groupName);
}

CDeclarationGroup* CDeclarationGroup::FindChild(const char* name, bool recursive) {
    const std::string_view wanted(name ? name : "");
    // Direct children are compared before any deeper group; after that each child's whole subtree
    // is searched in turn. The comparison is case-sensitive, unlike the one for element names.
    for (CDeclarationGroup& child : m_Children) {
        if (wanted == child.m_Name.GetText()) return &child;
    }
    if (recursive) {
        for (CDeclarationGroup& child : m_Children) {
            if (CDeclarationGroup* hit = child.FindChild(name, true)) return hit;
        }
    }
    return nullptr;
}

} // namespace bf
