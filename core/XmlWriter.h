#pragma once
// Writes the program's own small XML files (player profiles, settings). The
// document grows in memory in chunks of kChunkSize bytes, so appending never
// moves text already written, and is saved in one go. No indentation: every
// start tag that gets children and every end tag ends with a line break.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bf {

class CXmlWriter {
public:
    static constexpr uint32_t kChunkSize = 0x40000;

    // One element: its start tag on construction, attributes while it is
    // open, its end on Close. The name must outlive the element.
    class CElement {
    public:
        CElement(CXmlWriter& writer, const char* name);
        // A child: first ends the parent's start tag when it had no children yet.
        CElement(CElement& parent, const char* name);

        // name="value" and a space; the value is escaped.
        void WriteAttribute(const char* name, const char* value);
        void WriteAttribute(const char* name, const std::string& value) { WriteAttribute(name, value.c_str()); }
        // The same with a UTF-16 value, written as UTF-8.
        void WriteAttributeW(const char* name, const char16_t* value);
        void WriteAttributeW(const char* name, const std::u16string& value) { WriteAttributeW(name, value.c_str()); }
        // Writes the end once: "</name>\n" after children, "/>\n" without.
        void Close();

    private:
        void MarkHasChildren();

        const char* m_Name;
        bool m_HasChildren;
        bool m_Closed;
        CXmlWriter& m_Writer;
    };

    // With declaration, starts with <?xml version="1.0" encoding="UTF-8"?>.
    explicit CXmlWriter(bool declaration);
    ~CXmlWriter();
    CXmlWriter(const CXmlWriter&) = delete;
    CXmlWriter& operator=(const CXmlWriter&) = delete;

    // Appends length bytes of text; -1 means up to its terminator.
    void Write(const char* text, int length = -1);
    // Appends the UTF-8 form of the text, escaped for XML.
    void WriteEscapedWide(const std::u16string& text);

    // Saves the document (line breaks stored as CR LF) through
    // platform::SafeFileWriter: a failure leaves any old file untouched.
    // With a backup suffix the previous file stays as path + suffix. Logs
    // failures on the channel "xmlwriter" and returns whether the file was
    // saved; error, when given, receives the reason.
    bool SaveToFile(const char16_t* path, const char* backupSuffix = nullptr, std::string* error = nullptr) const;

    // A malloc'ed copy of the whole document that the caller frees; false when
    // there is nothing to copy.
    bool GetBuffer(char** buffer, std::size_t* size) const;

private:
    // Appends text escaped for XML (see XmlEscape) without a shared buffer.
    void WriteEscaped(const char* text, std::size_t length);

    std::vector<char*> m_Chunks;
    uint32_t m_Used;  // bytes used in the last chunk
};

// The text with bytes 0 to 31 written as "&#xHH;" and " & ' < > as entities;
// every other byte (UTF-8 sequences included) is copied. The result lives in
// a shared buffer valid until the next call: main thread only.
const std::string& XmlEscape(const std::string& text);
// WideToUtf8, then XmlEscape (same shared buffer).
const std::string& XmlEscapeWide(const std::u16string& text);
// Text in the ANSI code page: AnsiToWide, then XmlEscapeWide.
const std::string& XmlEscapeAnsi(const std::string& text);

} // namespace bf
