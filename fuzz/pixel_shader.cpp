// Arbitrary bytes as a pixel shader's source and a script of what is done
// with it: the first line is the entry point, the second the script, the
// rest the file "s.glsl" in a mounted pack. Two shader objects A and B load
// and release it while the null device is told to fail its next compile or
// shader creation and every device shader is released and made again, as
// around a device reset. After each step each object has its device shader
// exactly when the steps so far say it should.
//   a, b   A or B loads "s.glsl"     m   A loads a file that is missing
//   r, s   A or B is released        x   every device shader is released
//   c      every device shader is made again
//   d      both set their constants' defaults
//   f, g   the next compile, or the next shader creation, fails
//   e      the next compile fails with the source as its messages
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/VirtualFileSystem.h"
#include "fuzz/support/FuzzSupport.h"
#include "graphics/PixelShader.h"
#include "platform/NullDevice.h"

namespace {

// An entry point the fragment code can be wrapped around: a name of
// letters, digits and '_' that does not start with a digit or "gl_" and is
// not "main".
bool IsEntryPoint(const std::string& name)
{
    if (name.empty() || (name[0] >= '0' && name[0] <= '9') || name.compare(0, 3, "gl_") == 0 || name == "main")
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

struct Expected {
    bool entry = false; // the device shader is in the program-wide map
    bool live = false;  // and exists
};

void ForgetFailures()
{
    platform::HRESULT result;
    for (const char* name : {"CompilePixelShader", "CreatePixelShader"})
        while (platform::NullDevice().ShouldFail(name, result)) {
        }
    platform::NullDevice().SetCompileErrors("");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bf::fuzz::UseNullDevice();
    const std::vector<std::string> parts = bf::fuzz::SplitInput(data, size, "\n", 3);
    // The entry point is a C string: it ends at a NUL.
    const std::string entry(parts[0].c_str());
    const std::string& script = parts[1];
    bf::CVirtualFileSystem& files = bf::CVirtualFileSystem::GetInstance();
    bf::fuzz::CScopedPack pack(files, {{"s.glsl", parts[2]}});
    if (!pack.IsMounted())
        return 0;
    const bool compiles = IsEntryPoint(entry);
    int compileFailures = 0, createFailures = 0;
    {
        bf::graphics::CPixelShader shaders[2];
        Expected expected[2];
        auto load = [&](int k, const char* path, bool present) {
            // The device takes a told failure before it looks at the entry point.
            const bool fails = present && compileFailures > 0;
            compileFailures -= fails ? 1 : 0;
            const bool made = present && !fails && compiles;
            const bool created = made && createFailures == 0;
            createFailures -= made && !created ? 1 : 0;
            if (shaders[k].LoadShader(path, entry.c_str(), "ps_2_0") != created)
                bf::fuzz::Fail("a load succeeds exactly when the file is there, the entry point usable and no failure told");
            expected[k].entry = expected[k].live = created;
        };
        for (size_t step = 0; step < script.size() && step < 64; ++step) {
            switch (script[step]) {
            case 'a':
            case 'b':
                load(script[step] - 'a', "s.glsl", true);
                break;
            case 'm':
                load(0, "missing.glsl", false);
                break;
            case 'r':
            case 's':
                shaders[script[step] - 'r'].Release();
                expected[script[step] - 'r'] = Expected();
                break;
            case 'x':
                bf::ReleaseAllPixelShaders();
                for (Expected& one : expected)
                    one.live = false;
                break;
            case 'c': {
                // Only the entries are made again; as many as were told to fail do.
                const int entries = int(expected[0].entry) + int(expected[1].entry);
                const int fails = createFailures < entries ? createFailures : entries;
                if (bf::RecreateAllPixelShaders() != (fails == 0))
                    bf::fuzz::Fail("making the device shaders again fails when one cannot be made");
                createFailures -= fails;
                int dead = 0;
                for (int k = 0; k < 2; ++k) {
                    expected[k].live = expected[k].entry && shaders[k].GetD3DShader() != nullptr;
                    dead += int(expected[k].entry && !expected[k].live);
                }
                if (dead != fails)
                    bf::fuzz::Fail("every entry is made again but those told to fail");
                break;
            }
            case 'd':
                shaders[0].ApplyDefaults();
                shaders[1].ApplyDefaults();
                break;
            case 'f':
                platform::NullDevice().FailCall("CompilePixelShader", platform::E_FAIL);
                ++compileFailures;
                break;
            case 'e':
                platform::NullDevice().SetCompileErrors(parts[2]);
                platform::NullDevice().FailCall("CompilePixelShader", platform::E_FAIL);
                ++compileFailures;
                break;
            case 'g':
                platform::NullDevice().FailCall("CreatePixelShader", platform::E_FAIL);
                ++createFailures;
                break;
            default:
                break;
            }
            for (int k = 0; k < 2; ++k)
                if ((shaders[k].GetD3DShader() != nullptr) != expected[k].live)
                    bf::fuzz::Fail("a shader has its device shader exactly when the steps say so");
        }
    }
    ForgetFailures();
    return 0;
}
