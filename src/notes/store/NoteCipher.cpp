/*
 * Encrypts text to Base64 and back. The stored bytes start with the magic and a mode byte; a DPAPI
 * blob follows, or salt, nonce, tag and AES-GCM cipher text. The factories fix a cipher's mode
 * and, for a password, its salt and key, which Encrypt and Decrypt then just read. Decrypt accepts
 * text of the cipher's own mode and salt, so text made under another salt needs a cipher from
 * FromStored. In between, the plain text is UTF-8 held in SecretBytes.
 */
#include "notes/store/NoteCipher.h"

#include <wincrypt.h>

#include <algorithm>
#include <cstring>

namespace korv {

namespace {

constexpr NTSTATUS kAuthTagMismatch = static_cast<NTSTATUS>(0xC000A002L);
constexpr uint8_t kMagic[4] = {'K', 'V', 'N', '1'};
// Byte 4 is the mode. Each offset builds on the one before, so changing a size moves every later
// field and makes text already stored unreadable.
constexpr size_t kSaltAt = 5;
constexpr size_t kNonceAt = kSaltAt + kNoteSaltBytes;
constexpr size_t kTagAt = kNonceAt + kNoteNonceBytes;
constexpr size_t kCipherAt = kTagAt + kNoteTagBytes;

bool Succeeded(NTSTATUS status) { return status >= 0; }

// More than five bytes means that the mode at index 4 can be read and at least one byte follows
// it.
bool HasMagic(const Bytes& data) { return data.size() > 5 && std::memcmp(data.data(), kMagic, 4) == 0; }

bool Random(uint8_t* into, size_t size) {
    // Without an algorithm handle, BCryptGenRandom needs this flag to pick the system's generator.
    return Succeeded(BCryptGenRandom(nullptr, into, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

// The DPAPI buffer holds the plain text: wiped before it is freed.
struct ProtectedBlob {
    DATA_BLOB blob{};
    bool wipe = false;
    // DPAPI allocates the buffer and leaves its release to the caller through LocalFree. A copy of
    // this struct would free it twice.
    ~ProtectedBlob() {
        if (!blob.pbData) return;
        if (wipe) SecureZeroMemory(blob.pbData, blob.cbData);
        LocalFree(blob.pbData);
    }
};

bool ToUtf16(const SecretBytes& utf8, std::wstring& out) {
    if (utf8.Size() == 0) {
        out.clear();
        return true;
    }
    const auto* bytes = reinterpret_cast<const char*>(utf8.Data());
    // The first call measures, the second converts. With flags of 0, malformed UTF-8 turns into
    // replacement characters and does not fail.
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(utf8.Size()), nullptr, 0);
    if (n <= 0) return false;
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(utf8.Size()), text.data(), n);
    out = std::move(text);
    return true;
}

}  // namespace

void SecretBytes::FromText(const std::wstring& text, SecretBytes& out) {
    out.Wipe();
    if (text.empty()) return;
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return;
    // Sized once before the conversion: a buffer that grew with the text in it would leave copies
    // behind in freed memory.
    out.m_bytes.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), reinterpret_cast<char*>(out.Data()), n,
                        nullptr, nullptr);
}

void SecretBytes::Wipe() {
    // SecureZeroMemory is not optimised away, as a plain memset before a release may be. It must
    // run before clear, while the size is still known.
    if (!m_bytes.empty()) SecureZeroMemory(m_bytes.data(), m_bytes.size());
    m_bytes.clear();
}

void SecretBytes::Resize(size_t size) {
    // Old content is wiped, not carried over, so the caller has to fill the buffer anew.
    Wipe();
    m_bytes.resize(size);
}

std::wstring Base64Encode(const Bytes& bytes) {
    constexpr DWORD kFlags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD size = 0;
    // The measured size includes the terminating null, while the second call reports the length
    // without it; hence the second resize.
    if (!CryptBinaryToStringW(bytes.data(), static_cast<DWORD>(bytes.size()), kFlags, nullptr, &size) || size == 0)
        return {};
    std::wstring text(size, L'\0');
    if (!CryptBinaryToStringW(bytes.data(), static_cast<DWORD>(bytes.size()), kFlags, text.data(), &size)) return {};
    text.resize(size);
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

bool Base64Decode(const std::wstring& text, Bytes& out) {
    std::wstring packed;
    packed.reserve(text.size());
    // White space goes first, so text wrapped over several lines decodes like a single line.
    for (wchar_t c : text)
        if (c != L'\r' && c != L'\n' && c != L'\t' && c != L' ') packed += c;
    if (packed.empty()) return false;
    const DWORD length = static_cast<DWORD>(packed.size());
    DWORD size = 0;
    if (!CryptStringToBinaryW(packed.c_str(), length, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr))
        return false;
    Bytes bytes(size);
    if (!CryptStringToBinaryW(packed.c_str(), length, CRYPT_STRING_BASE64, bytes.data(), &size, nullptr, nullptr))
        return false;
    bytes.resize(size);
    out = std::move(bytes);
    return true;
}

// The same password, salt, rounds and length give the same key, which is how FromStored gets it
// back. The rounds are not part of the stored bytes: with another count, existing text would
// derive another key and answer kWrongPassword. `key` changes only on success.
bool DerivePasswordKey(const std::wstring& password, const Bytes& salt, SecretBytes& key, unsigned rounds,
                       size_t keyBytes) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    // PBKDF2 runs on HMAC, so the hash provider has to be opened with the HMAC flag.
    if (!Succeeded(BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG)))
        return false;
    SecretBytes utf8;
    SecretBytes::FromText(password, utf8);
    SecretBytes derived(keyBytes);
    // An empty password still needs a valid pointer.
    uint8_t none = 0;
    const NTSTATUS status = BCryptDeriveKeyPBKDF2(
        alg, utf8.Size() ? utf8.Data() : &none, static_cast<ULONG>(utf8.Size()), const_cast<uint8_t*>(salt.data()),
        static_cast<ULONG>(salt.size()), rounds, derived.Data(), static_cast<ULONG>(derived.Size()), 0);
    BCryptCloseAlgorithmProvider(alg, 0);
    if (!Succeeded(status)) return false;
    key.Resize(keyBytes);
    std::memcpy(key.Data(), derived.Data(), keyBytes);
    return true;
}

void AesGcmHandles::Close() {
    // The key goes before the provider it was made from. Clearing both handles makes a second
    // Close do nothing.
    if (key) BCryptDestroyKey(key);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
    key = nullptr;
    algorithm = nullptr;
}

// A failure part way can leave the provider open in `handles`, for Close to release. The chaining
// mode is set before the key is made, because the key takes it over from the provider. Its length
// is in bytes and includes the terminating null.
bool OpenAesGcmKey(const uint8_t* key, size_t size, AesGcmHandles& handles) {
    if (!Succeeded(BCryptOpenAlgorithmProvider(&handles.algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0))) return false;
    const wchar_t* mode = BCRYPT_CHAIN_MODE_GCM;
    if (!Succeeded(BCryptSetProperty(handles.algorithm, BCRYPT_CHAINING_MODE,
                                     reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(mode)),
                                     static_cast<ULONG>((wcslen(mode) + 1) * sizeof(wchar_t)), 0)))
        return false;
    return Succeeded(BCryptGenerateSymmetricKey(handles.algorithm, &handles.key, nullptr, 0, const_cast<uint8_t*>(key),
                                                static_cast<ULONG>(size), 0));
}

namespace {

// The struct keeps pointers, not copies, so nonce and tag must live until the call that uses it
// returns. Encryption writes the tag, decryption reads it.
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO GcmInfo(const uint8_t* nonce, uint8_t* tag) {
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    info.pbNonce = const_cast<uint8_t*>(nonce);
    info.cbNonce = static_cast<ULONG>(kNoteNonceBytes);
    info.pbTag = tag;
    info.cbTag = static_cast<ULONG>(kNoteTagBytes);
    return info;
}

}  // namespace

bool AesGcmEncrypt(AesGcmHandles& handles, const uint8_t* nonce, const uint8_t* plain, size_t size, uint8_t* cipher,
                   uint8_t* tag) {
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = GcmInfo(nonce, tag);
    ULONG done = 0;
    // A null output only asks for the size: the empty text needs a buffer too.
    uint8_t none[1] = {};
    const NTSTATUS status =
        BCryptEncrypt(handles.key, const_cast<uint8_t*>(plain ? plain : none), static_cast<ULONG>(size), &info, nullptr,
                      0, cipher ? cipher : none, static_cast<ULONG>(size), &done, 0);
    // GCM does not pad, so the cipher text is exactly as long as the plain text.
    return Succeeded(status) && done == size;
}

// Returns the raw status so that Decrypt can tell a tag mismatch from other failures. What `plain`
// holds counts only on success. The tag is copied because the mode info wants a writable pointer.
NTSTATUS AesGcmDecrypt(AesGcmHandles& handles, const uint8_t* nonce, const uint8_t* tag, const uint8_t* cipher,
                       size_t size, uint8_t* plain) {
    uint8_t tagCopy[kNoteTagBytes];
    std::memcpy(tagCopy, tag, kNoteTagBytes);
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = GcmInfo(nonce, tagCopy);
    ULONG done = 0;
    // A null output would only ask for the size and never check the tag.
    uint8_t none[1] = {};
    return BCryptDecrypt(handles.key, const_cast<uint8_t*>(cipher ? cipher : none), static_cast<ULONG>(size), &info,
                         nullptr, 0, plain ? plain : none, static_cast<ULONG>(size), &done, 0);
}

std::shared_ptr<NoteCipher> NoteCipher::ForWindowsAccount() {
    return std::shared_ptr<NoteCipher>(new NoteCipher(kWindowsAccount));
}

// Each call draws a new salt, so the same password gives a different key every time. Null when the
// random source or the derivation fails.
std::shared_ptr<NoteCipher> NoteCipher::FromPassword(const std::wstring& password) {
    std::shared_ptr<NoteCipher> cipher(new NoteCipher(kPassword));
    cipher->m_salt.resize(kNoteSaltBytes);
    if (!Random(cipher->m_salt.data(), kNoteSaltBytes)) return nullptr;
    if (!DerivePasswordKey(password, cipher->m_salt, cipher->m_key)) return nullptr;
    return cipher;
}

// Rebuilds the cipher from the salt in the stored text. The password is not checked here: a wrong
// one still gives a cipher, and Decrypt then reports it. Account text ignores the password.
std::shared_ptr<NoteCipher> NoteCipher::FromStored(const std::wstring& stored, const std::wstring& password) {
    Bytes data;
    if (!Base64Decode(stored, data) || !HasMagic(data)) return nullptr;
    if (data[4] == kWindowsAccount) return ForWindowsAccount();
    // The length is checked before the salt is copied out.
    if (data[4] != kPassword || data.size() < kNoteEnvelopeHeader) return nullptr;
    std::shared_ptr<NoteCipher> cipher(new NoteCipher(kPassword));
    cipher->m_salt.assign(data.begin() + kSaltAt, data.begin() + kNonceAt);
    if (!DerivePasswordKey(password, cipher->m_salt, cipher->m_key)) return nullptr;
    return cipher;
}

// Looks at the magic and the mode byte without decrypting; 0 for text that is no envelope or has
// another mode.
int NoteCipher::StoredKind(const std::wstring& text) {
    Bytes data;
    if (!Base64Decode(text, data) || !HasMagic(data)) return 0;
    return data[4] == kWindowsAccount || data[4] == kPassword ? data[4] : 0;
}

bool NoteCipher::Encrypt(const std::wstring& plain, std::wstring& stored) const {
    SecretBytes utf8;
    SecretBytes::FromText(plain, utf8);
    Bytes data(kMagic, kMagic + 4);
    data.push_back(static_cast<uint8_t>(m_mode));
    if (m_mode == kWindowsAccount) {
        // The empty text still needs a valid pointer.
        uint8_t none = 0;
        DATA_BLOB in{static_cast<DWORD>(utf8.Size()), utf8.Size() ? utf8.Data() : &none};
        ProtectedBlob out;
        // With UI forbidden, a protection that would need a prompt fails instead of waiting for
        // one.
        if (!CryptProtectData(&in, L"Notiz", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
            return false;
        data.insert(data.end(), out.blob.pbData, out.blob.pbData + out.blob.cbData);
    } else if (m_mode == kPassword && m_key.Size() == kNoteKeyBytes && m_salt.size() == kNoteSaltBytes) {
        AesGcmHandles handles;
        if (!OpenAesGcmKey(m_key.Data(), m_key.Size(), handles)) return false;
        // Sized in full before the pointers into it are taken; growing it later would leave them
        // dangling.
        data.resize(kCipherAt + utf8.Size());
        std::copy(m_salt.begin(), m_salt.end(), data.begin() + kSaltAt);
        // A nonce must not repeat under one key, or GCM loses both secrecy and authenticity. A
        // fresh one per call also makes equal texts look different when stored.
        if (!Random(data.data() + kNonceAt, kNoteNonceBytes)) return false;
        if (!AesGcmEncrypt(handles, data.data() + kNonceAt, utf8.Data(), utf8.Size(), data.data() + kCipherAt,
                           data.data() + kTagAt))
            return false;
    } else {
        return false;
    }
    std::wstring text = Base64Encode(data);
    if (text.empty()) return false;
    // Assigned last, so a failure leaves the caller's text as it was.
    stored = std::move(text);
    return true;
}

int NoteCipher::Decrypt(const std::wstring& stored, std::wstring& plain) const {
    Bytes data;
    if (!Base64Decode(stored, data) || !HasMagic(data)) return kDamaged;
    SecretBytes utf8;
    if (data[4] == kWindowsAccount) {
        // A password cipher does not fall back to the Windows account, although DPAPI might open
        // the blob.
        if (m_mode != kWindowsAccount) return kDamaged;
        DATA_BLOB in{static_cast<DWORD>(data.size() - kSaltAt), data.data() + kSaltAt};
        ProtectedBlob out;
        out.wipe = true;
        if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
            return kDamaged;
        utf8.Resize(out.blob.cbData);
        if (out.blob.cbData) std::memcpy(utf8.Data(), out.blob.pbData, out.blob.cbData);
    } else if (data[4] == kPassword) {
        // Another salt means another key, so such text is turned away as kDamaged before the
        // password is judged. The length test precedes the salt comparison, which reads that far
        // into the data.
        if (m_mode != kPassword || m_key.Size() != kNoteKeyBytes || m_salt.size() != kNoteSaltBytes ||
            data.size() < kNoteEnvelopeHeader || !std::equal(m_salt.begin(), m_salt.end(), data.begin() + kSaltAt))
            return kDamaged;
        AesGcmHandles handles;
        if (!OpenAesGcmKey(m_key.Data(), m_key.Size(), handles)) return kDamaged;
        const size_t size = data.size() - kCipherAt;
        utf8.Resize(size);
        const NTSTATUS status = AesGcmDecrypt(handles, data.data() + kNonceAt, data.data() + kTagAt,
                                              data.data() + kCipherAt, size, utf8.Data());
        // A wrong password derives a wrong key and shows up as a tag mismatch. Changed nonce, tag
        // or cipher bytes look the same from here.
        if (status == kAuthTagMismatch) return kWrongPassword;
        if (!Succeeded(status)) return kDamaged;
    } else {
        return kDamaged;
    }
    // `plain` is first written here, after the tag or DPAPI has vouched for the bytes.
    if (!ToUtf16(utf8, plain)) return kDamaged;
    return kOpened;
}

}  // namespace korv
