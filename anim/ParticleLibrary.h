#pragma once
// The particle library: one ParticleDeclaration per particle system, sorted
// by id, held in the layout of "properties/particles.bindump":
//   u32 magic "PAR" 1, u32 count N, N records of 384 bytes sorted by id.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "anim/DeclarationParsing.h"
#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Geometry.h"

namespace bf {

class CVirtualFileSystem;

constexpr uint32_t kParticleDumpMagic = 0x01524150u;  // "PAR" 1
constexpr int kParticleDumpVersion = 1;

using ParticleId = CFixedString<char, 88>;

// One particle system's parameters; the particle system gives the fields
// their meaning. Times are milliseconds, angles radians, speeds pixels per
// second.
struct ParticleDeclaration {
    ParticleId m_Id;
    CVector2 m_Position;
    float m_Direction;
    float m_Spread;
    float m_StartSpeedMax;
    float m_StartSpeedMin;
    float m_RadialAccMax;
    float m_RadialAccMin;
    float m_TangentialAccMax;
    float m_TangentialAccMin;
    float m_GravityMax;
    float m_GravityMin;
    float m_WindMax;
    float m_WindMin;
    float m_LifeTimeMax;
    float m_LifeTimeMin;
    int32_t m_MaxLifeParticles;
    float m_Emission;
    float m_Reserved;  // carried along unchanged
    float m_SystemLifeTime;
    int32_t m_Flags;
    float m_WindDirection;
    int32_t m_EmitterType;  // 0 rectangle, 1 ellipse, other: the emitter position
    CVector2 m_EmitterSize;
    float m_EmitterAngle;
    float m_Spin[5];  // start, mid-life, end, variation factor, random addition
    float m_Size[5];
    CColor m_StartColor;
    CColor m_MidColor;
    CColor m_EndColor;
    CColor m_VarColor;
    CColor m_BaseVarColor;
    CVector2 m_WindVector;  // (cos, sin) of the wind direction, set by a loaded system
    ParticleId m_TextureId;

    // The values of a declaration that leaves every attribute out.
    ParticleDeclaration();
};

// The record holds fixed strings (not standard layout); GCC and Clang give
// the offsets all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(ParticleDeclaration) == 384, "particle record layout");
static_assert(offsetof(ParticleDeclaration, m_Position) == 96 && offsetof(ParticleDeclaration, m_MaxLifeParticles) == 160 &&
                  offsetof(ParticleDeclaration, m_Reserved) == 168 && offsetof(ParticleDeclaration, m_EmitterType) == 184 &&
                  offsetof(ParticleDeclaration, m_Spin) == 200 && offsetof(ParticleDeclaration, m_StartColor) == 240 &&
                  offsetof(ParticleDeclaration, m_WindVector) == 280 && offsetof(ParticleDeclaration, m_TextureId) == 288,
              "particle record offsets");
#pragma GCC diagnostic pop

class CParticleDeclarations {
public:
    // Created empty on first use, never destroyed.
    static CParticleDeclarations& GetInstance();

    CParticleDeclarations();
    ~CParticleDeclarations();
    CParticleDeclarations(const CParticleDeclarations&) = delete;
    CParticleDeclarations& operator=(const CParticleDeclarations&) = delete;

    // Releases the held data, then reads "properties/particles.bindump"
    // through the file system or, without it, "properties/particle.xml",
    // else every "properties/particles/*.xml", from disk. Always true.
    bool Load();
    bool Load(CVirtualFileSystem& files);
    // The XML half of Load.
    void LoadFromXml();
    // Releases the held data; the database is empty afterwards.
    void Unload() { m_Data.Release(); }

    // The record with that id, or null.
    const ParticleDeclaration* Find(const CFixedStringBase<char>& id) const;

    // Writes data built from XML to "properties/particles.bindump"; false
    // for data read from a dump, or when the file cannot be written.
    bool Save() const;
    bool SaveTo(const char16_t* path) const;

    // Appends the "particle" records of an XML document to list.
    static void ParseXml(const char* text, std::size_t size, std::vector<ParticleDeclaration>& list);
    // Parses one file from disk; false when it cannot be opened.
    static bool LoadXmlFile(const char16_t* path, std::vector<ParticleDeclaration>& list);
    // The held-data image of the records, sorted by id.
    static std::vector<uint8_t> BuildDump(std::vector<ParticleDeclaration> list);
    // True when the bytes form an acceptable dump: magic, a count matching
    // the size (up to 383 trailing bytes pass) and well-formed ids.
    static bool CheckDump(const uint8_t* data, std::size_t size);

    const uint8_t* GetData() const { return m_Data.Data(); }
    uint32_t GetSize() const { return m_Data.Size(); }
    uint32_t GetCount() const;
    // Built from XML (only such data is saved).
    bool IsOwned() const { return m_Data.IsBuilt(); }

private:
    CDeclarationImage m_Data;
};

} // namespace bf
