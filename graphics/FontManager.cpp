// Loading fonts: the dump beside a description when it is sound, else the
// description compiled in memory.
#include "graphics/FontManager.h"

#include <cstdio>
#include <cstring>

#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/VirtualFileSystem.h"
#include "graphics/RendererTextures.h"
#include "graphics/TextureManager.h"

namespace bf::core {

// Fills CFont objects from declarations and caches the glyph blobs behind them by description
// path. LoadOne tries the cache, then the ".bindump" file, then the description itself, and
// records a newly obtained blob in the cache. Heap blobs are owned by m_HeapBlobs, while a dump
// that is already aligned stays in the buffer ReadFile returned; fonts hold bare pointers to
// either. SaveDumps writes the compiled blobs out so that a later load can skip parsing.
CFontManager& CFontManager::GetInstance() {
    static CFontManager* instance = new CFontManager;
    return *instance;
}

// Name, colour and texture are assigned before the glyph data is sought, so the font is partly
// filled even when this returns false.
bool CFontManager::LoadOne(const FontDeclaration& declaration, graphics::CFont& font) {
    font.m_Name.Assign(declaration.m_Id.GetText());
    font.m_Color = declaration.m_Color;
    const char* image = declaration.m_Image.GetText();
    font.m_Texture = m_TextureLookup ? m_TextureLookup(image) : CTextureManager::GetInstance().GetTexture(image);
    if (!font.m_Texture) {
        CLog::GetInstance().Print("font", 3, "Cannot find '%s' font's texture '%s'", declaration.m_Id.GetText(),
                                  declaration.m_Image.GetText());
        return false;
    }
    const std::string& path = declaration.m_File;
    auto cached = m_Cache.find(path);
    if (cached != m_Cache.end()) {
        font.SetData(cached->second.m_Blob);
        return true;
    }

    CVirtualFileSystem& files = CVirtualFileSystem::GetInstance();
    const std::string dumpPath = path + ".bindump";
    // With a localized description present, the dump is passed over and the description is
    // compiled.
    if (files.FileExists(dumpPath.c_str()) && !files.LocalizedFileExists(path.c_str())) {
        uint32_t size = 0;
        const char* dump = files.ReadFile(dumpPath.c_str(), &size);
        if (dump && reinterpret_cast<uintptr_t>(dump) % alignof(graphics::FontGlyph) != 0) {
            // A pack entry may start at any byte: records are read in place
            // only from an aligned copy.
            graphics::FontBlob copy;
            // Rounds up to whole words: 165 bytes take 42.
            copy.m_Words.reset(new uint32_t[(size + 3) / 4]());
            copy.m_Size = size;
            std::memcpy(copy.m_Words.get(), dump, size);
            files.FreeFile(dump);
            if (graphics::CheckFontDump(copy.Data(), size)) {
                // The pointer is taken before the move below; moving a unique_ptr leaves its array
                // in place, so the cached address stays valid.
                m_Cache[path] = CachedFile{false, copy.Data(), size};
                m_HeapBlobs.push_back(std::move(copy));
                // This second call finds the cache entry just made and ends there.
                return LoadOne(declaration, font);
            }
            // Already freed above, so the cleanup below must not free it again.
            dump = nullptr;
        } else if (dump && graphics::CheckFontDump(dump, size)) {
            // The buffer is not freed here, because fonts read their glyphs from it in place.
            m_Cache[path] = CachedFile{false, dump, size};
            return LoadOne(declaration, font);
        }
        ShowMessageFormat("Error", "'%s' has wrong format version or is corrupted.", dumpPath.c_str());
        if (dump)
            files.FreeFile(dump);
    }

    uint32_t size = 0;
    const char* xml = files.ReadFile(path.c_str(), &size);
    if (!xml) {
        CLog::GetInstance().Print("font", 3, "Cannot find '%s' font's properties file '%s'",
                                  declaration.m_Id.GetText(), path.c_str());
        return false;
    }
    CRendererTextures& textures = GetRendererTextures();
    CSurface* surface = textures.GetSurface(font.m_Texture);
    const int width = surface ? textures.GetSurfaceWidth(surface) : 0;
    const int height = surface ? textures.GetSurfaceHeight(surface) : 0;
    graphics::FontBlob blob;
    graphics::CompileFontDescription(xml, size, width, height, declaration.m_Id.GetText(), blob);
    // The blob holds no pointers into the text, so the text can be released now.
    files.FreeFile(xml);
    m_Cache[path] = CachedFile{true, blob.Data(), blob.m_Size};
    font.SetData(blob.Data());
    m_HeapBlobs.push_back(std::move(blob));
    return true;
}

graphics::CFont* CFontManager::FindFont(const char* name) {
    if (!name)
        return nullptr;
    // The map compares key addresses, so the name has to be interned before the search.
    const CPooledString id{CFixedString<char, 88>(name)};
    auto it = m_Resources.find(&id.Get());
    return it == m_Resources.end() ? nullptr : &it->second;
}

void CFontManager::SaveDumps() const {
    for (const auto& entry : m_Cache) {
        if (!entry.second.m_BuiltFromXml)
            continue;
        const std::string dumpPath = entry.first + ".bindump";
        FILE* file = std::fopen(dumpPath.c_str(), "wb");
        // A dump that cannot be opened is skipped, and the remaining ones are still written.
        if (!file)
            continue;
        std::fwrite(entry.second.m_Blob, 1, entry.second.m_Size, file);
        std::fclose(file);
    }
}

} // namespace bf::core
