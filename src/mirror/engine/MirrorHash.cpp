/*
 * Streams a file through a CNG SHA-256 object in fixed chunks, so memory use does not grow with
 * file size. Provider, hash, file and buffer each sit in an owner that releases them on every
 * return. Each failure leaves through Fail, so no partial digest reaches the caller.
 */
#include "mirror/engine/MirrorHash.h"

#include "mirror/engine/MirrorPath.h"

#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <bcrypt.h>
#include <winternl.h>

#include <memory>

namespace korv {

namespace {

constexpr DWORD kChunkBytes = 1048576;
constexpr size_t kBufferAlign = 32;
constexpr ULONG kDigestBytes = 32;

struct AlgorithmCloser {
    void operator()(void* h) const { BCryptCloseAlgorithmProvider(h, 0); }
};
struct HashCloser {
    void operator()(void* h) const { BCryptDestroyHash(h); }
};
using Algorithm = std::unique_ptr<void, AlgorithmCloser>;
using Hash = std::unique_ptr<void, HashCloser>;

// Memory from _aligned_malloc must go back through _aligned_free; plain free or delete would
// corrupt the heap.
struct AlignedFree {
    void operator()(unsigned char* p) const { _aligned_free(p); }
};

// NTSTATUS of CNG to the Win32 vocabulary of the mirror.
uint32_t CodeOf(NTSTATUS status) {
    const ULONG code = RtlNtStatusToDosError(status);
    // A zero code would read as success beside a false result, so it is replaced.
    return code ? code : static_cast<uint32_t>(ERROR_INVALID_FUNCTION);
}

// The code arrives by value, so GetLastError() is read before the cleanup of handles can overwrite
// it.
bool Fail(std::wstring& hex, uint32_t* error, uint32_t code) {
    hex.clear();
    if (error) *error = code;
    return false;
}

}  // namespace

bool FileSha256(const std::wstring& path, std::wstring& hex, MirrorControl* control, uint32_t* error) {
    hex.clear();
    BCRYPT_ALG_HANDLE algRaw = nullptr;
    NTSTATUS status = BCryptOpenAlgorithmProvider(&algRaw, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
    if (!BCRYPT_SUCCESS(status)) return Fail(hex, error, CodeOf(status));
    Algorithm alg(algRaw);
    BCRYPT_HASH_HANDLE hashRaw = nullptr;
    status = BCryptCreateHash(alg.get(), &hashRaw, nullptr, 0, nullptr, 0, 0);
    if (!BCRYPT_SUCCESS(status)) return Fail(hex, error, CodeOf(status));
    // Declared after alg, so the hash is destroyed before its provider closes.
    Hash hash(hashRaw);

    // Full sharing keeps other programs able to write, rename or delete the file while it is read.
    fw::UniqueHandle file(CreateFileW(LongPathForm(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return Fail(hex, error, GetLastError());
    std::unique_ptr<unsigned char, AlignedFree> buffer(
        static_cast<unsigned char*>(_aligned_malloc(kChunkBytes, kBufferAlign)));
    if (!buffer) return Fail(hex, error, ERROR_NOT_ENOUGH_MEMORY);
    for (;;) {
        if (!WaitWhilePaused(control)) return Fail(hex, error, ERROR_REQUEST_ABORTED);
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer.get(), kChunkBytes, &got, nullptr)) return Fail(hex, error, GetLastError());
        // A successful read of zero bytes marks the end; an empty file gets here at once and
        // yields the digest of no data.
        if (got == 0) break;
        status = BCryptHashData(hash.get(), buffer.get(), got, 0);
        if (!BCRYPT_SUCCESS(status)) return Fail(hex, error, CodeOf(status));
    }
    unsigned char digest[kDigestBytes];
    status = BCryptFinishHash(hash.get(), digest, kDigestBytes, 0);
    if (!BCRYPT_SUCCESS(status)) return Fail(hex, error, CodeOf(status));
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    hex.reserve(kDigestBytes * 2);
    for (unsigned char b : digest) {
        // High half first, always two digits: 0x0A becomes "0a".
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return true;
}

}  // namespace korv
