#pragma once
// Resource declarations: named descriptions of loadable resources, read from
// XML into a tree of named groups. Reading them loads nothing; the font
// manager walks the tree and loads one font per font declaration.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "core/Color.h"
#include "core/StringPool.h"

namespace bf::core {

// Base of declarations: an id and the flags of the group that declared it.
class Declaration {
public:
    virtual void ReadAttribute(std::string_view name, std::string_view value) = 0;
    virtual void OnAttributesRead() = 0;
    virtual ~Declaration() = default;

    CPooledString m_Id;
    const void* m_Flags = nullptr;

protected:
    Declaration() = default;
    Declaration(const Declaration&) = default;
    Declaration& operator=(const Declaration&) = default;
};

// One font: the texture id of its glyph image, the path of its glyph
// description and a colour.
class FontDeclaration : public Declaration {
public:
    FontDeclaration() = default;
    FontDeclaration(const FontDeclaration&) = default;
    FontDeclaration& operator=(const FontDeclaration&) = default;

    // "id", "image", "file" (backslashes become '/'), "color" (a signed
    // decimal packed 0xAARRGGBB value).
    void ReadAttribute(std::string_view name, std::string_view value) override;
    void OnAttributesRead() override {}

    bool operator==(const FontDeclaration& other) const;
    bool operator!=(const FontDeclaration& other) const { return !(*this == other); }

    CPooledString m_Image;
    std::string m_File;
    CColor m_Color;  // opaque white unless declared
};

} // namespace bf::core

namespace bf {

// A named group of declarations and child groups, in document order.
class CDeclarationGroup {
public:
    CDeclarationGroup() = default;

    // Reads the file through the virtual file system and parses it into the
    // group named groupName (null or empty: this group). A missing file is
    // not reported.
    void LoadFile(const char* path, const char* groupName = nullptr);
    // "group" and "font" elements below the document's root element.
    void Parse(const char* data, size_t size, const char* groupName = nullptr);

    // The first direct child of that name; when none and recursive, the
    // first hit of each child's search in order.
    CDeclarationGroup* FindChild(const char* name, bool recursive);
    CDeclarationGroup& GetRoot() { return *this; }

    const CPooledString& GetName() const { return m_Name; }
    const std::list<CDeclarationGroup>& GetChildren() const { return m_Children; }
    const std::vector<core::FontDeclaration>& GetFonts() const { return m_Fonts; }

    CPooledString m_Name;
    const void* m_Flags = nullptr;
    std::list<CDeclarationGroup> m_Children;
    std::vector<core::FontDeclaration> m_Fonts;
};

} // namespace bf
