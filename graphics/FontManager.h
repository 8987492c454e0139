#pragma once
// The font manager: loads every font declared in the declaration tree once
// and keeps it by id for the whole run. A description file is parsed (or its
// ".bindump" read) at most once; every declaration naming it shares the blob.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Declarations.h"
#include "graphics/Font.h"

namespace bf::core {

// A map from declaration id to a loaded resource, filled from the
// declaration tree by a loader the derived manager provides.
template <class Resource, class DeclarationType>
class CResourceManager {
public:
    virtual ~CResourceManager() = default;

    // Child groups first (recursively), then the group's declarations in
    // order; a loaded resource replaces an earlier one of its id. The counter
    // counts every declaration, loaded or not.
    virtual void LoadGroup(const CDeclarationGroup& group, int* counter);
    // The same walk; a declaration already in the map is loaded again into
    // the stored resource.
    virtual void ReloadGroup(const CDeclarationGroup& group, bool force, int* counter);
    virtual bool LoadOne(const DeclarationType& declaration, Resource& resource) = 0;
    virtual bool LoadOneIgnoringResult(const DeclarationType& declaration, Resource& resource, int flags) = 0;

protected:
    // Keyed by the interned id text, so equal ids share one key.
    std::map<const CFixedStringBase<char>*, Resource> m_Resources;
};

class CFontManager : public CResourceManager<graphics::CFont, FontDeclaration> {
public:
    // The texture of a declaration's image id, or null (none installed: the
    // texture manager's).
    using TextureLookup = CTexture* (*)(const char* image);

    // Created on first use, never destroyed.
    static CFontManager& GetInstance();

    CFontManager() = default;
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    void SetTextureLookup(TextureLookup lookup) { m_TextureLookup = lookup; }

    bool LoadOne(const FontDeclaration& declaration, graphics::CFont& font) override;
    bool LoadOneIgnoringResult(const FontDeclaration& declaration, graphics::CFont& font, int) override {
        LoadOne(declaration, font);
        return true;
    }

    graphics::CFont* FindFont(const char* name);
    // Writes every blob built from a description to its path + ".bindump".
    void SaveDumps() const;
    // Forgets the file cache (the blobs stay allocated: fonts point at them).
    void ClearCache() { m_Cache.clear(); }

private:
    struct CachedFile {
        bool m_BuiltFromXml = false;
        const void* m_Blob = nullptr;
        uint32_t m_Size = 0;
    };

    TextureLookup m_TextureLookup = nullptr;
    std::map<std::string, CachedFile> m_Cache;
    // Owners of the heap blobs; kept for the run even after ClearCache.
    std::vector<graphics::FontBlob> m_HeapBlobs;
};

template <class Resource, class DeclarationType>
void CResourceManager<Resource, DeclarationType>::LoadGroup(const CDeclarationGroup& group, int* counter) {
    for (const CDeclarationGroup& child : group.GetChildren())
        LoadGroup(child, counter);
    for (const DeclarationType& declaration : group.GetFonts()) {
        Resource resource;
        if (LoadOne(declaration, resource))
            m_Resources[&declaration.m_Id.Get()] = resource;
        if (counter)
            ++*counter;
    }
}

template <class Resource, class DeclarationType>
void CResourceManager<Resource, DeclarationType>::ReloadGroup(const CDeclarationGroup& group, bool force,
                                                              int* counter) {
    for (const CDeclarationGroup& child : group.GetChildren())
        ReloadGroup(child, force, counter);
    for (const DeclarationType& declaration : group.GetFonts()) {
        auto it = m_Resources.find(&declaration.m_Id.Get());
        if (it != m_Resources.end()) {
            LoadOneIgnoringResult(declaration, it->second, 0);
        } else {
            Resource resource;
            if (LoadOne(declaration, resource))
                m_Resources[&declaration.m_Id.Get()] = resource;
        }
        if (counter)
            ++*counter;
    }
}

} // namespace bf::core
