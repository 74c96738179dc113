#include "widgets/feeds/FeedXmlGuard.h"

#include <cstdint>

namespace korv {

namespace {

// Reads the document as a sequence of code units of 1 or 2 bytes.
class Units {
public:
    explicit Units(const std::string& bytes) : m_bytes(bytes) {
        const auto b = [&](size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0x100u; };
        if (b(0) == 0xFF && b(1) == 0xFE) {
            m_width = 2, m_little = true, m_pos = 2;
        } else if (b(0) == 0xFE && b(1) == 0xFF) {
            m_width = 2, m_little = false, m_pos = 2;
        } else if (b(0) != 0x00 && b(1) == 0x00) {
            m_width = 2, m_little = true;  // UTF-16 without a mark: "<" or a blank, then a zero byte
        } else if (b(0) == 0x00 && b(1) != 0x00) {
            m_width = 2, m_little = false;
        } else if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
            m_pos = 3;
        }
    }
    // The unit at offset n from the current one; -1 past the end.
    int Peek(size_t n = 0) const {
        const size_t at = m_pos + n * m_width;
        if (at + m_width > m_bytes.size()) return -1;
        if (m_width == 1) return static_cast<uint8_t>(m_bytes[at]);
        const unsigned lo = static_cast<uint8_t>(m_bytes[at + (m_little ? 0 : 1)]);
        const unsigned hi = static_cast<uint8_t>(m_bytes[at + (m_little ? 1 : 0)]);
        return static_cast<int>(lo | (hi << 8));
    }
    void Skip(size_t n) { m_pos += n * m_width; }
    bool At(const char* text) const {
        for (size_t i = 0; text[i]; ++i)
            if (Peek(i) != static_cast<uint8_t>(text[i])) return false;
        return true;
    }
    // Moves past the next occurrence of text; false when there is none.
    bool SkipPast(const char* text) {
        size_t len = 0;
        while (text[len])
            ++len;
        while (Peek() >= 0) {
            if (At(text)) {
                Skip(len);
                return true;
            }
            Skip(1);
        }
        return false;
    }

private:
    const std::string& m_bytes;
    size_t m_pos = 0;
    size_t m_width = 1;
    bool m_little = true;
};

bool IsXmlSpace(int c) { return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D; }

// A letter, "_", ":" or anything beyond ASCII (a name's first character or
// the first byte of one).
bool IsNameStart(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// U+FEFF once more, in either width: a parser may take a document type
// behind a second mark that a check reading one mark would not see.
bool SkipMark(Units& u) {
    if (u.Peek() == 0xFEFF) {
        u.Skip(1);
        return true;
    }
    if (u.At("\xEF\xBB\xBF")) {
        u.Skip(3);
        return true;
    }
    return false;
}

}  // namespace

bool PrologRefused(const std::string& bytes) {
    Units u(bytes);
    while (SkipMark(u)) {
    }
    for (;;) {
        while (IsXmlSpace(u.Peek()))
            u.Skip(1);
        if (u.At("<?")) {
            if (!u.SkipPast("?>")) return true;
        } else if (u.At("<!--")) {
            if (!u.SkipPast("-->")) return true;
        } else {
            return u.Peek() != '<' || !IsNameStart(u.Peek(1));
        }
    }
}

}  // namespace korv
