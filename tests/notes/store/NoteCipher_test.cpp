/*
 * These tests pin down how a note's text is locked into a Base64 envelope and opened again. They
 * start with the building blocks (Base64, password key derivation, AES-GCM against published
 * vectors) and go on to whole envelopes in password and account mode. The byte offsets used
 * throughout follow one password layout: magic at 0, mode at 4, salt at 5, nonce at 21, tag at 33,
 * cipher text from 49. A cipher object holds the key for one salt, and most password tests share
 * one object to save derivations. The last test exchanges envelopes with Python in both
 * directions.
 */
#include "notes/store/NoteCipher.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "notes/store/NoteEnvelopeHost.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <cstring>

using korv::Bytes;
using korv::NoteCipher;

namespace {

// Takes two digits at a time, high digit first. Testing i + 1 against the size keeps an empty
// string out of the loop and drops a single digit left at the end. std::stoi throws on a pair that
// does not start with a hex digit.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// With a size of 0 the pointer is not read, so the null data() of an empty vector may be passed.
// The digits are lower case, as in the expected strings.
std::string ToHex(const uint8_t* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

// A gtest ASSERT needs a function that returns void, so a failed decoding is recorded here with
// EXPECT and the caller goes on with whatever bytes there are.
Bytes Decoded(const std::wstring& stored) {
    Bytes data;
    EXPECT_TRUE(korv::Base64Decode(stored, data));
    return data;
}

std::wstring Encoded(const Bytes& data) { return korv::Base64Encode(data); }

// Calling this twice with one text gives two different envelopes, because the nonce is fresh for
// each encryption. Tests that compare bytes must therefore keep the returned text.
std::wstring Locked(const NoteCipher& cipher, const std::wstring& plain) {
    std::wstring stored;
    EXPECT_TRUE(cipher.Encrypt(plain, stored));
    return stored;
}

// One password cipher for the tests that need no fresh salt: each derivation
// costs 200000 rounds.
const std::shared_ptr<NoteCipher>& SharedPasswordCipher() {
    // Initialised at the first call and kept until the process ends, so the tests that use it see
    // the same salt in whatever order they run.
    static const std::shared_ptr<NoteCipher> cipher = NoteCipher::FromPassword(L"geheim");
    return cipher;
}

}  // namespace

TEST(NoteBase64, RoundTripsAndIgnoresWhiteSpace) {
    const Bytes bytes = {0, 1, 2, 0xFB, 0xFF, 'K'};
    const std::wstring text = korv::Base64Encode(bytes);
    // The last three bytes, FB FF 4B, split into the six-bit values 62, 63, 61 and 11, which are
    // written +/9L. That covers both symbols of the alphabet that are neither letters nor digits.
    EXPECT_EQ(text, L"AAEC+/9L");
    EXPECT_EQ(korv::Base64Encode({'a'}), L"YQ==");
    Bytes back;
    ASSERT_TRUE(korv::Base64Decode(L" AA\r\nEC\t+/9L ", back));
    EXPECT_EQ(back, bytes);
    // White space is skipped, but a text with nothing else in it is refused instead of giving zero
    // bytes. An empty note is thus never taken for decoded data.
    EXPECT_FALSE(korv::Base64Decode(L" \r\n\t", back));
    EXPECT_FALSE(korv::Base64Decode(L"", back));
    EXPECT_FALSE(korv::Base64Decode(L"Ein Satz aus W\u00f6rtern.", back));
    // A long text has no line breaks.
    EXPECT_EQ(korv::Base64Encode(Bytes(300, 7)).find_first_of(L"\r\n"), std::wstring::npos);
}

// PBKDF2-HMAC-SHA256 test vectors of RFC 7914, section 11.
TEST(NotePasswordKey, Rfc7914Vectors) {
    // The salt is kept as characters and turned into bytes at the call; the expected key is 128
    // hex digits, for 64 bytes.
    struct Case {
        std::wstring password;
        std::string salt;
        unsigned rounds;
        std::string key;
    };
    const Case cases[] = {
        {L"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30"
         "bd"
         "509112041d3a19783"},
        {L"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d"
         "07"
         "8478f62b397f33c8d"},
    };
    for (const Case& c : cases) {
        korv::SecretBytes key;
        // SHA-256 yields 32 bytes a block, so asking for 64 makes the derivation run a second
        // block as well. A mistake in the block counter would show in the second half of the key.
        ASSERT_TRUE(korv::DerivePasswordKey(c.password, Bytes(c.salt.begin(), c.salt.end()), key, c.rounds, 64));
        EXPECT_EQ(ToHex(key.Data(), key.Size()), c.key);
    }
    // Without the last two arguments the defaults for rounds and key length apply, the ones meant
    // for notes. The length has to be kNoteKeyBytes.
    korv::SecretBytes productKey;
    ASSERT_TRUE(korv::DerivePasswordKey(L"x", Bytes(16, 1), productKey));
    EXPECT_EQ(productKey.Size(), korv::kNoteKeyBytes);
}

// AES-256-GCM with 96-bit nonces and no associated data: vectors of NIST's
// CAVP (gcmEncryptExtIV256) and of the GCM definition's test cases 13 to 15,
// through the calls the cipher makes.
TEST(NoteAesGcm, ReferenceVectors) {
    // All fields are hex; an empty plain text goes with an empty cipher text and still has a tag.
    struct Case {
        std::string key, nonce, plain, cipher, tag;
    };
    const Case cases[] = {
        {"b52c505a37d78eda5dd34f20c22540ea1b58963cf8e5bf8ffa85f9f2492505b4", "516c33929df5a3284ff463d7", "", "",
         "bdc1ac884d332457a1d2664f168c76f0"},
        {"31bdadd96698c204aa9ce1448ea94ae1fb4a9a0b3c9d773b51bb1822666b8f22", "0d18e06c7c725ac9e362e1ce",
         "2db5168e932556f8089a0622981d017d", "fa4362189661d163fcd6a56d8bf0405a", "d636ac1bbedd5cc3ee727dc2ab4a9489"},
        {std::string(64, '0'), std::string(24, '0'), "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
        {std::string(64, '0'), std::string(24, '0'), std::string(32, '0'), "cea7403d4d606b6e074ec5d3baf39d18",
         "d0d1c8a799996bf0265b98b5d48ab919"},
        {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de"
         "6"
         "57ba637b391aafd255",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7"
         "a"
         "0abcc9f662898015ad",
         "b094dac5d93471bdec1a502270e3cc6c"},
    };
    for (const Case& c : cases) {
        const Bytes key = FromHex(c.key);
        const Bytes nonce = FromHex(c.nonce);
        const Bytes plain = FromHex(c.plain);
        korv::AesGcmHandles handles;
        ASSERT_TRUE(korv::OpenAesGcmKey(key.data(), key.size(), handles));
        // GCM does not pad, so the cipher text is as long as the plain text and one size serves
        // for both buffers.
        Bytes cipher(plain.size());
        uint8_t tag[16] = {};
        ASSERT_TRUE(korv::AesGcmEncrypt(handles, nonce.data(), plain.data(), plain.size(), cipher.data(), tag));
        EXPECT_EQ(ToHex(cipher.data(), plain.size()), c.cipher);
        EXPECT_EQ(ToHex(tag, 16), c.tag);

        // An empty text has no buffers at all, as in the cipher.
        Bytes back(plain.size());
        EXPECT_EQ(korv::AesGcmDecrypt(handles, nonce.data(), tag, cipher.data(), plain.size(), back.data()), 0);
        EXPECT_EQ(ToHex(back.data(), plain.size()), c.plain);
        // One changed bit in the tag must turn the success just seen into a failure, with key,
        // nonce and cipher text as before. The status is cast to unsigned so that it compares with
        // the hex constant without a sign mismatch.
        tag[0] ^= 1;
        EXPECT_EQ(static_cast<uint32_t>(
                      korv::AesGcmDecrypt(handles, nonce.data(), tag, cipher.data(), plain.size(), back.data())),
                  0xC000A002u);
        // Close has to reset both handles to null as well as release them; the next vector opens a
        // new pair.
        handles.Close();
        EXPECT_EQ(handles.key, nullptr);
        EXPECT_EQ(handles.algorithm, nullptr);
    }
}

TEST(NoteCipherPassword, EnvelopeAndRoundTrips) {
    const auto& cipher = SharedPasswordCipher();
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->Mode(), NoteCipher::kPassword);
    ASSERT_EQ(cipher->Salt().size(), 16u);

    const std::wstring empty = Locked(*cipher, L"");
    const Bytes data = Decoded(empty);
    // An empty text leaves the bare frame: 4 magic, 1 mode, 16 salt, 12 nonce and 16 tag bytes
    // make 49. This is also the shortest password envelope that is accepted.
    ASSERT_EQ(data.size(), 49u);
    EXPECT_EQ(std::memcmp(data.data(), "KVN1", 4), 0);
    EXPECT_EQ(data[4], 2);
    EXPECT_TRUE(std::equal(cipher->Salt().begin(), cipher->Salt().end(), data.begin() + 5));
    // The old value shows that opening an empty note really overwrites the output and does not
    // just leave it alone.
    std::wstring plain = L"old";
    EXPECT_EQ(cipher->Decrypt(empty, plain), NoteCipher::kOpened);
    EXPECT_EQ(plain, L"");
    // Even without cipher text the tag is checked.
    const auto wrong = NoteCipher::FromStored(empty, L"falsch");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->Decrypt(empty, plain), NoteCipher::kWrongPassword);

    for (const std::wstring& text :
         {std::wstring(L"Gr\u00fc\u00dfe \U0001F600\nzweite Zeile"), std::wstring(5000, L'x')}) {
        const std::wstring a = Locked(*cipher, text);
        const std::wstring b = Locked(*cipher, text);
        EXPECT_NE(a, b);  // a fresh nonce each time
        // The length counts UTF-8 bytes, not characters. The first text has 7 + 1 + 4 + 1 + 12 =
        // 25 of them, the emoji taking 4, so its envelope has 74 bytes.
        EXPECT_EQ(Decoded(a).size(), 49 + korv::WideToUtf8(text).size());
        for (const std::wstring& stored : {a, b}) {
            EXPECT_EQ(cipher->Decrypt(stored, plain), NoteCipher::kOpened);
            EXPECT_EQ(plain, text);
        }
        EXPECT_EQ(NoteCipher::StoredKind(a), 2);
    }
}

TEST(NoteCipherPassword, WrongPasswordDamageAndCuts) {
    const auto& cipher = SharedPasswordCipher();
    const std::wstring stored = Locked(*cipher, L"Kontonummer 1234");
    const auto right = NoteCipher::FromStored(stored, L"geheim");
    // Differs from the right password in the case of one letter, which must be enough to refuse
    // it.
    const auto wrong = NoteCipher::FromStored(stored, L"Geheim");
    ASSERT_TRUE(right && wrong);
    // A marker that a failed Decrypt must leave standing, so that a caller never shows half-opened
    // or unchecked text.
    std::wstring plain = L"unchanged";
    EXPECT_EQ(wrong->Decrypt(stored, plain), NoteCipher::kWrongPassword);
    EXPECT_EQ(plain, L"unchanged");
    EXPECT_EQ(right->Decrypt(stored, plain), NoteCipher::kOpened);
    EXPECT_EQ(plain, L"Kontonummer 1234");

    const Bytes data = Decoded(stored);
    struct Case {
        const char* what;
        size_t offset;  // a byte changed there
        int expected;
    };
    // Changes to cipher text, tag or nonce all end in a tag mismatch, which looks just like a
    // wrong password. Salt, magic and mode can be told apart from the header and give kDamaged.
    // The changed mode is 2 ^ 1 = 3, which is no known mode. With 16 bytes of text the envelope
    // has 65 bytes, so the last cipher byte is at 64.
    const Case changes[] = {{"cipher text", 49, NoteCipher::kWrongPassword},
                            {"last cipher byte", data.size() - 1, NoteCipher::kWrongPassword},
                            {"tag", 33, NoteCipher::kWrongPassword},
                            {"nonce", 21, NoteCipher::kWrongPassword},
                            {"salt", 5, NoteCipher::kDamaged},
                            {"magic", 0, NoteCipher::kDamaged},
                            {"mode", 4, NoteCipher::kDamaged}};
    for (const Case& c : changes) {
        // Works on a new copy for each case, so that one change does not carry over into the next.
        Bytes changed = data;
        changed[c.offset] ^= 0x01;
        plain = L"unchanged";
        EXPECT_EQ(right->Decrypt(Encoded(changed), plain), c.expected) << c.what;
        EXPECT_EQ(plain, L"unchanged") << c.what;
    }
    // The cuts end one byte short of the full frame, after the mode, after the magic, and before
    // anything at all. FromStored gives no cipher for them, so callers must test its result.
    for (size_t size : {48u, 5u, 4u, 0u}) {
        const Bytes cut(data.begin(), data.begin() + static_cast<ptrdiff_t>(size));
        EXPECT_EQ(right->Decrypt(Encoded(cut), plain), NoteCipher::kDamaged) << size;
        EXPECT_FALSE(NoteCipher::FromStored(Encoded(cut), L"geheim")) << size;
    }
    EXPECT_EQ(right->Decrypt(L"kein base64 %%%", plain), NoteCipher::kDamaged);

    // Split over lines and with blanks, it opens like the one-line text.
    std::wstring spread;
    // Puts CR LF and a blank after every tenth character. The 65 bytes make 88 characters, so
    // there are eight breaks, and they also fall inside groups of four.
    for (size_t i = 0; i < stored.size(); ++i)
        spread += (i % 10 == 9) ? std::wstring(1, stored[i]) + L"\r\n " : std::wstring(1, stored[i]);
    EXPECT_EQ(right->Decrypt(spread, plain), NoteCipher::kOpened);
}

TEST(NoteCipherPassword, EmptyAndNonAsciiPasswords) {
    // An empty password counts as a password like others. The second one holds letters outside
    // ASCII and a character that takes two UTF-16 units.
    for (const std::wstring& password : {std::wstring(), std::wstring(L"P\u00e4\u00df \U0001F511 w\u00f6rt")}) {
        const auto cipher = NoteCipher::FromPassword(password);
        ASSERT_TRUE(cipher);
        const std::wstring stored = Locked(*cipher, L"\u00c4rger");
        // Derives the key a second time, from the stored salt, so both derivations must turn the
        // password into the same bytes.
        const auto reopened = NoteCipher::FromStored(stored, password);
        ASSERT_TRUE(reopened);
        std::wstring plain;
        EXPECT_EQ(reopened->Decrypt(stored, plain), NoteCipher::kOpened);
        EXPECT_EQ(plain, L"\u00c4rger");
    }
}

TEST(NoteCipherKinds, StoredKind) {
    // Without the blanks these are 18 letters, all of the Base64 alphabet, so here it is not a
    // foreign character that tells a plain note from an envelope.
    EXPECT_EQ(NoteCipher::StoredKind(L"Einkaufen Milch Brot"), 0);
    EXPECT_EQ(NoteCipher::StoredKind(L""), 0);
    EXPECT_EQ(NoteCipher::StoredKind(Encoded({'K', 'V', 'N', '1', 3, 0, 0})), 0);
    EXPECT_EQ(NoteCipher::StoredKind(Encoded({'K', 'V', 'N', '1', 2})), 0);  // 5 bytes are too few
    EXPECT_EQ(NoteCipher::StoredKind(Encoded({'K', 'V', 'N', '2', 1, 0})), 0);
    EXPECT_EQ(NoteCipher::StoredKind(Encoded({'K', 'V', 'N', '1', 1, 0})), 1);
    EXPECT_FALSE(NoteCipher::FromStored(Encoded({'K', 'V', 'N', '1', 3, 0}), L""));
    // Six bytes will do for account mode, since FromStored looks at the header and leaves the
    // protected blob to Decrypt. The password plays no part.
    EXPECT_EQ(NoteCipher::FromStored(Encoded({'K', 'V', 'N', '1', 1, 0}), L"")->Mode(), NoteCipher::kWindowsAccount);
}

// Wine's data protection is not bound to an account, so a text protected by
// another account cannot be made here: only the round trip and the refusals of
// the other mode run; the account binding is the system's, on Windows.
TEST(NoteCipherAccount, RoundTripAndOtherModeRefusals) {
    const auto account = NoteCipher::ForWindowsAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->Mode(), NoteCipher::kWindowsAccount);
    EXPECT_TRUE(account->Salt().empty());
    for (const std::wstring& text : {std::wstring(), std::wstring(L"Tagebuch \u00e4\u00f6\u00fc\n\U0001F600")}) {
        const std::wstring stored = Locked(*account, text);
        EXPECT_EQ(NoteCipher::StoredKind(stored), 1);
        std::wstring plain = L"x";
        EXPECT_EQ(account->Decrypt(stored, plain), NoteCipher::kOpened);
        EXPECT_EQ(plain, text);
        // A cipher of the other mode answers kDamaged and not kWrongPassword, as no password could
        // open this text with it.
        EXPECT_EQ(SharedPasswordCipher()->Decrypt(stored, plain), NoteCipher::kDamaged);
        EXPECT_EQ(NoteCipher::FromStored(stored, L"egal")->Mode(), NoteCipher::kWindowsAccount);
    }
    const std::wstring byPassword = Locked(*SharedPasswordCipher(), L"pw");
    std::wstring plain;
    EXPECT_EQ(account->Decrypt(byPassword, plain), NoteCipher::kDamaged);

    // A blob the system does not accept (as one from another account or machine).
    Bytes data = Decoded(Locked(*account, L"abc"));
    // Starts after magic and mode. With these five bytes intact the envelope still passes as
    // account mode, and the refusal has to come from the system's check of the blob.
    for (size_t i = 5; i < data.size(); ++i)
        data[i] ^= 0x5A;
    EXPECT_EQ(account->Decrypt(Encoded(data), plain), NoteCipher::kDamaged);
}

TEST(NoteCipherPassword, CipherOfAnotherSaltRefuses) {
    const auto other = NoteCipher::FromPassword(L"geheim");
    ASSERT_TRUE(other);
    EXPECT_NE(other->Salt(), SharedPasswordCipher()->Salt());
    std::wstring plain = L"same";
    // The password is the same, but the key belongs to another salt. The envelope's salt gives
    // that away, so the answer is kDamaged; a cipher made by FromStored would open it.
    EXPECT_EQ(other->Decrypt(Locked(*SharedPasswordCipher(), L"x"), plain), NoteCipher::kDamaged);
    EXPECT_EQ(plain, L"same");
}

// Both directions against the host's python3-cryptography: it opens our
// stored texts from the password and builds envelopes that we open.
TEST(NoteCipherInterop, PythonOpensOursAndWeOpenPythons) {
    korvtest::TempDir dir;

    struct Job {
        std::wstring password;
        std::wstring plain;
    };
    const Job jobs[] = {{L"geheim", L"Kontonummer 1234"},
                        {L"", L""},
                        {L"P\u00e4\u00df \U0001F511", L"\u00c4rger \u00fcber Stra\u00dfe\n\U0001F600 zweite Zeile"},
                        {L"lang", std::wstring(3000, L'z')}};
    korv::JsonValue request = korv::JsonValue::MakeObject();
    korv::JsonValue open = korv::JsonValue::MakeArray();
    korv::JsonValue build = korv::JsonValue::MakeArray();
    // Each job adds one entry to both arrays, so the answers can be matched with the jobs by
    // index.
    for (const Job& j : jobs) {
        const auto cipher = NoteCipher::FromPassword(j.password);
        ASSERT_TRUE(cipher);
        open.Push(korvtest::OpenJob(j.password, Locked(*cipher, j.plain)));
        korv::JsonValue b = korv::JsonValue::MakeObject();
        b.Set(L"password", korv::JsonValue::MakeString(j.password));
        b.Set(L"plain", korv::JsonValue::MakeString(j.plain));
        build.Push(std::move(b));
    }
    request.Set(L"open", std::move(open));
    request.Set(L"build", std::move(build));
    korv::JsonValue answers;
    // An ASSERT that fails inside the helper only leaves the helper. This wrapper ends the test
    // too, before the answers are searched for arrays that may not be there.
    ASSERT_NO_FATAL_FAILURE(korvtest::RunNoteEnvelope(dir.Path(), request, answers));
    const auto& opened = answers.Find(L"opened")->Elements();
    const auto& built = answers.Find(L"built")->Elements();
    ASSERT_EQ(opened.size(), std::size(jobs));
    ASSERT_EQ(built.size(), std::size(jobs));
    for (size_t i = 0; i < std::size(jobs); ++i) {
        ASSERT_TRUE(opened[i].IsString()) << i;
        EXPECT_EQ(opened[i].AsString(), jobs[i].plain) << i;
        const std::wstring& stored = built[i].AsString();
        EXPECT_EQ(NoteCipher::StoredKind(stored), 2) << i;
        const auto cipher = NoteCipher::FromStored(stored, jobs[i].password);
        ASSERT_TRUE(cipher) << i;
        std::wstring plain;
        EXPECT_EQ(cipher->Decrypt(stored, plain), NoteCipher::kOpened) << i;
        EXPECT_EQ(plain, jobs[i].plain) << i;
        // The added character makes a wrong password out of the empty one as well.
        const auto wrong = NoteCipher::FromStored(stored, jobs[i].password + L"!");
        EXPECT_EQ(wrong->Decrypt(stored, plain), NoteCipher::kWrongPassword) << i;
    }
    // A tag Python made, changed by one bit, no longer opens.
    Bytes data = Decoded(built[0].AsString());
    // Offset 40 is the eighth byte of the tag, which runs from 33 to 48. The salt stays as it was,
    // hence kWrongPassword and not kDamaged.
    data[40] ^= 0x80;
    std::wstring plain;
    EXPECT_EQ(NoteCipher::FromStored(built[0].AsString(), jobs[0].password)->Decrypt(Encoded(data), plain),
              NoteCipher::kWrongPassword);
}
