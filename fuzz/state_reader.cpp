// Reads arbitrary bytes as a saved-state stream: the bytes choose which read
// comes next (as a load that trusts nothing would meet them), and the reader
// must stay inside the block whatever it is asked.
#include <cstdint>
#include <cstdlib>

#include "quest/StateReader.h"

namespace {
volatile uint32_t g_Sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qe::CStateReader reader(data + 1, int(size - 1));
    uint8_t plan = data[0];
    for (int step = 0; step < 64 && !reader.HasFailed(); ++step, plan = uint8_t(plan * 5 + 1)) {
        uint32_t value = 0;
        switch (plan % 7) {
        case 0: value = uint32_t(reader.ReadInt()); break;
        case 1: value = reader.ReadBool(); break;
        case 2: value = uint32_t(reader.ReadInt64() >> 7); break;
        case 3: value = uint32_t(reader.ReadFloat() > 0); break;
        case 4: value = reader.ReadByte(); break;
        case 5: value = reader.ReadFixedString()->CachedOrComputedHash(); break;
        case 6: {
            int length = 0;
            auto bytes = reader.ReadBytes(length);
            value = length > 0 ? bytes[size_t(length) - 1] : 0;
            break;
        }
        }
        g_Sink = value;
        if (reader.GetPosition() < 0 || reader.GetPosition() > reader.GetSize()) std::abort();
    }
    return 0;
}
