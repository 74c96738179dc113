// Locked note bodies: the stored text is base64 of "KVN1", a mode byte and
// either the Windows data-protection blob (mode 1, bound to the account) or
// salt, nonce, GCM tag and AES-256-GCM cipher text under a key derived from a
// password (mode 2). Nothing secret is stored; secrets are wiped after use.
#pragma once

#include "fw/Win32.h"

#include <bcrypt.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korv {

using Bytes = std::vector<uint8_t>;

// Bytes that are wiped (in a way the compiler keeps) when they go.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(size_t size) : m_bytes(size) {}
    ~SecretBytes() { Wipe(); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    // The UTF-8 bytes of a text, made without a copy that would stay behind.
    static void FromText(const std::wstring& text, SecretBytes& out);
    void Wipe();
    void Resize(size_t size);  // wipes first
    uint8_t* Data() { return m_bytes.data(); }
    const uint8_t* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

constexpr unsigned kPasswordRounds = 200000;
constexpr size_t kNoteKeyBytes = 32;
constexpr size_t kNoteSaltBytes = 16;
constexpr size_t kNoteNonceBytes = 12;
constexpr size_t kNoteTagBytes = 16;
// Magic, mode, salt, nonce and tag: a mode-2 envelope is never shorter.
constexpr size_t kNoteEnvelopeHeader = 4 + 1 + kNoteSaltBytes + kNoteNonceBytes + kNoteTagBytes;

// With '=' padding and no line breaks; empty on failure.
std::wstring Base64Encode(const Bytes& bytes);
// CR, LF, TAB and blanks are ignored; false when nothing is left or it is no base64.
bool Base64Decode(const std::wstring& text, Bytes& out);
// PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes. The product always derives
// 32 bytes in kPasswordRounds rounds.
bool DerivePasswordKey(const std::wstring& password, const Bytes& salt, SecretBytes& key,
                       unsigned rounds = kPasswordRounds, size_t keyBytes = kNoteKeyBytes);

struct AesGcmHandles {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_KEY_HANDLE key = nullptr;

    AesGcmHandles() = default;
    ~AesGcmHandles() { Close(); }
    AesGcmHandles(const AesGcmHandles&) = delete;
    AesGcmHandles& operator=(const AesGcmHandles&) = delete;
    // The key first, then the algorithm.
    void Close();
};

bool OpenAesGcmKey(const uint8_t* key, size_t size, AesGcmHandles& handles);
// One AES-GCM pass without associated data; the tag is written, respectively checked.
bool AesGcmEncrypt(AesGcmHandles& handles, const uint8_t* nonce, const uint8_t* plain, size_t size, uint8_t* cipher,
                   uint8_t* tag);
// The system's status: 0 opened, STATUS_AUTH_TAG_MISMATCH for a wrong tag.
NTSTATUS AesGcmDecrypt(AesGcmHandles& handles, const uint8_t* nonce, const uint8_t* tag, const uint8_t* cipher,
                       size_t size, uint8_t* plain);

class NoteCipher {
public:
    enum Mode { kWindowsAccount = 1, kPassword = 2 };
    enum DecryptResult { kOpened = 0, kWrongPassword = 1, kDamaged = 2 };

    static std::shared_ptr<NoteCipher> ForWindowsAccount();
    static std::shared_ptr<NoteCipher> FromPassword(const std::wstring& password);
    static std::shared_ptr<NoteCipher> FromStored(const std::wstring& stored, const std::wstring& password);
    // 0 not a stored text, else its mode.
    static int StoredKind(const std::wstring& text);

    bool Encrypt(const std::wstring& plain, std::wstring& stored) const;
    int Decrypt(const std::wstring& stored, std::wstring& plain) const;

    int Mode() const { return m_mode; }
    const Bytes& Salt() const { return m_salt; }

private:
    explicit NoteCipher(int mode) : m_mode(mode) {}

    int m_mode;
    Bytes m_salt;
    SecretBytes m_key;
};

}  // namespace korv
