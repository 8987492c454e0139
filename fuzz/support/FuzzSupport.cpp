/*
 * Supplies the shared set-up for fuzz targets in two lifetimes. A scoped pack lasts for one input:
 * its constructors write an image into a memory file and mount it by path, and its destructor
 * undoes both. The renderer, the fixture quest and the run folder are function-local statics,
 * built by the first call and shared by later ones, so state left in them by one input is there
 * for the next. Set-up failures of the renderer and the folder abort the run, while a pack that
 * fails is only reported as not mounted.
 */
#include "fuzz/support/FuzzSupport.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/Settings.h"
#include "core/VirtualFileSystem.h"
#include "graphics/Renderer.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"
#include "platform/WindowHeadless.h"
#include "quest/Quest.h"
#include "quest/QuestDataCompiler.h"

namespace bf::fuzz {

CScopedPack::CScopedPack(CVirtualFileSystem& files, std::vector<GamePackEntry> entries) : m_Files(files) {
    std::string image;
    if (BuildGamePack(std::move(entries), image))
        MountImage(image);
}

CScopedPack::CScopedPack(CVirtualFileSystem& files, const std::string& image) : m_Files(files) {
    MountImage(image);
}

void CScopedPack::MountImage(const std::string& image) {
    m_File = memfd_create("bf-fuzz-pack", 0);
    if (m_File < 0)
        return;
    // Mount takes a path, and this one names the open descriptor, so m_File must stay open for as
    // long as the path is used.
    m_Path = "/proc/self/fd/" + std::to_string(m_File);
    // A short or failed write leaves m_Mounted false, and the destructor then only closes the
    // descriptor.
    if (pwrite(m_File, image.data(), image.size(), 0) == ssize_t(image.size()))
        m_Mounted = m_Files.Mount(m_Path.c_str());
}

CScopedPack::~CScopedPack() {
    // Unmounting comes first because the path stops naming this file once the descriptor is
    // closed.
    if (m_Mounted)
        m_Files.Unmount(m_Path.c_str());
    if (m_File >= 0)
        close(m_File);
}

CRenderer& UseNullDevice() {
    static CRenderer* const renderer = [] {
        platform::headless::Enable(true);
        platform::WindowClass windowClass;
        windowClass.name = u"fuzz";
        windowClass.proc = &platform::DefWindowProc;
        platform::RegisterWindowClass(windowClass);
        const platform::WindowHandle window =
            platform::CreateMainWindow(u"fuzz", u"fuzz", platform::WS_POPUP, 0, 0, 64, 64);
        platform::SetDeviceBackend(platform::DeviceBackend::Null);
        auto* made = new CRenderer;
        made->SetSourceSize(64, 64);
        if (!window || !made->SetMode(false, true, 64, 64)) {
            std::fprintf(stderr, "fuzz: the null device cannot be made\n");
            std::abort();
        }
        return made;
    }();
    platform::NullDevice().ClearRecord();
    return *renderer;
}

void Fail(const char* rule) {
    std::fprintf(stderr, "fuzz: broken: %s\n", rule);
    std::abort();
}

const std::filesystem::path& RunFolder(const char* purpose) {
    static const std::filesystem::path folder = [purpose] {
        std::string name = (std::filesystem::temp_directory_path() / ("bf-fuzz-" + std::string(purpose) + "-XXXXXX")).string();
        // mkdtemp replaces the trailing X characters inside name itself, so name holds the real
        // folder afterwards.
        if (!mkdtemp(name.data()))
            std::abort();
        return std::filesystem::path(name);
    }();
    // Registered after folder is constructed, so at exit the handler runs before folder is
    // destroyed and can still read it.
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

void WriteWholeFile(const std::filesystem::path& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}

std::vector<std::string> SplitInput(const uint8_t* data, size_t size, const std::string& separator, size_t count) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t start = 0;
    // Stops one part short of count so the remainder stays whole: "a,b,c" split at "," with count
    // 2 gives "a" and "b,c", and "a" alone gives "a" and "".
    while (parts.size() + 1 < count) {
        const size_t at = input.find(separator, start);
        if (at == std::string::npos)
            break;
        parts.push_back(input.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(start <= input.size() ? input.substr(start) : std::string());
    parts.resize(count);
    return parts;
}

qe::CQuest& FixtureQuest(const char* questXml) {
    static std::vector<uint8_t>* image = [questXml] {
        core::CSettings settings;
        settings.ParseXmlString(questXml);
        return new std::vector<uint8_t>(qe::CQuestDataCompiler::Compile(settings));
    }();
    static qe::CQuest* quest = [] {
        auto* made = new qe::CQuest(nullptr);
        // The record is read in place, 4 bytes into the compiled image, which is never freed.
        made->Init(*reinterpret_cast<const qe::CQuestRecord*>(image->data() + 4), nullptr);
        return made;
    }();
    return *quest;
}

} // namespace bf::fuzz
