/*
 * Builds a tree of settings groups from XML and answers lookups and typed reads on it. A loader
 * gets a file's bytes and hands them to ParseXml, whose callbacks attach a new group at an
 * element's start, gather its attributes in LoadContext and move them into the group when the
 * attribute list ends. Parents own children through shared pointers; a child points back with a
 * raw pointer that has to be cleared when the parent lets go. Values stay in document order beside
 * a list of sorted indices, so an addition must update both. Get lookups that miss return shared
 * empty objects, so calls can be chained.
 */
#include "core/Settings.h"

#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/Files.h"
#include "core/Log.h"
#include "core/VirtualFileSystem.h"
#include "core/TextConversion.h"
#include "core/XmlParse.h"

namespace bf::core {
namespace {

// Allocated once and never deleted, so the returned reference stays usable even while other static
// objects are being destroyed at exit. EmptyText and GetEmptyGroup work the same way.
const CPooledString& EmptyKey() {
    static const CPooledString* key = new CPooledString();
    return *key;
}

const std::string& EmptyText() {
    static const std::string* text = new std::string();
    return *text;
}

// --- loading -----------------------------------------------------------------

// What the loader keeps across callbacks. Each level's first user word holds
// the group made for the element, null for a "named_object" wrapper; the
// alias a wrapper captured is kept here per depth (a decoded value lives in
// the reader's scratch buffer only during its callback, so it is copied).
struct LoadContext {
    // The group ParseXml was called on, not owned. It takes the top-level elements and those with
    // nothing but wrappers around them.
    CSettingsGroup* m_Root;
    std::string m_Alias[kXmlMaxLevels];
    // The attributes of the element being read, handed to its group in one
    // piece when its attribute list ends.
    std::vector<SettingsValue> m_Values;
    // The pooled names met last, by a cheap hash of the text: a document
    // repeats a few element and attribute names many times.
    const CFixedStringBase<char>* m_Names[64] = {};

    // Returns the pooled string for a name, trying one cache slot first. For "id" the slot is (2 *
    // 7 + 105 * 3 + 100) & 63 = 429 & 63 = 45. Different names can share a slot, so length and
    // bytes are compared before it is trusted, and a miss simply overwrites it. Slots are plain
    // pointers into pooled strings, which must stay alive as long as the context does.
    CPooledString Name(const char* text, uint32_t length) {
        const unsigned char first = length ? static_cast<unsigned char>(text[0]) : 0;
        const unsigned char last = length ? static_cast<unsigned char>(text[length - 1]) : 0;
        const CFixedStringBase<char>*& slot = m_Names[(length * 7 + first * 3 + last) & 63];
        if (slot && slot->GetLength() == length && std::memcmp(slot->Chars(), text, length) == 0)
            return CPooledString::FromPooled(slot);
        CFixedString<char, 88> name;
        name.AssignRange(text, length);
        CPooledString pooled(name);
        slot = &pooled.Get();
        return pooled;
    }
};

// Null means the level is a "named_object" wrapper. The pointer owns nothing: the group lives
// because its parent's child list holds it.
CSettingsGroup* LevelGroup(const XmlLevel& level) { return reinterpret_cast<CSettingsGroup*>(level.m_User[0]); }

bool EqualsNoCase(const char* text, uint32_t length, const char* word, std::size_t wordLength) {
    return length == wordLength && strncasecmp(text, word, wordLength) == 0;
}

void OnElementStart(void* context, XmlLevel* levels, int depth) {
    auto* load = static_cast<LoadContext*>(context);
    XmlLevel& level = levels[depth];
    // A wrapper gets no group of its own. Its alias is cleared because the slot for this depth may
    // still hold the name of an earlier wrapper, which a wrapper without a "name" would otherwise
    // pass on.
    if (EqualsNoCase(level.m_Name, level.m_NameLength, "named_object", 12)) {
        level.m_User[0] = 0;
        load->m_Alias[depth].clear();
        return;
    }
    CSettingsGroup::Ptr group = boost::make_shared<CSettingsGroup>(load->Name(level.m_Name, level.m_NameLength));

    // Example: in <a><named_object name="x"><b/></named_object></a>, b is at depth 2 and level 1
    // has no group, so the alias is "x" and the search upwards finds a at level 0. Group b becomes
    // a child of a, registered as "x". Children of b see b's own group at their parent level and
    // get no alias.
    CSettingsGroup* parent = load->m_Root;
    std::string_view alias;
    if (depth > 0) {
        parent = LevelGroup(levels[depth - 1]);
        if (!parent) {
            // Inside a wrapper: the child joins the nearest enclosing group
            // (the root when wrappers enclose it all) under the wrapper's name.
            alias = load->m_Alias[depth - 1];
            for (int up = depth - 2; up >= 0 && !parent; --up) parent = LevelGroup(levels[up]);
            if (!parent) parent = load->m_Root;
        }
    }
    // Attaching comes before the raw pointer is stored: once the local shared pointer goes out of
    // scope, the parent's list is what keeps the group alive for later callbacks.
    parent->AddChild(group, alias);
    level.m_User[0] = reinterpret_cast<uintptr_t>(group.get());
}

void OnAttribute(void* context, XmlLevel* levels, int depth, const XmlText& name, const XmlText& value, bool) {
    auto* load = static_cast<LoadContext*>(context);
    // A group's attributes are collected for OnAttributesEnd. For a wrapper only "name" is kept,
    // in any letter case, and its other attributes are dropped.
    if (LevelGroup(levels[depth])) {
        load->m_Values.push_back(SettingsValue{load->Name(name.m_Begin, name.m_Length),
                                               CSettingsRefCountedConstString(std::string_view(value.m_Begin, value.m_Length))});
    } else if (EqualsNoCase(name.m_Begin, name.m_Length, "name", 4)) {
        load->m_Alias[depth].assign(value.m_Begin, value.m_Length);
    }
}

void OnAttributesEnd(void* context, XmlLevel* levels, int depth) {
    auto* load = static_cast<LoadContext*>(context);
    if (CSettingsGroup* group = LevelGroup(levels[depth])) group->AddValues(load->m_Values);
    // AddValues leaves moved-from entries behind, so the vector has to be emptied before the next
    // element's attributes arrive. Its capacity is reused.
    load->m_Values.clear();
}

void LogBadNumber(const SettingsName& key, const std::string& text) {
    // The key is a view and need not end in a zero, so it is copied before being printed with %s.
    const std::string keyText(key.Get());
    CLog::GetInstance().Print("core", 2, "CSettingsGroup: value \"%s\" of key \"%s\" is not a number", text.c_str(),
                              keyText.c_str());
}

// Converts the whole text or nothing: "12" gives 12, while "12px" is logged and returns false.
// Empty text counts as a successful 0, which is why a Get reader on a missing key yields 0 without
// a log entry. On failure out is untouched, because lexical_cast throws before the assignment.
template <class T>
bool ConvertNumber(const SettingsName& key, const std::string& text, T& out) {
    if (text.empty()) {
        out = 0;
        return true;
    }
    try {
        out = boost::lexical_cast<T>(text);
        return true;
    } catch (const boost::bad_lexical_cast&) {
        LogBadNumber(key, text);
        return false;
    }
}

} // namespace

// --- CSettingsGroup ----------------------------------------------------------

CSettingsGroup::CSettingsGroup(const CFixedStringBase<char>& name) : m_Name(name), m_Parent(nullptr) {}

CSettingsGroup::CSettingsGroup(const CPooledString& name) : m_Name(name), m_Parent(nullptr) {}

// A null name is taken as the empty name.
CSettingsGroup::CSettingsGroup(const char* name) : m_Name(CFixedString<char, 88>(name ? name : "")), m_Parent(nullptr) {}

CSettingsGroup::~CSettingsGroup() {
    // Children still held elsewhere must not point back at a freed parent.
    for (const Ptr& child : m_Children) child->m_Parent = nullptr;
}

const CSettingsGroup& CSettingsGroup::GetEmptyGroup() {
    static const CSettingsGroup* empty = new CSettingsGroup("");
    return *empty;
}

// The child must not be null. Nothing detaches it from a previous parent: m_Parent simply points
// to the group that added it last. Aliases may repeat, and FindNamedChild then returns the one
// registered first.
void CSettingsGroup::AddChild(const Ptr& child, const SettingsName& alias) {
    child->m_Parent = this;
    m_Children.push_back(child);
    if (!alias.Get().empty()) {
        CFixedString<char, 88> name;
        name.AssignRange(alias.Get().data(), alias.Get().size());
        m_NamedChildren.emplace_back(CPooledString(name), child);
    }
}

// Matches by address, not by name. If the tree was the last holder, the child is destroyed here
// and the caller's pointer is dead afterwards.
void CSettingsGroup::RemoveChild(const CSettingsGroup* child) {
    auto it = std::find_if(m_Children.begin(), m_Children.end(), [child](const Ptr& c) { return c.get() == child; });
    if (it == m_Children.end()) return;
    auto named = std::find_if(m_NamedChildren.begin(), m_NamedChildren.end(),
                              [child](const std::pair<CPooledString, Ptr>& e) { return e.second.get() == child; });
    // The alias entry goes first while m_Children still holds the child, so the object is alive
    // when its parent pointer is cleared just before the final erase.
    if (named != m_NamedChildren.end()) m_NamedChildren.erase(named);
    (*it)->m_Parent = nullptr;
    m_Children.erase(it);
}

// An existing key is not replaced: a second value with the same key is stored as another entry.
void CSettingsGroup::AddValue(const CFixedStringBase<char>& key, std::string_view value) {
    m_Values.push_back(SettingsValue{CPooledString(key), CSettingsRefCountedConstString(value)});
    InsertSorted(static_cast<uint32_t>(m_Values.size() - 1));
}

void CSettingsGroup::AddValues(std::vector<SettingsValue>& values) {
    if (values.empty()) return;
    m_Values.reserve(m_Values.size() + values.size());
    m_Sorted.reserve(m_Values.capacity());
    for (SettingsValue& value : values) {
        m_Values.push_back(std::move(value));
        InsertSorted(static_cast<uint32_t>(m_Values.size() - 1));
    }
}

// The value must already be in m_Values. Example: keys added as "b", "a", "b" give m_Sorted {0},
// then {1, 0}, then {1, 0, 2}. Find searches this list by comparing string views, so Compare has
// to order keys the same way or lookups will miss.
void CSettingsGroup::InsertSorted(uint32_t index) {
    // After equal keys; an element has few attributes, so a search and an
    // insert into the vector beat sorting it again.
    const CFixedStringBase<char>& added = m_Values[index].m_Key.Get();
    auto pos = std::upper_bound(m_Sorted.begin(), m_Sorted.end(), index, [this, &added](uint32_t, uint32_t i) {
        return added.Compare(m_Values[i].m_Key.Get()) < 0;
    });
    m_Sorted.insert(pos, index);
}

// A null key becomes the empty key and a null value the empty text.
void CSettingsGroup::AddValueText(const char* key, const char* value) {
    AddValue(CFixedString<char, 88>(key ? key : ""), value ? std::string_view(value) : std::string_view());
}

// The name and the link to this group's own parent are kept. Children are detached first, since
// someone else may still hold them.
void CSettingsGroup::Clear() {
    for (const Ptr& child : m_Children) child->m_Parent = nullptr;
    m_Children.clear();
    m_NamedChildren.clear();
    m_Values.clear();
    m_Sorted.clear();
}

// Recurses through the children, building each copy completely before attaching it. The target
// keeps its own parent and the children it already had. Copying a group onto itself does nothing;
// without that check the loop would append to the list it is walking.
void CSettingsGroup::CopyTo(CSettingsGroup& target) const {
    if (&target == this) return;
    target.m_Name = m_Name;
    for (const Ptr& child : m_Children) {
        std::string_view alias;
        // Recovers the child's alias by searching the alias list. If a child was registered under
        // several, only the first is carried over.
        for (const auto& entry : m_NamedChildren) {
            if (entry.second == child) {
                alias = std::string_view(entry.first.GetText(), entry.first.Get().GetLength());
                break;
            }
        }
        Ptr copy = boost::make_shared<CSettingsGroup>("");
        child->CopyTo(*copy);
        target.AddChild(copy, alias);
    }
    // The sorted list holds positions in m_Values, so the two are replaced together; either one
    // alone would point at the wrong entries.
    target.m_Values = m_Values;
    target.m_Sorted = m_Sorted;
}

bool CSettingsGroup::ParseXml(const char* text, std::size_t length) {
    LoadContext context;
    context.m_Root = this;
    // Marks where this document's children begin, so that a refusal removes only those. With 3
    // children before and 5 at the failure, the last 2 go, along with their subtrees and aliases,
    // and earlier documents stay.
    const std::size_t before = m_Children.size();
    if (XmlParse(text, length, &context, OnElementStart, OnAttribute, OnAttributesEnd, nullptr, nullptr)) return true;
    // A refused document (one nesting too deep) adds nothing.
    while (m_Children.size() > before) RemoveChild(m_Children.back().get());
    return false;
}

// --- navigation --------------------------------------------------------------

CSettingsGroup* CSettingsGroup::FindChild(const SettingsName& name, bool recursive) const {
    for (const Ptr& child : m_Children) {
        if (name.Equals(child->m_Name)) return child.get();
        if (recursive && !child->m_Children.empty()) {
            if (CSettingsGroup* found = child->FindChild(name, true)) return found;
        }
    }
    return nullptr;
}

// A miss gives the empty group, on which further lookups miss too. So
// GetChild("a").GetChild("b").GetInt("c") is 0 when "a" does not exist, with no null checks on the
// way.
const CSettingsGroup& CSettingsGroup::GetChild(const SettingsName& name, bool recursive) const {
    const CSettingsGroup* found = FindChild(name, recursive);
    return found ? *found : GetEmptyGroup();
}

// An alias is tested before the subtree behind it, and that subtree before the next alias. A group
// that was added without an alias is not entered, so aliases below it are not found from here.
CSettingsGroup* CSettingsGroup::FindNamedChild(const SettingsName& alias, bool recursive) const {
    for (const auto& entry : m_NamedChildren) {
        if (alias.Equals(entry.first)) return entry.second.get();
        if (recursive && !entry.second->m_Children.empty()) {
            if (CSettingsGroup* found = entry.second->FindNamedChild(alias, true)) return found;
        }
    }
    return nullptr;
}

const CSettingsGroup& CSettingsGroup::GetNamedChild(const SettingsName& alias, bool recursive) const {
    const CSettingsGroup* found = FindNamedChild(alias, recursive);
    return found ? *found : GetEmptyGroup();
}

CSettingsGroup* CSettingsGroup::FindFirstChild() const { return m_Children.empty() ? nullptr : m_Children.front().get(); }

const CSettingsGroup& CSettingsGroup::GetFirstChild() const {
    const CSettingsGroup* found = FindFirstChild();
    return found ? *found : GetEmptyGroup();
}

// Finds its own position by scanning the parent's list, so walking all siblings this way takes
// quadratic time. A loop using GetNextSibling ends on the empty group, which has no parent and
// therefore returns itself from then on.
CSettingsGroup* CSettingsGroup::FindNextSibling() const {
    if (!m_Parent || m_Name.Get().IsEmpty()) return nullptr;
    const std::vector<Ptr>& siblings = m_Parent->m_Children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i + 1 < siblings.size() ? siblings[i + 1].get() : nullptr;
    }
    return nullptr;
}

const CSettingsGroup& CSettingsGroup::GetNextSibling() const {
    const CSettingsGroup* found = FindNextSibling();
    return found ? *found : GetEmptyGroup();
}

// Counts direct children only, not deeper descendants.
int CSettingsGroup::CountChildren(const SettingsName& name) const {
    if (name.Get().empty()) return static_cast<int>(m_Children.size());
    int count = 0;
    for (const Ptr& child : m_Children) {
        if (name.Equals(child->m_Name)) ++count;
    }
    return count;
}

CSettingsGroup* CSettingsGroup::FindChildByValue(const SettingsName& childName, const SettingsName& key,
                                                 std::string_view value, bool recursive) const {
    for (const Ptr& child : m_Children) {
        // A child with the right name but the wrong value is not the end of the search: its
        // subtree is still searched when recursive. If the child has the key more than once, only
        // the entry Find lands on is compared.
        if (childName.Equals(child->m_Name)) {
            const SettingsValue* entry = child->Find(key);
            if (entry && entry->m_Value.GetString() == value) return child.get();
        }
        if (recursive && !child->m_Children.empty()) {
            if (CSettingsGroup* found = child->FindChildByValue(childName, key, value, true)) return found;
        }
    }
    return nullptr;
}

const CSettingsGroup& CSettingsGroup::GetChildByValue(const SettingsName& childName, const SettingsName& key,
                                                      std::string_view value, bool recursive) const {
    const CSettingsGroup* found = FindChildByValue(childName, key, value, recursive);
    return found ? *found : GetEmptyGroup();
}

// --- values ------------------------------------------------------------------

const SettingsValue* CSettingsGroup::Find(const SettingsName& key) const {
    // Binary search over the sorted indices; with equal keys any one is found.
    const std::string_view wanted = key.Get();
    // The candidates are the positions from lo up to but not including hi. With attributes written
    // as x, id, name, the sorted order is id, name, x. Looking for "x" tries position 1, "name",
    // which is smaller, so lo becomes 2; position 2 then matches.
    std::size_t lo = 0;
    std::size_t hi = m_Sorted.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const SettingsValue& entry = m_Values[m_Sorted[mid]];
        const std::string_view have(entry.m_Key.GetText(), entry.m_Key.Get().GetLength());
        const int order = have.compare(wanted);
        // The pointer leads into m_Values, so it must not be kept across a call that adds values
        // or clears the group.
        if (order == 0) return &entry;
        if (order > 0) hi = mid;
        else lo = mid + 1;
    }
    return nullptr;
}

// A missing key and an empty value look the same here; HasValue tells them apart.
const std::string& CSettingsGroup::GetValue(const SettingsName& key) const {
    const SettingsValue* entry = Find(key);
    return entry ? entry->m_Value.GetString() : EmptyText();
}

const CPooledString& CSettingsGroup::GetValueName(std::size_t index) const {
    return index < m_Sorted.size() ? m_Values[m_Sorted[index]].m_Key : EmptyKey();
}

std::string CSettingsGroup::GetStringCopy(const SettingsName& key) const { return GetValue(key); }

// Unlike the Read methods, this assigns out even when the key is missing, using the empty text.
void CSettingsGroup::GetFixedString(const SettingsName& key, CFixedStringBase<char>& out) const {
    const std::string& text = GetValue(key);
    out.AssignRange(text.data(), text.size());
}

std::u16string CSettingsGroup::GetWString(const SettingsName& key) const { return AnsiToWide(GetValue(key)); }

void CSettingsGroup::ReadWString(const SettingsName& key, std::u16string& out) const {
    if (const SettingsValue* entry = Find(key)) out = AnsiToWide(entry->m_Value.GetString());
}

int32_t CSettingsGroup::GetInt(const SettingsName& key) const {
    int32_t value = 0;
    return ConvertNumber(key, GetValue(key), value) ? value : 0;
}

// A missing key or an empty text counts as success with 0; only text that fails to convert returns
// false.
bool CSettingsGroup::TryGetInt(const SettingsName& key, int32_t& out) const {
    out = 0;
    if (ConvertNumber(key, GetValue(key), out)) return true;
    out = 0;
    return false;
}

uint32_t CSettingsGroup::GetUInt(const SettingsName& key) const {
    uint32_t value = 0;
    return ConvertNumber(key, GetValue(key), value) ? value : 0;
}

float CSettingsGroup::GetFloat(const SettingsName& key) const {
    float value = 0;
    return ConvertNumber(key, GetValue(key), value) ? value : 0.0f;
}

uint16_t CSettingsGroup::GetUShort(const SettingsName& key) const {
    uint16_t value = 0;
    return ConvertNumber(key, GetValue(key), value) ? value : 0;
}

void CSettingsGroup::ReadInt(const SettingsName& key, int32_t& out) const { ReadNumber(key, out); }

void CSettingsGroup::ReadUInt(const SettingsName& key, uint32_t& out) const { ReadNumber(key, out); }

void CSettingsGroup::ReadFloat(const SettingsName& key, float& out) const { ReadNumber(key, out); }

void CSettingsGroup::ReadUShort(const SettingsName& key, uint16_t& out) const { ReadNumber(key, out); }

// Example with out at 5 beforehand: a missing key leaves 5, an empty text stores 0, "7" stores 7,
// and "abc" is logged and leaves 5. Converting into a local keeps the caller's default intact on
// failure.
template <class T>
void CSettingsGroup::ReadNumber(const SettingsName& key, T& out) const {
    if (const SettingsValue* entry = Find(key)) {
        T value = 0;
        if (ConvertNumber(key, entry->m_Value.GetString(), value)) out = value;
    }
}

bool CSettingsGroup::GetBool(const SettingsName& key) const { return GetValue(key) == "true"; }

// A key that is present but holds anything other than "true", such as "True" or "1", sets out to
// false.
void CSettingsGroup::ReadBool(const SettingsName& key, bool& out) const {
    if (const SettingsValue* entry = Find(key)) out = entry->m_Value.GetString() == "true";
}

// %i picks the base from the prefix, so "0x10 010" gives (16, 8). Reading stops at the first text
// that does not fit, without a log entry: "3,4" gives (3, 0). GetRect reads its numbers the same
// way.
CPoint CSettingsGroup::GetPoint(const SettingsName& key) const {
    int x = 0, y = 0;
    std::sscanf(GetValue(key).c_str(), "%i %i", &x, &y);
    return CPoint(x, y);
}

CRect CSettingsGroup::GetRect(const SettingsName& key) const {
    int x = 0, y = 0, width = 0, height = 0;
    std::sscanf(GetValue(key).c_str(), "%i %i %i %i", &x, &y, &width, &height);
    return CRect(x, y, width, height);
}

CVector2 CSettingsGroup::GetVector2(const SettingsName& key) const {
    float x = 0, y = 0;
    std::sscanf(GetValue(key).c_str(), "%f %f", &x, &y);
    return CVector2(x, y);
}

// Examples: "#128" is white with alpha 128, and "#255 255 0" is opaque yellow because blue stays
// 255. Without the #, the number is read in base 10, so "4294901760" is 0xFFFF0000, opaque red.
// Malformed text is not logged.
CColor CSettingsGroup::GetColor(const SettingsName& key) const {
    const std::string& text = GetValue(key);
    CColor color;
    if (text.empty()) {
        color.alpha = color.red = color.green = color.blue = 0;
    } else if (text[0] == '#') {
        // From opaque white: channels not given stay 255.
        std::sscanf(text.c_str(), "#%hi %hi %hi %hi", &color.alpha, &color.red, &color.green, &color.blue);
    } else {
        // A packed 0xAARRGGBB number as atoi reads it: texts above INT_MAX
        // (opaque colours written in decimal) wrap to the same bits.
        color = CColor::FromArgb(static_cast<uint32_t>(std::strtol(text.c_str(), nullptr, 10)));
    }
    return color;
}

// Only the presence of the key is checked. GetColor cannot report a failure, so whatever it makes
// of the text replaces out.
void CSettingsGroup::ReadColor(const SettingsName& key, CColor& out) const {
    if (HasValue(key)) out = GetColor(key);
}

// --- CSettings ---------------------------------------------------------------

CSettings::CSettings() : CSettingsGroup("") {}
CSettings::~CSettings() = default;

// Adds to what is already loaded: the file's root elements are appended after existing children,
// and a failed load leaves the tree as it was.
bool CSettings::LoadXml(const char* path, uint32_t maxBytes) {
    CLog& log = CLog::GetInstance();
    log.Print("core", 0, "CSettings::LoadXml loading %s", path);
    CVirtualFileSystem& files = CVirtualFileSystem::GetInstance();
    uint32_t size = 0;
    const char* data = files.ReadFile(path, &size);
    bool ok = false;
    if (data) {
        // The file is mapped, not read: refusing it here costs nothing.
        if (size > maxBytes)
            log.Print("core", 3, "CSettings::LoadXml: %s has %u bytes, more than the %u allowed", path, size, maxBytes);
        else
            ok = ParseXml(data, size);
        // The tree keeps pooled names and texts rather than pointers into the file's bytes, so the
        // data can be released as soon as parsing returns, whether it succeeded or not.
        files.FreeFile(data);
    }
    if (!ok) log.Print("core", 3, "CSettings::LoadXml failed on file %s", path);
    return ok;
}

bool CSettings::LoadXmlW(const char16_t* path, uint32_t maxBytes) {
    CLog& log = CLog::GetInstance();
    std::u16string fullPath(path);
    // If the current folder cannot be read, the path is used as it was given.
    if (IsRelativePath(path)) {
        std::u16string current(4096, u'\0');
        if (GetCurrentDir(&current[0], current.size())) {
            // Cuts the buffer at its terminator; otherwise the file name would be joined after
            // thousands of zero characters.
            current.resize(std::char_traits<char16_t>::length(current.c_str()));
            fullPath = CombinePaths(current, fullPath);
        }
    }
    log.PrintWide("core", 0, u"CSettings::LoadXml loading %ls", fullPath.c_str());
    uint32_t size = 0;
    const void* data = MapFileReadOnly(fullPath.c_str(), &size);
    bool ok = false;
    if (data) {
        if (size > maxBytes)
            log.PrintWide("core", 3, u"CSettings::LoadXml: %ls has %u bytes, more than the %u allowed", fullPath.c_str(),
                          size, maxBytes);
        else
            ok = ParseXml(static_cast<const char*>(data), size);
        UnmapFile(data);
    }
    if (!ok) log.PrintWide("core", 3, u"CSettings::LoadXml failed on file %ls", fullPath.c_str());
    return ok;
}

// The result counts the files found, not those parsed: a file that fails to load is logged by
// LoadXml and still counted. A null fallback means there is no second search.
int CSettings::LoadFiles(const char16_t* pattern, const char16_t* fallback) {
    std::vector<std::u16string> list;
    FindFilesW(list, pattern);
    if (list.empty() && fallback) FindFilesW(list, fallback);
    for (const std::u16string& file : list) LoadXml(WideToAnsi(file).c_str());
    return static_cast<int>(list.size());
}

// The second pattern is used only when the first finds nothing, so files of the two patterns are
// not mixed. The new group is added to target even when no file matches, and then stays empty.
bool CSettings::LoadMerged(CSettingsGroup& target, const char16_t* pattern1, const char16_t* pattern2,
                           const SettingsName& groupName, const SettingsName& elementName, bool pattern1First) {
    CSettings loaded;
    if (pattern1First) loaded.LoadFiles(pattern1, pattern2);
    else loaded.LoadFiles(pattern2, pattern1);

    CFixedString<char, 88> name;
    name.AssignRange(groupName.Get().data(), groupName.Get().size());
    Ptr merged = boost::make_shared<CSettingsGroup>(name);
    target.AddChild(merged);
    // Two files whose matching root elements have 2 and 3 children give a merged group of 5, in
    // the order the files were listed. Attributes of those root elements are not carried over.
    for (const Ptr& root : loaded.m_Children) {
        if (!elementName.Equals(root->GetName())) continue;
        for (const Ptr& child : root->m_Children) {
            // Copies are needed because the loaded tree is destroyed on return and would clear its
            // children's parent pointers. Aliases deeper down survive through CopyTo, but the
            // copies themselves are added without one, so FindNamedChild on the merged group does
            // not find them by alias.
            Ptr copy = boost::make_shared<CSettingsGroup>("");
            child->CopyTo(*copy);
            merged->AddChild(copy);
        }
    }
    return true;
}

} // namespace bf::core
