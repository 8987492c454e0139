/*
 * Keeps particle records as one flat block of bytes, an eight-byte header followed by records
 * sorted by id, whether they come from a dump or from XML. Load prefers the dump and checks it
 * before use; without one, XML callbacks fill a list that BuildDump sorts and packs into the same
 * layout. Find can therefore search either source the same way, straight in the held bytes.
 * Sorting and searching must agree on the id comparison, and the record layout is also the file
 * format.
 */
#include "anim/ParticleLibrary.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "anim/DeclarationParsing.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/DataNumbers.h"
#include "core/TextConversion.h"
#include "core/VirtualFileSystem.h"
#include "core/XmlParse.h"

namespace bf {

namespace {

const char kChannel[] = "anim";
const char kDumpPath[] = "properties/particles.bindump";
constexpr std::size_t kRecordSize = sizeof(ParticleDeclaration);
constexpr std::size_t kAttributeCapacity = 256;

enum class FieldKind { String, Float, Floats2, Floats5, Int, Color };

// One row of the attribute table. The address is untyped and OnAttribute writes through it
// according to the kind, so the kind must match the member's real type and length; the compiler
// does not check this.
struct Field {
    const char* m_Name;
    FieldKind m_Kind;
    void* (*m_Address)(ParticleDeclaration&);
};

// A lambda without captures converts to a plain function pointer, which spares the table from
// storing byte offsets into a record that is not standard layout.
#define BF_FIELD(name, kind, member) \
    {name, FieldKind::kind, [](ParticleDeclaration& d) -> void* { return &d.member; }}
// Names must match the XML spelling exactly as the data has it, "emiter" included. m_Reserved and
// m_WindVector have no row, so XML cannot set them.
const Field kFields[] = {
    BF_FIELD("id", String, m_Id),
    BF_FIELD("pos", Floats2, m_Position),
    BF_FIELD("direction", Float, m_Direction),
    BF_FIELD("spread", Float, m_Spread),
    BF_FIELD("start_speed_max", Float, m_StartSpeedMax),
    BF_FIELD("start_speed_min", Float, m_StartSpeedMin),
    BF_FIELD("rad_acc_max", Float, m_RadialAccMax),
    BF_FIELD("rad_acc_min", Float, m_RadialAccMin),
    BF_FIELD("tang_acc_max", Float, m_TangentialAccMax),
    BF_FIELD("tang_acc_min", Float, m_TangentialAccMin),
    BF_FIELD("grav_max", Float, m_GravityMax),
    BF_FIELD("grav_min", Float, m_GravityMin),
    BF_FIELD("wind_max", Float, m_WindMax),
    BF_FIELD("wind_min", Float, m_WindMin),
    BF_FIELD("life_time_max", Float, m_LifeTimeMax),
    BF_FIELD("life_time_min", Float, m_LifeTimeMin),
    BF_FIELD("max_life_particles", Int, m_MaxLifeParticles),
    BF_FIELD("emission", Float, m_Emission),
    BF_FIELD("system_life_time", Float, m_SystemLifeTime),
    BF_FIELD("flags", Int, m_Flags),
    BF_FIELD("wind_direction", Float, m_WindDirection),
    BF_FIELD("emiter_type", Int, m_EmitterType),
    BF_FIELD("emiter_size", Floats2, m_EmitterSize),
    BF_FIELD("emiter_angle", Float, m_EmitterAngle),
    BF_FIELD("spin", Floats5, m_Spin),
    BF_FIELD("size", Floats5, m_Size),
    BF_FIELD("start_color", Color, m_StartColor),
    BF_FIELD("mid_color", Color, m_MidColor),
    BF_FIELD("end_color", Color, m_EndColor),
    BF_FIELD("var_color", Color, m_VarColor),
    BF_FIELD("base_var_color", Color, m_BaseVarColor),
    BF_FIELD("tex_id", String, m_TextureId),
};
#undef BF_FIELD

// State shared by the parser callbacks during one document. m_Value is scratch space, refilled for
// each recognised attribute before it is read.
struct ParticleBuild {
    std::vector<ParticleDeclaration>* m_List;
    bool m_Current = false;  // the last record of the list is being read
    char m_Value[kAttributeCapacity];
};

// Reads count floats into the field, keeping those that cannot be read.
void ReadFloatsAt(void* field, const char* text, int count) {
    // Five is the largest count in use; a longer field kind needs a larger buffer here. The old
    // values are copied in first, so a text with two readable numbers for a five-float field
    // leaves the last three as they were.
    float values[5];
    std::memcpy(values, field, sizeof(float) * count);
    ParseDataFloats(text, values, count);
    std::memcpy(field, values, sizeof(float) * count);
}

void OnElementStart(void* context, XmlLevel* levels, int depth) {
    auto* build = static_cast<ParticleBuild*>(context);
    // Set anew at each element start, at any depth. A child element inside a particle therefore
    // switches it off, and the child's attributes cannot overwrite the particle's fields.
    build->m_Current = XmlNameIs(levels[depth].m_Name, levels[depth].m_NameLength, "particle");
    if (build->m_Current) build->m_List->emplace_back();
}

void OnAttribute(void* context, XmlLevel*, int, const XmlText& name, const XmlText& value, bool) {
    auto* build = static_cast<ParticleBuild*>(context);
    if (!build->m_Current) return;
    const Field* field = nullptr;
    for (const Field& f : kFields) {
        if (XmlNameIs(name.m_Begin, name.m_Length, f.m_Name)) {
            field = &f;
            break;
        }
    }
    // Attributes without a table row are skipped, leaving the record's default in place.
    if (!field) return;
    CopyAttributeValue(name, value, build->m_Value, sizeof(build->m_Value), kChannel);
    const char* text = build->m_Value;
    // The record is looked up again for each attribute because emplace_back may move the whole
    // list, which would leave a kept pointer dangling.
    void* target = field->m_Address(build->m_List->back());
    switch (field->m_Kind) {
    case FieldKind::String:
        AssignDataString(*static_cast<ParticleId*>(target), text, kChannel);
        break;
    case FieldKind::Float: {
        const float v = ParseDataFloat(text);
        std::memcpy(target, &v, sizeof(v));
        break;
    }
    case FieldKind::Floats2:
        ReadFloatsAt(target, text, 2);
        break;
    case FieldKind::Floats5:
        ReadFloatsAt(target, text, 5);
        break;
    case FieldKind::Int: {
        const int32_t v = ParseDataInt(text);
        std::memcpy(target, &v, sizeof(v));
        break;
    }
    case FieldKind::Color: {
        // The cast keeps the bits of a negative number: -1 becomes 0xFFFFFFFF, all four channels
        // at 255.
        const CColor c = CColor::FromArgb(uint32_t(ParseDataInt(text)));
        std::memcpy(target, &c, sizeof(c));
        break;
    }
    }
}

} // namespace

// Plain numbers are set explicitly since they would otherwise hold indeterminate values, and
// BuildDump copies records byte for byte. m_Reserved gets its only non-zero default here.
ParticleDeclaration::ParticleDeclaration()
    : m_Direction(0), m_Spread(0), m_StartSpeedMax(0), m_StartSpeedMin(0), m_RadialAccMax(0), m_RadialAccMin(0),
      m_TangentialAccMax(0), m_TangentialAccMin(0), m_GravityMax(0), m_GravityMin(0), m_WindMax(0), m_WindMin(0),
      m_LifeTimeMax(0), m_LifeTimeMin(0), m_MaxLifeParticles(0), m_Emission(0), m_Reserved(0.0001f),
      m_SystemLifeTime(0), m_Flags(0), m_WindDirection(0), m_EmitterType(0), m_EmitterAngle(0), m_Spin(), m_Size() {}

CParticleDeclarations& CParticleDeclarations::GetInstance() {
    // Held through a pointer so that no destructor runs at exit, and code that runs late can still
    // use the library.
    static CParticleDeclarations* instance = new CParticleDeclarations;  // never destroyed
    return *instance;
}

CParticleDeclarations::CParticleDeclarations() = default;

CParticleDeclarations::~CParticleDeclarations() = default;

bool CParticleDeclarations::Load() {
    return Load(CVirtualFileSystem::GetInstance());
}

bool CParticleDeclarations::Load(CVirtualFileSystem& files) {
    m_Data.Release();
    uint32_t size = 0;
    const char* data = files.ReadFile(kDumpPath, &size);
    if (!data) {
        // XML is used only when the dump cannot be read. A dump that is read but rejected leaves
        // the library empty.
        LoadFromXml();
        return true;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    if (CheckDump(bytes, size)) {
        // The accepted buffer is handed to m_Data together with its file system; only the rejected
        // one is freed in this method.
        m_Data.AdoptFile(files, data, size, alignof(ParticleDeclaration));
        return true;
    }
    // The version sits in the top byte of the magic: 0x01524150 >> 24 is 1. A file shorter than
    // four bytes reports 0.
    const uint32_t magic = size >= 4 ? ReadDataU32(bytes) : 0;
    ShowMessageFormat("Error",
                      "'properties/particles.bindump' has wrong format version or is corrupted.\n"
                      "Supported format: %i, format in bindump: %i",
                      kParticleDumpVersion, int(magic >> 24));
    files.FreeFile(data);
    return true;
}

void CParticleDeclarations::LoadFromXml() {
    m_Data.Release();
    std::vector<ParticleDeclaration> list;
    // The single file wins as soon as it opens, even if it holds no particle records; the folder
    // is then not searched.
    if (!LoadXmlFile(u"properties/particle.xml", list)) {
        std::vector<std::u16string> files;
        FindFiles(files, u"properties/particles/*.xml");
        for (const std::u16string& path : files) LoadXmlFile(path.c_str(), list);
    }
    m_Data.AdoptBuilt(BuildDump(std::move(list)));
}

bool CParticleDeclarations::LoadXmlFile(const char16_t* path, std::vector<ParticleDeclaration>& list) {
    uint32_t size = 0;
    const void* data = MapFileReadOnly(path, &size);
    if (!data) return false;
    ParseXml(static_cast<const char*>(data), size, list);
    // Unmapping has to wait until parsing is done, as the parser reads directly from the mapped
    // text.
    UnmapFile(data);
    return true;
}

void CParticleDeclarations::ParseXml(const char* text, std::size_t size, std::vector<ParticleDeclaration>& list) {
    ParticleBuild build;
    build.m_List = &list;
    XmlParse(text, size, &build, OnElementStart, OnAttribute, nullptr, nullptr, nullptr);
}

std::vector<uint8_t> CParticleDeclarations::BuildDump(std::vector<ParticleDeclaration> list) {
    // Records of one id keep their order of reading.
    std::stable_sort(list.begin(), list.end(), [](const ParticleDeclaration& a, const ParticleDeclaration& b) {
        // Find relies on this same Compare order; changing one without the other makes lookups
        // miss.
        return a.m_Id.Compare(b.m_Id) < 0;
    });
    // Caps the count so the whole image fits a 32-bit size: at 384 bytes a record that is 11184810
    // records, and any beyond it are dropped from the end of the sorted list.
    const std::size_t count = std::min<std::size_t>(list.size(), (UINT32_MAX - 8) / kRecordSize);
    std::vector<uint8_t> dump(8 + kRecordSize * count);
    PutDataU32(dump.data(), kParticleDumpMagic);
    PutDataU32(dump.data() + 4, uint32_t(count));
    // An empty list may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count) std::memcpy(dump.data() + 8, list.data(), kRecordSize * count);
    return dump;
}

bool CParticleDeclarations::CheckDump(const uint8_t* data, std::size_t size) {
    if (!data || size < 8 || size > UINT32_MAX || ReadDataU32(data) != kParticleDumpMagic) return false;
    const std::size_t count = ReadDataU32(data + 4);
    // Dividing the size avoids multiplying an unchecked count, which could overflow. With 776
    // bytes the result is (776 - 8) / 384 = 2, so the header must say 2.
    if ((size - 8) / kRecordSize != count) return false;
    // Loaded systems copy the record and later assign to its texture name,
    // so both strings must carry their real capacity.
    for (std::size_t i = 0; i < count; ++i) {
        ParticleDeclaration record;
        // Copied into a local record because the raw bytes need not be aligned for one yet. The 88
        // below has to follow the capacity of ParticleId.
        std::memcpy(static_cast<void*>(&record), data + 8 + kRecordSize * i, kRecordSize);
        if (!IsValidFixedStringImage(record.m_Id, 88) || !IsValidFixedStringImage(record.m_TextureId, 88))
            return false;
    }
    return true;
}

uint32_t CParticleDeclarations::GetCount() const {
    return m_Data.Data() ? ReadDataU32(m_Data.Data() + 4) : 0;
}

// Binary search over the held records. The result points into m_Data, so it is valid only until
// the next Load, LoadFromXml or Unload. Among records sharing an id it returns the first one
// probed: the earlier of two, but the middle one of three if nothing else is held.
const ParticleDeclaration* CParticleDeclarations::Find(const CFixedStringBase<char>& id) const {
    if (!m_Data.Data()) return nullptr;
    const auto* records = reinterpret_cast<const ParticleDeclaration*>(m_Data.Data() + 8);
    int64_t low = 0;
    // Signed, so an empty library gives -1 and the loop is never entered.
    int64_t high = int64_t(GetCount()) - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        const ParticleDeclaration& record = records[middle];
        if (record.m_Id.Equals(id)) return &record;
        if (record.m_Id.Compare(id) > 0) high = middle - 1;
        else low = middle + 1;
    }
    return nullptr;
}

bool CParticleDeclarations::Save() const {
    return SaveTo(u"properties/particles.bindump");
}

bool CParticleDeclarations::SaveTo(const char16_t* path) const {
    // The held image already has the dump's layout, header included, so nothing is converted here.
    return m_Data.SaveBuilt(path);
}

} // namespace bf
