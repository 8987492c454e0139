#include "core/Gzip.h"

#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "core/Files.h"
#include "platform/FileSystem.h"

namespace bf {

namespace {

constexpr size_t kChunk = 32768;

// A temporary file beside the destination that becomes the destination
// only on Commit; otherwise it is removed.
class PendingOutput {
public:
    explicit PendingOutput(const char16_t* destination)
        : m_Target(platform::ResolveForCreate(ToDiskPath(destination))),
          m_Descriptor(platform::CreateTempBeside(m_Target, m_TempPath)) {}
    ~PendingOutput() {
        if (m_Descriptor >= 0) ::close(m_Descriptor);
        if (!m_TempPath.empty()) platform::DiscardTemp(m_TempPath);
    }
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    // The descriptor for a stream that takes it over (and closes it).
    int Release() {
        int descriptor = m_Descriptor;
        m_Descriptor = -1;
        return descriptor;
    }
    bool Commit() {
        bool ok = platform::CommitTemp(m_TempPath, m_Target);
        m_TempPath.clear();
        return ok;
    }

private:
    std::string m_Target;
    std::string m_TempPath;
    int m_Descriptor;
};

} // namespace

bool GzipFile(const char16_t* source, const std::u16string& destination) {
    FILE* in = OpenFileW(source, "rb");
    if (!in) return false;
    PendingOutput output(destination.c_str());
    int descriptor = output.Release();
    gzFile out = descriptor >= 0 ? gzdopen(descriptor, "wb6") : nullptr;
    if (!out) {
        if (descriptor >= 0) ::close(descriptor);
        std::fclose(in);
        return false;
    }
    std::vector<char> buffer(kChunk);
    bool ok = true;
    for (;;) {
        size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got == 0) {
            ok = !std::ferror(in);
            break;
        }
        if (gzwrite(out, buffer.data(), static_cast<unsigned>(got)) != static_cast<int>(got)) {
            ok = false;
            break;
        }
    }
    // gzclose flushes the last block: its result decides as much as the writes.
    if (gzclose(out) != Z_OK) ok = false;
    std::fclose(in);
    return ok && output.Commit();
}

bool GunzipFile(const std::u16string& source, const char16_t* destination) {
    FILE* file = OpenFileW(source.c_str(), "rb");
    if (!file) return false;
    int inDescriptor = ::dup(fileno(file));
    std::fclose(file);
    gzFile in = inDescriptor >= 0 ? gzdopen(inDescriptor, "rb") : nullptr;
    if (!in) {
        if (inDescriptor >= 0) ::close(inDescriptor);
        return false;
    }
    // zlib copies a file without a gzip header as it is; that is not a gzip
    // stream (an empty file included), so it fails here.
    if (gzdirect(in)) {
        gzclose(in);
        return false;
    }
    PendingOutput output(destination);
    int descriptor = output.Release();
    FILE* out = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
    if (!out) {
        if (descriptor >= 0) ::close(descriptor);
        gzclose(in);
        return false;
    }
    std::vector<char> buffer(kChunk);
    bool ok = true;
    for (;;) {
        int got = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got == 0) break;
        if (got < 0 || std::fwrite(buffer.data(), 1, static_cast<size_t>(got), out) != static_cast<size_t>(got)) {
            ok = false;
            break;
        }
    }
    // A stream cut short reads as a clean end; gzclose reports it.
    if (gzclose(in) != Z_OK) ok = false;
    if (std::fclose(out) != 0) ok = false;
    return ok && output.Commit();
}

} // namespace bf
