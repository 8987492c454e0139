/*
 * Builds XML as UTF-8 text in a list of fixed-size chunks, then writes it to disk or copies it
 * into one block. Elements append straight to their writer and keep no content of their own, so
 * the order of calls is the order of the document: an element's attributes come before its first
 * child, and a child is closed before its parent. No destructor writes an end tag, so Close must
 * be called on each element. The free escape functions share the writer's escaping loop but leave
 * their result in one global string.
 */
#include "core/XmlWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/Log.h"
#include "core/TextConversion.h"
#include "platform/FileSystem.h"

namespace bf {
namespace {

// Calls sink(bytes, count) for runs of bytes that need no escaping and for
// the replacement of each byte that does.
template <class Sink>
void EscapeInto(const char* text, std::size_t length, Sink&& sink) {
    static const char kHex[] = "0123456789ABCDEF";
    // Start of the plain bytes not yet sent. For a<b the sink gets "a", then "&lt;", then "b".
    std::size_t run = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // Unsigned, because with a signed char the UTF-8 bytes from 0x80 up would be negative and
        // pass the test for control bytes.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const char* entity = nullptr;
        std::size_t entityLength = 0;
        char reference[6];
        if (c < 32) {
            reference[0] = '&';
            reference[1] = '#';
            reference[2] = 'x';
            // c is below 32, so the high digit is 0 or 1: a line feed (10) becomes &#x0A;.
            reference[3] = kHex[c >> 4];
            reference[4] = kHex[c & 15];
            reference[5] = ';';
            entity = reference;
            entityLength = 6;
        } else {
            switch (c) {
            case '"': entity = "&quot;"; entityLength = 6; break;
            case '&': entity = "&amp;"; entityLength = 5; break;
            case '\'': entity = "&apos;"; entityLength = 6; break;
            case '<': entity = "&lt;"; entityLength = 4; break;
            case '>': entity = "&gt;"; entityLength = 4; break;
            // Continues the for loop, leaving the byte in the current run.
            default: continue;
            }
        }
        if (i > run) sink(text + run, i - run);
        sink(entity, entityLength);
        run = i + 1;
    }
    if (length > run) sink(text + run, length - run);
}

// Writes the text with each line feed stored as carriage return and line
// feed.
bool WriteWithCrLf(platform::SafeFileWriter& out, const char* data, std::size_t size, std::string& scratch) {
    scratch.clear();
    scratch.reserve(size + size / 16 + 16);
    for (std::size_t i = 0; i < size; ++i) {
        // Looks at one byte at a time, so a chunk boundary beside a line feed does not matter.
        // Line feeds in escaped values are already &#x0A; and stay as they are.
        if (data[i] == '\n') scratch.push_back('\r');
        scratch.push_back(data[i]);
    }
    return out.Write(scratch.data(), scratch.size());
}

std::string g_EscapeBuffer;

} // namespace

// --- CXmlWriter -----------------------------------------------------------

CXmlWriter::CXmlWriter(bool declaration) : m_Used(0) {
    m_Chunks.reserve(16);
    // Write uses the last chunk without checking that one exists, so the first is made here.
    m_Chunks.push_back(new char[kChunkSize]);
    if (declaration) Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

CXmlWriter::~CXmlWriter() {
    for (char* chunk : m_Chunks) delete[] chunk;
}

void CXmlWriter::Write(const char* text, int length) {
    std::size_t remaining = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    while (remaining > 0) {
        const std::size_t room = kChunkSize - m_Used;
        // A chunk is added only when the last is full and bytes remain, so every chunk but the
        // last holds exactly kChunkSize bytes; saving and copying rely on this. With 10 bytes of
        // room, a text of 25 puts 10 here and 15 in the next chunk.
        if (room == 0) {
            m_Chunks.push_back(new char[kChunkSize]);
            m_Used = 0;
            continue;
        }
        const std::size_t part = remaining < room ? remaining : room;
        std::memcpy(m_Chunks.back() + m_Used, text, part);
        m_Used += static_cast<uint32_t>(part);
        text += part;
        remaining -= part;
    }
}

void CXmlWriter::WriteEscaped(const char* text, std::size_t length) {
    EscapeInto(text, length, [this](const char* bytes, std::size_t count) { Write(bytes, static_cast<int>(count)); });
}

void CXmlWriter::WriteEscapedWide(const std::u16string& text) {
    const std::string utf8 = WideToUtf8(text);
    WriteEscaped(utf8.data(), utf8.size());
}

bool CXmlWriter::SaveToFile(const char16_t* path, const char* backupSuffix, std::string* error) const {
    if (m_Chunks.empty()) return false;
    platform::SafeFileWriter out(WideToUtf8(std::u16string(path)));
    if (out.Failed()) {
        CLog::GetInstance().PrintWide("xmlwriter", 3, u"Cannot open file to save (\"%ls\")", path);
        if (error) *error = out.Error();
        return false;
    }
    std::string scratch;
    bool ok = true;
    for (std::size_t i = 0; ok && i < m_Chunks.size(); ++i) {
        const std::size_t size = i + 1 < m_Chunks.size() ? kChunkSize : m_Used;
        ok = WriteWithCrLf(out, m_Chunks[i], size, scratch);
    }
    // After a failed write Commit is not called, so a partial document never replaces the old
    // file.
    if (!ok || !out.Commit(backupSuffix)) {
        CLog::GetInstance().PrintWide("xmlwriter", 3, u"Cannot write file to save (\"%ls\")", path);
        if (error) *error = out.Error();
        return false;
    }
    return true;
}

// Unlike the saved file, the copy keeps plain line feeds. It is not zero-terminated, so the caller
// needs the size.
bool CXmlWriter::GetBuffer(char** buffer, std::size_t* size) const {
    if (m_Chunks.empty()) return false;
    // Three chunks with 5 bytes used in the last give 2 * 262144 + 5 = 524293.
    const std::size_t total = (m_Chunks.size() - 1) * static_cast<std::size_t>(kChunkSize) + m_Used;
    // malloc(0) may return null, which would look like a failed allocation.
    char* copy = static_cast<char*>(std::malloc(total ? total : 1));
    if (!copy) return false;
    for (std::size_t i = 0; i < m_Chunks.size(); ++i) {
        const std::size_t part = i + 1 < m_Chunks.size() ? kChunkSize : m_Used;
        std::memcpy(copy + i * kChunkSize, m_Chunks[i], part);
    }
    *buffer = copy;
    *size = total;
    return true;
}

// --- CXmlWriter::CElement -------------------------------------------------

CXmlWriter::CElement::CElement(CXmlWriter& writer, const char* name)
    : m_Name(name), m_HasChildren(false), m_Closed(false), m_Writer(writer) {
    // The start tag stays open, without its '>', until the first child or Close decides how it
    // ends.
    m_Writer.Write("<", 1);
    m_Writer.Write(m_Name);
    m_Writer.Write(" ", 1);
}

CXmlWriter::CElement::CElement(CElement& parent, const char* name)
    : m_Name(name), m_HasChildren(false), m_Closed(false), m_Writer(parent.m_Writer) {
    // Must precede the child's '<', or the child would land inside the parent's start tag.
    parent.MarkHasChildren();
    m_Writer.Write("<", 1);
    m_Writer.Write(m_Name);
    m_Writer.Write(" ", 1);
}

void CXmlWriter::CElement::MarkHasChildren() {
    if (m_HasChildren) return;
    m_Writer.Write(">\n", 2);
    // From here on the start tag is finished; a later attribute of this element would be written
    // into its content.
    m_HasChildren = true;
}

void CXmlWriter::CElement::WriteAttribute(const char* name, const char* value) {
    m_Writer.Write(name);
    m_Writer.Write("=\"", 2);
    m_Writer.WriteEscaped(value, std::strlen(value));
    m_Writer.Write("\" ", 2);
}

void CXmlWriter::CElement::WriteAttributeW(const char* name, const char16_t* value) {
    m_Writer.Write(name);
    m_Writer.Write("=\"", 2);
    m_Writer.WriteEscapedWide(value);
    m_Writer.Write("\" ", 2);
}

void CXmlWriter::CElement::Close() {
    if (m_Closed) return;
    m_Closed = true;
    if (m_HasChildren) {
        m_Writer.Write("</", 2);
        m_Writer.Write(m_Name);
        m_Writer.Write(">\n", 2);
    } else {
        m_Writer.Write("/>\n", 3);
    }
}

// --- escaping ---------------------------------------------------------------

const std::string& XmlEscape(const std::string& text) {
    // Built aside first: text may be the shared buffer itself.
    std::string escaped;
    escaped.reserve(text.size());
    EscapeInto(text.data(), text.size(), [&escaped](const char* bytes, std::size_t count) { escaped.append(bytes, count); });
    // Every call returns a reference to this same string, so a caller needing two results at once
    // must copy the first.
    g_EscapeBuffer.swap(escaped);
    return g_EscapeBuffer;
}

// The temporary UTF-8 string may die on return, since the reference is to the shared buffer.
const std::string& XmlEscapeWide(const std::u16string& text) { return XmlEscape(WideToUtf8(text)); }

const std::string& XmlEscapeAnsi(const std::string& text) { return XmlEscapeWide(AnsiToWide(text)); }

} // namespace bf
