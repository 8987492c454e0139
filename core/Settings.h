#pragma once
// The settings tree: each XML element becomes a group with the element's
// name, its attributes as key/value texts and its child elements as child
// groups. A wrapper element "named_object" registers its child under the
// wrapper's "name", so that templates are found by an id that differs from
// the element name. Keys and names are pooled strings, values pooled texts.
// Main thread only.
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Geometry.h"
#include "core/SettingsText.h"
#include "core/StringPool.h"

namespace bf::core {

// A key or group name to look up: any narrow text form, compared byte-wise.
class SettingsName {
public:
    SettingsName(const char* text) : m_Text(text ? text : "") {}
    SettingsName(const std::string& text) : m_Text(text) {}
    SettingsName(std::string_view text) : m_Text(text) {}
    SettingsName(const CFixedStringBase<char>& text) : m_Text(text.Chars(), text.GetLength()) {}
    SettingsName(const CPooledString& text) : SettingsName(text.Get()) {}

    std::string_view Get() const { return m_Text; }
    bool Equals(const CPooledString& pooled) const {
        return pooled.Get().GetLength() == m_Text.size() &&
               std::string_view(pooled.GetText(), m_Text.size()) == m_Text;
    }

private:
    std::string_view m_Text;
};

// One attribute of a group.
struct SettingsValue {
    CPooledString m_Key;
    CSettingsRefCountedConstString m_Value;
};

class CSettingsGroup {
public:
    using Ptr = boost::shared_ptr<CSettingsGroup>;

    explicit CSettingsGroup(const CFixedStringBase<char>& name);
    explicit CSettingsGroup(const CPooledString& name);
    explicit CSettingsGroup(const char* name = "");
    virtual ~CSettingsGroup();
    CSettingsGroup(const CSettingsGroup&) = delete;
    CSettingsGroup& operator=(const CSettingsGroup&) = delete;

    // --- building --------------------------------------------------------

    // Makes this group the child's parent and appends it; a non-empty alias
    // also registers it for FindNamedChild.
    void AddChild(const Ptr& child, const SettingsName& alias = SettingsName(""));
    // Removes the child (and its first alias entry); nothing when it is not a child.
    void RemoveChild(const CSettingsGroup* child);
    // Adds a value, keeping the values sorted by key.
    void AddValue(const CFixedStringBase<char>& key, std::string_view value);
    void AddValueText(const char* key, const char* value);
    // Moves the values in (in their order) and keeps the values sorted by
    // key; the vector is left with moved-from entries.
    void AddValues(std::vector<SettingsValue>& values);
    // Removes every child, alias and value.
    void Clear();
    // Makes target a deep copy: its name becomes this name, copies of the
    // children (with their aliases) are appended, its values are replaced.
    void CopyTo(CSettingsGroup& target) const;

    // Parses an XML document into children of this group; false when the
    // reader refused it.
    bool ParseXml(const char* text, std::size_t length);
    bool ParseXmlString(const std::string& text) { return ParseXml(text.data(), text.size()); }

    // --- navigation (Find: null when nothing matches; Get: the shared empty group) ---

    // First child of that name; recursive searches each child's subtree
    // before the next sibling.
    CSettingsGroup* FindChild(const SettingsName& name, bool recursive = false) const;
    const CSettingsGroup& GetChild(const SettingsName& name, bool recursive = false) const;
    // Child registered under the alias; recursive searches go only through
    // groups reached by alias.
    CSettingsGroup* FindNamedChild(const SettingsName& alias, bool recursive = false) const;
    const CSettingsGroup& GetNamedChild(const SettingsName& alias, bool recursive = false) const;
    CSettingsGroup* FindFirstChild() const;
    const CSettingsGroup& GetFirstChild() const;
    // The next child of the parent; none for the last child, a group without
    // parent and a group with an empty name.
    CSettingsGroup* FindNextSibling() const;
    const CSettingsGroup& GetNextSibling() const;
    // Children of that name; all children for an empty name.
    int CountChildren(const SettingsName& name) const;
    // As FindChild, but the child must also have the key with exactly that value.
    CSettingsGroup* FindChildByValue(const SettingsName& childName, const SettingsName& key, std::string_view value,
                                     bool recursive = false) const;
    const CSettingsGroup& GetChildByValue(const SettingsName& childName, const SettingsName& key,
                                          std::string_view value, bool recursive = false) const;
    const CPooledString& GetName() const { return m_Name; }
    CSettingsGroup* GetParent() const { return m_Parent; }

    // --- values ------------------------------------------------------------

    bool HasValue(const SettingsName& key) const { return Find(key) != nullptr; }
    // The value text, or the shared empty text.
    const std::string& GetValue(const SettingsName& key) const;
    std::size_t GetValueCount() const { return m_Values.size(); }
    // Key at that index of the values sorted by key; the shared empty key out of range.
    const CPooledString& GetValueName(std::size_t index) const;
    // The values in the order they were added (for an XML element, the order
    // its attributes are written in).
    const std::vector<SettingsValue>& GetValuesInDocumentOrder() const { return m_Values; }

    // --- typed readers: Get converts the value (the empty text when absent),
    // Read changes its output only when the key exists and converts ---

    std::string GetStringCopy(const SettingsName& key) const;
    void GetFixedString(const SettingsName& key, CFixedStringBase<char>& out) const;
    // The value converted from the ANSI code page.
    std::u16string GetWString(const SettingsName& key) const;
    void ReadWString(const SettingsName& key, std::u16string& out) const;
    // 0 for an empty text; the whole text must be a number, else the
    // conversion is logged (level 2) and the result is 0.
    int32_t GetInt(const SettingsName& key) const;
    // GetInt's value in out; false when the text is there but is not a
    // number (out is then 0), so that the caller can name its own file.
    bool TryGetInt(const SettingsName& key, int32_t& out) const;
    uint32_t GetUInt(const SettingsName& key) const;
    float GetFloat(const SettingsName& key) const;
    // A value outside 0..65535 is logged as a bad number (level 2).
    uint16_t GetUShort(const SettingsName& key) const;
    void ReadInt(const SettingsName& key, int32_t& out) const;
    void ReadUInt(const SettingsName& key, uint32_t& out) const;
    void ReadFloat(const SettingsName& key, float& out) const;
    void ReadUShort(const SettingsName& key, uint16_t& out) const;
    // True only for exactly "true".
    bool GetBool(const SettingsName& key) const;
    void ReadBool(const SettingsName& key, bool& out) const;
    // "x y"; components not given stay 0.
    CPoint GetPoint(const SettingsName& key) const;
    // "x y width height"; components not given stay 0.
    CRect GetRect(const SettingsName& key) const;
    CVector2 GetVector2(const SettingsName& key) const;
    // "#a r g b" (channels not given stay 255), a packed 0xAARRGGBB number,
    // or all channels 0 for an empty text.
    CColor GetColor(const SettingsName& key) const;
    void ReadColor(const SettingsName& key, CColor& out) const;

    // The shared empty group: no name, parent, children or values.
    static const CSettingsGroup& GetEmptyGroup();

private:
    friend class CSettings;

    // Puts the index of a value just added at its place in the sorted order.
    void InsertSorted(uint32_t index);
    // The value entry with that key (binary search), or null.
    const SettingsValue* Find(const SettingsName& key) const;
    // The Read rule for every number type.
    template <class T>
    void ReadNumber(const SettingsName& key, T& out) const;
    // Conversions with failures logged; false leaves out unchanged.
    bool ConvertInt(const SettingsName& key, const std::string& text, int32_t& out) const;
    bool ConvertUInt(const SettingsName& key, const std::string& text, uint32_t& out) const;
    CSettingsGroup* FindChildByValueIn(const SettingsName& childName, const SettingsName& key, std::string_view value,
                                       bool recursive) const;

    CPooledString m_Name;
    CSettingsGroup* m_Parent;
    std::vector<Ptr> m_Children;
    std::vector<std::pair<CPooledString, Ptr>> m_NamedChildren;
    // Values in document order, and their indices sorted by key.
    std::vector<SettingsValue> m_Values;
    std::vector<uint32_t> m_Sorted;
};

// The root of a settings tree, with the loaders. The root elements of every
// file loaded into it become its children.
class CSettings : public CSettingsGroup {
public:
    CSettings();
    ~CSettings() override;

    // Largest file the loaders parse unless told otherwise: the tree of a
    // parsed file takes several times its size.
    static constexpr uint32_t kMaxXmlBytes = 32u << 20;

    // Reads the file through the virtual file system and parses it into this
    // root. Logs and returns false when the file is missing or refused, or
    // larger than maxBytes.
    bool LoadXml(const char* path, uint32_t maxBytes = kMaxXmlBytes);
    // Maps the file straight from disk (a relative path is taken from the
    // current folder) and parses it into this root; the same limit.
    bool LoadXmlW(const char16_t* path, uint32_t maxBytes = kMaxXmlBytes);
    // Loads every file matching pattern, or, when none matches, every file
    // matching fallback; the number of files listed.
    int LoadFiles(const char16_t* pattern, const char16_t* fallback);
    // Loads files into a temporary root with LoadFiles (pattern1First: pattern1
    // is tried first and pattern2 is the fallback, else the other way round),
    // adds a child group groupName to target, and gives it copies of the
    // children of every loaded root element named elementName.
    static bool LoadMerged(CSettingsGroup& target, const char16_t* pattern1, const char16_t* pattern2,
                           const SettingsName& groupName, const SettingsName& elementName, bool pattern1First);
};

} // namespace bf::core
