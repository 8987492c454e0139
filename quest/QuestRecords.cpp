/*
 * Measures the part of an object record whose length varies by kind, which GetNext needs to reach
 * the next sibling.
 */
#include "quest/QuestRecords.h"

namespace qe {

uint32_t CObjectRecord::GetKindRecordSize() const {
    switch (m_Kind) {
    case ObjectImage:
        return sizeof(CImageRecord);
    case ObjectClip:
        return sizeof(CClipRecord);
    case ObjectVideo:
        return sizeof(CVideoRecord);
    case ObjectArea:
        // Four points give 24 + 4 * 8 = 56.
        return uint32_t(sizeof(CAreaRecord) + sizeof(bf::CVector2) * uint32_t(GetArea()->m_PointCount));
    case ObjectGroup:
        return uint32_t(GetGroup()->m_ByteSize);
    default:
        return 0;
    }
}

} // namespace qe
