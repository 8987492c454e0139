/*
 * Copies a file in blocks of up to 64 KB into a temporary file and commits it over the target once
 * reading, writing and closing have succeeded.
 */
#include "game/shell/FileCopy.h"

#include <cstdio>
#include <unistd.h>

#include "core/Files.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace game {

bool CopyFileReplacing(const char16_t* source, const char16_t* target)
{
    FILE* in = bf::OpenFileW(source, "rb");
    if (!in)
        return false;
    const std::string targetPath = bf::ToDiskPath(target);
    std::string tempPath;
    const int out = platform::CreateTempBeside(targetPath, tempPath);
    if (out < 0) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    size_t count;
    while (ok && (count = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        for (size_t written = 0; ok && written < count;) {
            // One write may take fewer bytes than asked: if 40000 of 65536 go out, the next turn
            // sends the remaining 25536.
            const ssize_t n = write(out, buffer + written, count - written);
            ok = n > 0;
            written += ok ? static_cast<size_t>(n) : 0;
        }
    }
    ok = ok && !std::ferror(in);
    std::fclose(in);
    // close stands first so that the descriptor is released even after an earlier failure.
    ok = close(out) == 0 && ok;
    if (!ok) {
        platform::DiscardTemp(tempPath);
        bf::CLog::GetInstance().Print("game", 2, "Cannot copy to %s", targetPath.c_str());
        return false;
    }
    return platform::CommitTemp(tempPath, targetPath);
}

} // namespace game
