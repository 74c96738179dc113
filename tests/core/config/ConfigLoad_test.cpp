/*
 * Drives LoadConfigFile and Config::Save against real files in temporary folders and checks the
 * report, the state of the Config and the bytes left on disk together. A load ends as missing,
 * loaded, newer, broken or kept. The last two read-only situations, newer and kept, are remembered
 * in flags on the Config, and Save refuses while such a flag is set, so the outcome of a load
 * decides what may later be written. Tests of unreadable files replace the wait between read
 * attempts with a callback, which lets them count the retries, or free the file in the middle of
 * them, without delay.
 */
#include "ConfigTestHelpers.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/config/Config.h"
#include "core/config/ConfigLoad.h"
#include "support/TempDir.h"

#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using korv::Config;
using korv::ConfigLoadOptions;
using korv::ConfigLoadOutcome;
using korv::ConfigLoadReport;
using korv::LoadConfigFile;
using korvtest::FileExists;
using korvtest::MakeFileOfSize;
using korvtest::ReadBytes;
using korvtest::TempDir;
using korvtest::WriteBytes;

namespace {

// No real waiting between read attempts; counts them instead.
ConfigLoadOptions CountingWaits(int& waits) {
    ConfigLoadOptions o;
    // The counter is captured by reference and must outlive the returned options. In the tests it
    // is a local declared before the call that uses them.
    o.afterFailedRead = [&waits](int) { ++waits; };
    return o;
}

// Opens an existing file with share mode 0, so other opens that ask for read, write or delete
// access fail until the handle is closed. It cannot be copied, because two owners would close the
// same handle.
class FileLock {
public:
    // OPEN_EXISTING never creates the file: a path that is missing gives a lock that is not held,
    // which Held() reports, and not a new empty file.
    explicit FileLock(const std::wstring& path)
        : m_h(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~FileLock() { Release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return m_h != INVALID_HANDLE_VALUE; }
    // May be called early and again by the destructor. The handle is reset after the close, so a
    // second call does nothing.
    void Release() {
        if (Held()) CloseHandle(m_h);
        m_h = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_h;
};

// Points the process-wide log at a temporary file while it lives.
class ScopedLog {
public:
    // The members are built before this body runs, so the folder and the path are ready when the
    // log is pointed at them.
    ScopedLog() { korv::Log::Init(m_path, korv::Log::kDebug, 0x100000); }
    // The destructor body runs before the members are destroyed, so the log gets another path
    // while the temporary folder still exists.
    ~ScopedLog() { korv::Log::Init(L"", korv::Log::kInfo, 0x100000); }
    ScopedLog(const ScopedLog&) = delete;
    ScopedLog& operator=(const ScopedLog&) = delete;

    // The messages of the lines written at the level.
    std::vector<std::wstring> Messages(const wchar_t* level) const {
        std::vector<std::wstring> out;
        std::istringstream in(ReadBytes(m_path));
        std::string line;
        // The log holds one JSON object per line, with the level under lvl and the text under msg.
        // A line that does not parse fails the test inside ParseJson.
        while (std::getline(in, line)) {
            const korv::JsonValue v = configtest::ParseJson(korv::Utf8ToWide(line));
            if (v.GetString(L"lvl", L"") == level) out.push_back(v.GetString(L"msg", L""));
        }
        return out;
    }

private:
    // Must stay declared before m_path, which is built from it: members are initialised in the
    // order of their declaration.
    TempDir m_dir;
    const std::wstring m_path = m_dir / L"app.log";
};

// A title saved as Latin-1 by a text editor.
const char kLatin1Doc[] = "{\"areas\": [{\"id\": \"area-1\", \"title\": \"B\xFCro\"}]}";

// The language and the single area differ from the first-run defaults (de and four areas), so a
// test can tell a file that was read from one that was not.
const char kGoodDoc[] = R"({"language": "en", "grid": 8, "areas": [{"id": "area-7", "title": "Mine"}]})";

}  // namespace

// A missing file is a success, not an error: the load returns true, reports text id 0 and leaves
// the caller's error string alone. The load itself creates no file.
TEST(ConfigLoad, MissingFileGivesTheFirstRunDefaults) {
    TempDir dir;
    Config c;
    ConfigLoadReport rep;
    std::wstring error = L"untouched";
    EXPECT_TRUE(LoadConfigFile(dir / L"config.json", c, &error, &rep));
    EXPECT_EQ(rep.outcome, ConfigLoadOutcome::kMissing);
    EXPECT_EQ(rep.textId, 0);
    EXPECT_EQ(error, L"untouched");
    EXPECT_FALSE(c.wizardDone);
    EXPECT_EQ(c.areas.size(), 4u);
    EXPECT_EQ(c.activeProfile, L"profile-1");
    EXPECT_FALSE(FileExists(dir / L"config.json"));
}

// Windows reports a missing parent folder with another error code than a missing file. Both must
// lead to the same first run, and readOnlyKept must stay false or the first save would be refused.
TEST(ConfigLoad, MissingFolderIsAFirstRunToo) {
    TempDir dir;
    Config c;
    ConfigLoadReport rep;
    EXPECT_TRUE(LoadConfigFile(dir / L"Korvala\\config.json", c, nullptr, &rep));
    EXPECT_EQ(rep.outcome, ConfigLoadOutcome::kMissing);
    EXPECT_FALSE(c.wizardDone);
    EXPECT_FALSE(c.readOnlyKept);
}

TEST(ConfigLoad, FileWhoseExistenceCannotBeCheckedIsKept) {
    // The look-up fails for another reason than "not found" (here a name the
    // file system refuses; in use a network folder not reachable yet): the
    // user's file may be there, so the first-run defaults must not replace it.
    TempDir dir;
    const std::wstring path = dir / L"con?fig.json";
    int waits = 0;
    Config c;
    ConfigLoadReport rep;
    std::wstring error;
    EXPECT_FALSE(LoadConfigFile(path, c, &error, &rep, CountingWaits(waits)));
    EXPECT_EQ(rep.outcome, ConfigLoadOutcome::kKept);
    EXPECT_EQ(rep.textId, 478);
    EXPECT_EQ(error, L"Datei nicht lesbar");
    // The same count as for a locked file: a failed look-up goes through all the retries before
    // the load gives up.
    EXPECT_EQ(waits, 5);
    EXPECT_TRUE(c.readOnlyKept);
    EXPECT_FALSE(c.Save(path));
}

TEST(ConfigLoad, GoodFileIsRead) {
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir / L"config.json", kGoodDoc));
    Config c;
    ConfigLoadReport rep;
    EXPECT_TRUE(LoadConfigFile(dir / L"config.json", c, nullptr, &rep));
    EXPECT_EQ(rep.outcome, ConfigLoadOutcome::kLoaded);
    EXPECT_EQ(c.language, L"en");
    EXPECT_EQ(c.grid, 8);
    // The document has no such key. A file that could be read counts as past the first run, in
    // contrast to the missing and the broken file.
    EXPECT_TRUE(c.wizardDone);
    ASSERT_EQ(c.areas.size(), 1u);
    EXPECT_EQ(c.areas[0].title, L"Mine");
}

TEST(ConfigLoad, ByteOrderMarkIsSkipped) {
    TempDir dir;
    // These three bytes are U+FEFF in UTF-8. Left in place, they would stand before the opening
    // brace of the document.
    ASSERT_TRUE(WriteBytes(dir / L"config.json", std::string("\xEF\xBB\xBF") + kGoodDoc));
    Config c;
    EXPECT_TRUE(LoadConfigFile(dir / L"config.json", c));
    EXPECT_EQ(c.language, L"en");
}

TEST(ConfigLoad, BrokenDocumentsAreSetAside) {
    // The cases are a text that ends too early, valid JSON whose root is an array, and an empty
    // file. An empty file is therefore broken, not missing.
    struct Case {
        const char* content;
        const wchar_t* errorStart;
    } cases[] = {
        {"{\"language\": ", L"Unerwartetes Ende"},
        {"[1, 2]", L"Wurzelelement ist kein Objekt"},
        {"", L"Unerwartetes Ende"},
    };
    for (const Case& k : cases) {
        // Each case gets its own folder, so the backup is always named .corrupt. In a shared
        // folder the second case would find that name taken.
        TempDir dir;
        const std::wstring path = dir / L"config.json";
        ASSERT_TRUE(WriteBytes(path, k.content));
        Config c;
        // A value that no default has: finding de after the load shows that a failed load resets
        // the Config instead of leaving the caller's values in it.
        c.language = L"xx";
        ConfigLoadReport rep;
        std::wstring error;
        EXPECT_FALSE(LoadConfigFile(path, c, &error, &rep)) << k.content;
        // rfind with position 0 can only match at the start, so this is a prefix test. The rest of
        // the message is left open.
        EXPECT_EQ(error.rfind(k.errorStart, 0), 0u) << k.content;
        EXPECT_EQ(rep.outcome, ConfigLoadOutcome::kBroken);
        EXPECT_EQ(rep.textId, 5);
        EXPECT_EQ(rep.backupPath, path + L".corrupt");
        EXPECT_EQ(ReadBytes(path + L".corrupt"), k.content);
        // The broken file is moved, not copied, so its path is free for the defaults that are
        // saved below.
        EXPECT_FALSE(FileExists(path));
        // Defaults of a first run; saving them is allowed, the old file is safe.
        EXPECT_EQ(c.language, L"de");
        EXPECT_FALSE(c.wizardDone);
        EXPECT_FALSE(c.readOnlyKept);
        EXPECT_TRUE(c.Save(path));
    }
}

TEST(ConfigLoad, BackupNamesCountUpFromTwo) {
    TempDir dir;
    const std::wstring path = dir / L"config.json";
    ASSERT_TRUE(WriteBytes(path + L".corrupt", "old"));
    ASSERT_TRUE(WriteBytes(path + L".corrupt-2", "older"));
    ASSERT_TRUE(WriteBytes(path, "{broken"));
    Config c;
    ConfigLoadReport rep;
    EXPECT_FALSE(LoadConfigFile(path, c, nullptr, &rep));
    // With .corrupt and .corrupt-2 taken, the next free name is .corrupt-3. The earlier backups
    // must keep their bytes, as checked below.
    EXPECT_EQ(rep.backupPath, path + L".corrupt-3");
    EXPECT_EQ(ReadBytes(path + L".corrupt-3"), "{broken");
    EXPECT_EQ(ReadBytes(path + L".corrupt"), "old");
    EXPECT_EQ(ReadBytes(path + L".corrupt-2"), "older");
}

TEST(ConfigLoad, FileWithoutRoomForABackupIsKeptAndNeverSavedOver) {
    // A broken document would be moved aside, one that is no UTF-8 copied
    // aside: with every backup name taken, neither may be saved over.
    struct Case {
        const char* content;
        const wchar_t* error;  // null: any
    } cases[] = {
        {"{broken", nullptr},
        {kLatin1Doc, L"Konfiguration ist kein gültiges UTF-8; das Original konnte nicht gesichert werden"},
    };
    for (const Case& k : cases) {
        TempDir dir;
        const std::wstring path = dir / L"config.json";
        ASSERT_TRUE(WriteBytes(path + L".corrupt", "0"));
        // Together with the plain .corrupt, the numbers 2 to 999 use up all 999 backup names.
        for (int n = 2; n <= 999; ++n)
            ASSERT_TRUE(WriteBytes(path + L".corrupt-" + std::to_wstring(n), "n"));
        // With no name free, the last one is returned although it is taken, so the result may name
        // an existing file. The final check of this test makes sure that this backup is not
        // overwritten.
        EXPECT_EQ(korv::BrokenConfigBackupName(path), path + L".corrupt-999");
        ASSERT_TRUE(WriteBytes(path, k.content));

        Config c;
        ConfigLoadReport rep;
        std::wstring error;
        EXPECT_FALSE(LoadConfigFile(path, c, &error, &rep)) << k.content;
        EXPECT_EQ(rep.outcome, ConfigLoadOutcome::kKept);
        EXPECT_EQ(rep.textId, 478);
        if (k.error)
            EXPECT_EQ(error, k.error);
        else
            EXPECT_FALSE(error.empty());
        EXPECT_TRUE(c.readOnlyKept);
        // True although nothing was taken from the file: since the user's file stays in place,
        // this is no first run. A broken file that could be set aside gives false instead.
        EXPECT_TRUE(c.wizardDone);
        EXPECT_FALSE(c.Save(path));
        EXPECT_EQ(ReadBytes(path), k.content);
        EXPECT_EQ(ReadBytes(path + L".corrupt-999"), "n");
    }
}

TEST(ConfigLoad, LockedFileIsRetriedThenKeptUntouched) {
    TempDir dir;
    const std::wstring path = dir / L"config.json";
    ASSERT_TRUE(WriteBytes(path, kGoodDoc));
    // Taken after the write, because the lock shuts out WriteBytes as well.
    FileLock lock(path);
    ASSERT_TRUE(lock.Held());

    int waits = 0;
    Config c;
    ConfigLoadReport rep;
    std::wstring error;
    EXPECT_FALSE(LoadConfigFile(path, c, &error, &rep, CountingWaits(waits)));
    EXPECT_EQ(waits, 5);
    EXPECT_EQ(error, L"Datei nicht lesbar");
    EXPECT_EQ(rep.outcome, ConfigLoadOutcome::kKept);
    EXPECT_EQ(rep.textId, 478);
    // A file that cannot be read is not known to be broken, so nothing is set aside.
    EXPECT_TRUE(rep.backupPath.empty());
    EXPECT_TRUE(c.readOnlyKept);
    EXPECT_FALSE(c.Save(path));
    // ReadBytes could not open the file while the lock is held. The bytes then show that neither
    // the load nor the refused save touched it.
    lock.Release();
    EXPECT_EQ(ReadBytes(path), kGoodDoc);
    EXPECT_FALSE(FileExists(path + L".corrupt"));
}

TEST(ConfigLoad, FileThatIsNoFileIsKept) {
    TempDir dir;
    const std::wstring path = dir / L"config.json";
    // A directory of that name exists but cannot be read as a file. It must count as kept, not as
    // missing, or the load would report a first run.
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    int waits = 0;
    Config c;
    ConfigLoadReport rep;
    EXPECT_FALSE(LoadConfigFile(path, c, nullptr, &rep, CountingWaits(waits)));
    EXPECT_EQ(rep.outcome, ConfigLoadOutcome::kKept);
    EXPECT_TRUE(korv::PathExists(path));
    EXPECT_FALSE(c.Save(path));
}

TEST(ConfigLoad, FileFreedDuringTheRetriesIsRead) {
    TempDir dir;
    const std::wstring path = dir / L"config.json";
    ASSERT_TRUE(WriteBytes(path, kGoodDoc));
    FileLock lock(path);
    int waits = 0;
    ConfigLoadOptions o;
    o.afterFailedRead = [&](int attempt) {
        ++waits;
        // Attempts are numbered from 1. Releasing after the third failure lets the next read
        // succeed, so the callback runs three times and not five.
        if (attempt == 3) lock.Release();
    };
    Config c;
    ConfigLoadReport rep;
    EXPECT_TRUE(LoadConfigFile(path, c, nullptr, &rep, o));
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(rep.outcome, ConfigLoadOutcome::kLoaded);
    EXPECT_EQ(c.language, L"en");
}

TEST(ConfigLoad, NewerVersionIsReadButNotSaved) {
    struct Case {
        const char* version;
        bool newer;
    } cases[] = {{"6", true}, {"17", true}, {"1e20", true}, {"5.9", false}, {"5", false}, {"\"7\"", false}};
    // Version 5 is the current one. 1e20 does not fit in a 64-bit integer, so it must be
    // recognised as newer without a plain cast. 5.9 does not count as newer than 5, and a version
    // given as a string is not taken as a number, so "7" is not newer either.
    for (const Case& k : cases) {
        TempDir dir;
        const std::wstring path = dir / L"config.json";
        const std::string doc = std::string("{\"schemaVersion\": ") + k.version + ", \"language\": \"en\"}";
        ASSERT_TRUE(WriteBytes(path, doc));
        Config c;
        ConfigLoadReport rep;
        EXPECT_TRUE(LoadConfigFile(path, c, nullptr, &rep)) << k.version;
        EXPECT_EQ(c.language, L"en");
        // In memory the version is 5 whatever the file said. Only readOnlyNewer remembers that the
        // document was newer.
        EXPECT_EQ(c.schemaVersion, 5);
        EXPECT_EQ(c.readOnlyNewer, k.newer) << k.version;
        EXPECT_EQ(rep.outcome, k.newer ? ConfigLoadOutcome::kNewer : ConfigLoadOutcome::kLoaded);
        EXPECT_EQ(rep.textId, k.newer ? 253 : 0);
        EXPECT_EQ(c.Save(path), !k.newer);
        if (k.newer) {
            EXPECT_EQ(ReadBytes(path), doc);
            // The flag alone blocks the save. Once it is cleared, the same Config can be written,
            // here under another name so that the newer file stays intact.
            c.readOnlyNewer = false;
            EXPECT_TRUE(c.Save(dir / L"config-v5.json"));
            EXPECT_EQ(ReadBytes(path), doc);
        }
    }
}

TEST(ConfigLoad, SaveWritesThePrettyDocumentAtomically) {
    TempDir dir;
    // Nothing has created the folder sub, so Save has to do it.
    const std::wstring path = dir / L"sub\\config.json";
    Config c = configtest::ReadConfig(LR"({"language": "en", "areas": [{"id": "area-2", "title": "Ä"}]})");
    ASSERT_TRUE(c.Save(path));
    EXPECT_FALSE(FileExists(path + L".tmp"));
    std::wstring text;
    ASSERT_TRUE(korv::ReadUtf8File(path, text));
    EXPECT_EQ(text, c.ToJson().ToString(true));
    EXPECT_EQ(ReadBytes(path).substr(0, 4), "{\n  ");  // UTF-8 without a byte-order mark

    Config back;
    ASSERT_TRUE(LoadConfigFile(path, back));
    EXPECT_EQ(back.ToJson().ToString(true), text);

    // A failed write leaves the old file as it was.
    FileLock lock(path);
    ASSERT_TRUE(lock.Held());
    c.language = L"de";
    EXPECT_FALSE(c.Save(path));
    lock.Release();
    // text still holds the document read earlier, so a failed read must not compare it. The
    // conditional then yields an empty string and the check fails.
    EXPECT_EQ(korv::ReadUtf8File(path, text) ? text : L"", back.ToJson().ToString(true));
}

TEST(ConfigLoad, FileThatIsNoUtf8IsCopiedAsideOnceBeforeItIsSavedOver) {
    // Must exist before the load, since the warning is read back from its file.
    ScopedLog log;
    TempDir dir;
    const std::wstring path = dir / L"config.json";
    ASSERT_TRUE(WriteBytes(path, kLatin1Doc));

    Config c;
    ConfigLoadReport rep;
    EXPECT_TRUE(LoadConfigFile(path, c, nullptr, &rep));
    EXPECT_EQ(rep.outcome, ConfigLoadOutcome::kLoaded);
    EXPECT_EQ(rep.textId, 0);
    ASSERT_EQ(c.areas.size(), 1u);
    // The byte FC cannot occur in UTF-8, so it becomes U+FFFD and the rest of the title survives.
    // The document stays usable but the letter is lost, which is why the original bytes are copied
    // first.
    EXPECT_EQ(c.areas[0].title, L"B\uFFFDro");
    EXPECT_FALSE(c.readOnlyKept);
    EXPECT_EQ(rep.backupPath, path + L".corrupt");
    EXPECT_EQ(ReadBytes(path + L".corrupt"), kLatin1Doc);
    EXPECT_EQ(ReadBytes(path), kLatin1Doc);  // copied, not moved
    const std::vector<std::wstring> once{L"Konfiguration ist kein gültiges UTF-8, Original gesichert: " + path +
                                         L".corrupt"};
    EXPECT_EQ(log.Messages(L"WARN"), once);

    // The same bytes again (no save in between): no second copy, no second line.
    Config again;
    ConfigLoadReport rep2;
    EXPECT_TRUE(LoadConfigFile(path, again, nullptr, &rep2));
    EXPECT_TRUE(rep2.backupPath.empty());
    EXPECT_FALSE(FileExists(path + L".corrupt-2"));
    EXPECT_EQ(log.Messages(L"WARN"), once);

    // Saving replaces the original; the copy keeps the user's bytes.
    EXPECT_TRUE(c.Save(path));
    // The replacement character is written as valid UTF-8, so the saved file gives no reason for
    // another copy.
    EXPECT_TRUE(korv::IsValidUtf8(ReadBytes(path)));
    EXPECT_EQ(ReadBytes(path + L".corrupt"), kLatin1Doc);
}

TEST(ConfigLoad, OtherInvalidBytesGetABackupOfTheirOwn) {
    TempDir dir;
    const std::wstring path = dir / L"config.json";
    // A broken file set aside earlier holds other bytes.
    ASSERT_TRUE(WriteBytes(path + L".corrupt", "{broken"));
    ASSERT_TRUE(WriteBytes(path, kLatin1Doc));
    Config c;
    ConfigLoadReport rep;
    EXPECT_TRUE(LoadConfigFile(path, c, nullptr, &rep));
    // The contents decide, not the name: .corrupt exists but holds other bytes, so these get the
    // next free number. Had the bytes been equal, no copy would be made.
    EXPECT_EQ(rep.backupPath, path + L".corrupt-2");
    EXPECT_EQ(ReadBytes(path + L".corrupt-2"), kLatin1Doc);

    // Edited again outside the program, with another Latin-1 letter.
    const std::string edited =
        "{\"language\": \"en\", \"areas\": [{\"id\": \"area-1\", \"title\": \"K\xFC"
        "che\"}]}";
    // The literal above is split after \xFC because a hex escape takes in every hex digit that
    // follows, and the c of "che" is one.
    ASSERT_TRUE(WriteBytes(path, edited));
    EXPECT_TRUE(LoadConfigFile(path, c, nullptr, &rep));
    EXPECT_EQ(rep.backupPath, path + L".corrupt-3");
    EXPECT_EQ(ReadBytes(path + L".corrupt-3"), edited);
    EXPECT_EQ(ReadBytes(path + L".corrupt"), "{broken");
    EXPECT_EQ(ReadBytes(path + L".corrupt-2"), kLatin1Doc);

    // Valid UTF-8 is never copied.
    TempDir clean;
    ASSERT_TRUE(WriteBytes(clean / L"config.json", "{\"areas\": [{\"title\": \"B\xC3\xBCro\"}]}"));
    EXPECT_TRUE(LoadConfigFile(clean / L"config.json", c, nullptr, &rep));
    EXPECT_EQ(c.areas[0].title, L"B\u00fcro");
    // rep still held the .corrupt-3 path from the load before, so an empty path also shows that
    // each load resets the report.
    EXPECT_TRUE(rep.backupPath.empty());
    EXPECT_FALSE(FileExists(clean / L"config.json.corrupt"));
}

TEST(ConfigLoad, FileTooLargeSaysSoAndIsKept) {
    TempDir dir;
    const std::wstring path = dir / L"config.json";
    // 0x10000000 is 268435456 bytes, one more than the largest size accepted, 0x0FFFFFFF or
    // 268435455.
    ASSERT_TRUE(MakeFileOfSize(path, 0x10000000));
    int waits = 0;
    Config c;
    ConfigLoadReport rep;
    std::wstring error;
    EXPECT_FALSE(LoadConfigFile(path, c, &error, &rep, CountingWaits(waits)));
    EXPECT_EQ(error, L"Datei zu groß (268435456 Bytes, höchstens 268435455)");
    EXPECT_EQ(rep.outcome, ConfigLoadOutcome::kKept);
    EXPECT_EQ(rep.textId, 478);
    EXPECT_TRUE(c.readOnlyKept);
    EXPECT_FALSE(c.Save(path));
    EXPECT_FALSE(FileExists(path + L".corrupt"));
    // Reads the size from the directory entry instead of loading the whole file. The low half is
    // enough for a size below 4 GiB.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 0x10000000u);
}
