// Compiles the sound declarations into their dump:
//   sound_compiler <sounds.xml> <sounds.bindump>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Files.h"
#include "sound/SoundDeclarations.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sounds.xml> <sounds.bindump>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sound_compiler: cannot open %s\n", argv[1]);
        return 1;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> dump;
    // Reaching the end of the file does not set bad(), but a read error does, so a partly read
    // source is not compiled.
    if (in.bad() || !bf::sound::CSoundDeclarations::BuildFromXml(xml.data(), xml.size(), dump)) {
        std::fprintf(stderr, "sound_compiler: %s is not a readable XML document\n", argv[1]);
        return 1;
    }
    if (!bf::WriteFileSafely(argv[2], std::string(dump.begin(), dump.end()))) {
        std::fprintf(stderr, "sound_compiler: cannot write %s\n", argv[2]);
        return 1;
    }
    // The count comes from the dump's size: what follows the header, divided by 352, so 704 bytes
    // there print as 2.
    std::printf("%u sounds\n", unsigned((dump.size() - bf::sound::CSoundDeclarations::kHeaderSize) / 352));
    return 0;
}
