#include "core/Gzip.h"

#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "core/Files.h"
#include "platform/FileSystem.h"

namespace bf {

namespace {

constexpr size_t kChunk = 32768;

} // namespace

bool GzipFile(const char16_t* source, const std::u16string& destination) {
    FILE* in = OpenFileW(source, "rb");
    if (!in) return false;
    platform::SafeFileWriter out(ToDiskPath(destination.c_str()));
    // The stream zlib's gzopen "wb6" writes: a gzip wrapper (no name, time
    // 0), level 6, the default window and memory level.
    z_stream stream{};
    if (out.Failed() || deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::fclose(in);
        return false;
    }
    std::vector<unsigned char> input(kChunk);
    std::vector<unsigned char> output(kChunk);
    bool ok = true;
    int flush = Z_NO_FLUSH;
    do {
        const size_t got = std::fread(input.data(), 1, input.size(), in);
        if (got == 0) {
            if (std::ferror(in)) {
                ok = false;
                break;
            }
            flush = Z_FINISH;
        }
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(got);
        int result = Z_OK;
        do {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            result = deflate(&stream, flush);
            const size_t produced = output.size() - stream.avail_out;
            if (result == Z_STREAM_ERROR || !out.Write(output.data(), produced)) ok = false;
        } while (ok && stream.avail_out == 0);
        if (flush == Z_FINISH && result != Z_STREAM_END) ok = false;
    } while (ok && flush != Z_FINISH);
    deflateEnd(&stream);
    std::fclose(in);
    return ok && out.Commit();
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
    platform::SafeFileWriter out(ToDiskPath(destination));
    std::vector<char> buffer(kChunk);
    bool ok = !out.Failed();
    while (ok) {
        int got = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got == 0) break;
        if (got < 0 || !out.Write(buffer.data(), static_cast<size_t>(got))) ok = false;
    }
    // A stream cut short reads as a clean end; gzclose reports it.
    if (gzclose(in) != Z_OK) ok = false;
    return ok && out.Commit();
}

} // namespace bf
