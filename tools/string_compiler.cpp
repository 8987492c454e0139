// Compiles a string table source into its dump:
//   string_compiler <strings.xml> <strings.bindump>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/StringTable.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <strings.xml> <strings.bindump>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "string_compiler: cannot open %s\n", argv[1]);
        return 1;
    }
    // Binary mode hands the compiler the bytes unchanged.
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> dump;
    if (in.bad() || !bf::CStringTable::CompileXml(xml.data(), xml.size(), dump)) {
        std::fprintf(stderr, "string_compiler: %s is not a readable XML string table\n", argv[1]);
        return 1;
    }
    // Reached only after a successful compile, so a bad source leaves an existing dump as it was.
    if (!bf::WriteFileSafely(argv[2], std::string(dump.begin(), dump.end()))) {
        std::fprintf(stderr, "string_compiler: cannot write %s\n", argv[2]);
        return 1;
    }
    // The count is read from bytes 4 to 7, lowest first: 2C 01 00 00 prints 300. The last byte is
    // made unsigned before the shift because 0x80 or more, moved up 24 bits, does not fit an int.
    std::printf("%u strings\n", unsigned(dump[4] | dump[5] << 8 | dump[6] << 16 | unsigned(dump[7]) << 24));
    return 0;
}
