// Outside XML through the tokenizer (every callback, every slice read in
// full) and the settings loader, then every typed reader over every value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Settings.h"
#include "core/XmlParse.h"

namespace {

// Touches every byte of a slice so that reads outside the buffer are caught.
unsigned Touch(const char* p, uint32_t length) {
    unsigned sum = 0;
    for (uint32_t i = 0; i < length; ++i) sum += static_cast<unsigned char>(p[i]);
    return sum;
}

unsigned g_Sink;

void Start(void*, bf::XmlLevel* levels, int depth) { g_Sink += Touch(levels[depth].m_Name, levels[depth].m_NameLength); }
void Attribute(void*, bf::XmlLevel*, int, const bf::XmlText& name, const bf::XmlText& value, bool) {
    g_Sink += Touch(name.m_Begin, name.m_Length) + Touch(value.m_Begin, value.m_Length);
}
void Text(void*, bf::XmlLevel* levels, int depth, bool) { g_Sink += Touch(levels[depth].m_Text, levels[depth].m_TextLength); }
void End(void*, bf::XmlLevel* levels, int depth) { g_Sink += levels[depth].m_NameLength; }

void ReadAll(const bf::core::CSettingsGroup& group, int depth) {
    for (std::size_t i = 0; i < group.GetValueCount(); ++i) {
        const bf::CPooledString& key = group.GetValueName(i);
        g_Sink += static_cast<unsigned>(group.GetInt(key)) + group.GetUInt(key);
        g_Sink += static_cast<unsigned>(group.GetFloat(key) != 0) + static_cast<unsigned>(group.GetBool(key));
        g_Sink += static_cast<unsigned>(group.GetPoint(key).x) + static_cast<unsigned>(group.GetRect(key).height);
        g_Sink += static_cast<unsigned>(group.GetVector2(key).y != 0) + static_cast<unsigned>(group.GetColor(key).alpha);
        g_Sink += static_cast<unsigned>(group.GetWString(key).size());
    }
    // The loader nests no deeper than the tokenizer's 64 levels.
    if (depth > 64) __builtin_trap();
    for (const bf::core::CSettingsGroup* child = group.FindFirstChild(); child; child = child->FindNextSibling()) {
        ReadAll(*child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    bf::XmlParse(text, size, nullptr, Start, Attribute, End, End, Text);

    bf::core::CSettings settings;
    if (settings.ParseXml(text, size)) {
        ReadAll(settings, 0);
        bf::core::CSettingsGroup copy;
        settings.CopyTo(copy);
    }
    return 0;
}
