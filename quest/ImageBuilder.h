#pragma once
// The growing byte image the quest compilers write: records are appended
// zero-filled, then their fields are stored, and counts and sizes known only
// later are patched at the offsets the appends returned. Compiled images are
// byte for byte what the dumps hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/FixedString.h"

namespace qe {

class CImageBuilder {
public:
    // Appends size zero bytes; their offset.
    size_t Append(size_t size);
    // Appends the record's bytes; their offset.
    template <class Record>
    size_t AppendRecord(const Record& record) {
        static_assert(std::is_trivially_copyable_v<Record>, "records are stored byte for byte");
        const size_t at = Append(sizeof(Record));
        std::memcpy(&m_Bytes[at], &record, sizeof(Record));
        return at;
    }
    void PutInt(size_t at, int32_t value) { std::memcpy(&m_Bytes[at], &value, sizeof value); }
    void PutBytes(size_t at, const void* bytes, size_t size) {
        if (size) std::memcpy(&m_Bytes[at], bytes, size);
    }
    // Patches a size field: the bytes appended since start.
    void PutSizeSince(size_t at, size_t start) { PutInt(at, int32_t(Size() - start)); }

    size_t Size() const { return m_Bytes.size(); }
    std::vector<uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<uint8_t> m_Bytes;
};

// Sets a record's name from a data text: cut (and logged on the channel
// "quest") when longer than 87 characters, hash computed.
void SetRecordName(bf::CFixedStringBase<char>& name, const std::string& text);

} // namespace qe
