/*
 * Checks the process-wide log through the file it leaves behind: a test writes through the public
 * calls, reads the bytes back and parses the lines as JSON. Path, minimum level and size limit are
 * shared process state, so the fixture sets them before each of its tests and clears the path
 * before the temporary folder goes away. The last test checks the timestamp text on its own.
 */
#include "core/Log.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>
#include <vector>

using korvtest::FileExists;
using korvtest::ReadBytes;
using korvtest::TempDir;
using korvtest::WriteBytes;

namespace {

// Points the process-wide log at a temporary file and switches it off again
// afterwards, so no test leaves it writing.
class LogTest : public ::testing::Test {
protected:
    // The limit is 1,048,576 bytes. The rotation tests build files of exactly this size and one
    // byte more, so they must change with it.
    void SetUp() override { korv::Log::Init(m_path, korv::Log::kDebug, 0x100000); }
    void TearDown() override { korv::Log::Init(L"", korv::Log::kInfo, 0x100000); }

    // The newline is dropped and a final one adds no empty entry, so the count equals the lines
    // written.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadBytes(m_path));
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void; after a parse
    // failure the test goes on with whatever v holds.
    static korv::JsonValue Parse(const std::string& line) {
        korv::JsonValue v;
        std::wstring error;
        EXPECT_TRUE(korv::JsonParse(korv::Utf8ToWide(line), v, &error)) << line << " " << korv::WideToUtf8(error);
        return v;
    }

    TempDir m_dir;
    // Must stay below m_dir: members are initialized in declaration order and this one is built
    // from it.
    const std::wstring m_path = m_dir / L"app.log";
};

}  // namespace

TEST_F(LogTest, LineHasMembersInOrder) {
    korv::Log::Write(korv::Log::kWarn, L"Start");
    std::string bytes = ReadBytes(m_path);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n');
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);

    korv::JsonValue v = Parse(lines[0]);
    ASSERT_TRUE(v.IsObject());
    ASSERT_EQ(v.Members().size(), 4u);
    EXPECT_EQ(v.Members()[0].first, L"ts");
    EXPECT_EQ(v.Members()[1].first, L"lvl");
    EXPECT_EQ(v.Members()[2].first, L"tid");
    EXPECT_EQ(v.Members()[3].first, L"msg");
    EXPECT_TRUE(std::regex_match(v.GetString(L"ts", L""), std::wregex(LR"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})")));
    EXPECT_EQ(v.GetString(L"lvl", L""), L"WARN");
    EXPECT_EQ(v.GetInt64(L"tid", 0), static_cast<long long>(GetCurrentThreadId()));
    EXPECT_EQ(v.GetString(L"msg", L""), L"Start");
    // The thread id is an integer, not "123.0" or an exponent.
    EXPECT_NE(lines[0].find("\"tid\":" + std::to_string(GetCurrentThreadId()) + ","), std::string::npos);
}

TEST_F(LogTest, LevelNamesAndMinimum) {
    struct Case {
        int minLevel;
        std::vector<std::wstring> expected;  // "lvl" of the lines written for levels 0, 1, 2, 3, 7
    };
    const Case cases[] = {
        {korv::Log::kDebug, {L"DEBUG", L"INFO", L"WARN", L"ERROR", L"ERROR"}},
        {korv::Log::kInfo, {L"INFO", L"WARN", L"ERROR", L"ERROR"}},
        {korv::Log::kWarn, {L"WARN", L"ERROR", L"ERROR"}},
        {korv::Log::kOff, {}},
    };
    for (const Case& c : cases) {
        // Leaves only this case's lines to read. kOff comes last, so the file is still absent for
        // the final check.
        DeleteFileW(m_path.c_str());
        korv::Log::SetLevel(c.minLevel);
        // With kInfo as minimum, level 0 is dropped and 1, 2, 3 and 7 give four lines; 7 has no
        // name of its own and appears as ERROR.
        for (int level : {0, 1, 2, 3, 7})
            korv::Log::Write(level, L"x");
        std::vector<std::wstring> got;
        for (const auto& line : Lines())
            got.push_back(Parse(line).GetString(L"lvl", L""));
        EXPECT_EQ(got, c.expected) << "minimum " << c.minLevel;
    }
    // Off stays off even for levels above it.
    korv::Log::Write(9, L"x");
    EXPECT_FALSE(FileExists(m_path));
}

TEST_F(LogTest, EmptyPathWritesNothing) {
    korv::Log::Init(L"", korv::Log::kDebug, 0x100000);
    korv::Log::Write(korv::Log::kError, L"x");
    std::vector<korv::ListedFile> files;
    // Listing the folder catches a file of any name, including one created by the Init in SetUp.
    ASSERT_TRUE(korv::ListFiles(m_dir.Path(), files));
    EXPECT_TRUE(files.empty());
}

TEST_F(LogTest, EscapesKeepOneLineAndUtf8StaysRaw) {
    const std::wstring msg = L"Datei \"a\\b\"\nzweite Zeile \u00e4\u00f6\u00fc";
    korv::Log::Write(korv::Log::kInfo, msg);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Parse(lines[0]).GetString(L"msg", L""), msg);
    EXPECT_NE(lines[0].find("\\\"a\\\\b\\\"\\n"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\xC3\xA4\xC3\xB6\xC3\xBC"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("\\u"), std::string::npos) << lines[0];
}

TEST_F(LogTest, RotatesOnlyAboveLimit) {
    const std::wstring rotated = m_path + L".1";
    // Exactly the limit stays.
    ASSERT_TRUE(WriteBytes(m_path, std::string(0x100000, 'a')));
    korv::Log::Write(korv::Log::kInfo, L"bleibt");
    EXPECT_FALSE(FileExists(rotated));
    // The size counts before the append, so the new line may push the file past the limit.
    EXPECT_GT(ReadBytes(m_path).size(), 0x100000u);

    // One byte more moves the file aside, replacing an older ".1".
    ASSERT_TRUE(WriteBytes(rotated, "old generation"));
    ASSERT_TRUE(WriteBytes(m_path, std::string(0x100001, 'b')));
    korv::Log::Write(korv::Log::kInfo, L"neu");
    EXPECT_EQ(ReadBytes(rotated), std::string(0x100001, 'b'));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Parse(lines[0]).GetString(L"msg", L""), L"neu");
}

TEST_F(LogTest, FailedRotationKeepsWritingTheOldFile) {
    // A folder in place of ".1" makes the move fail.
    ASSERT_TRUE(CreateDirectoryW((m_path + L".1").c_str(), nullptr));
    // Has no newline at its end, so the new entry follows the last 'c' directly and has to be cut
    // out by offset.
    const std::string big(0x100001, 'c');
    ASSERT_TRUE(WriteBytes(m_path, big));
    korv::Log::Write(korv::Log::kInfo, L"weiter");
    const std::string bytes = ReadBytes(m_path);
    ASSERT_GT(bytes.size(), big.size());
    EXPECT_EQ(bytes.compare(0, big.size(), big), 0);
    korv::JsonValue line = Parse(bytes.substr(big.size(), bytes.size() - big.size() - 1));
    EXPECT_EQ(line.GetString(L"msg", L""), L"weiter");
}

// The 100 umlauts take 200 bytes in UTF-8, which makes long lines where interleaved writes would
// show as broken JSON.
TEST_F(LogTest, ThreadsWriteCompleteLines) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i)
                korv::Log::Write(korv::Log::kInfo, L"T" + std::to_wstring(t) + L" " + std::to_wstring(i) + L" " +
                                                       std::wstring(100, L'\u00e4'));
        });
    }
    for (auto& th : threads)
        th.join();

    auto lines = Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kPerThread));
    // Holds the number expected next from each thread. With 800 lines in total and i ending at
    // 199, unbroken numbering also rules out lost or doubled lines.
    std::vector<int> next(kThreads, 0);
    for (const auto& line : lines) {
        std::wistringstream msg(Parse(line).GetString(L"msg", L""));
        wchar_t tag = 0;
        // "T2 17 ..." gives t = 2 and i = 17. An empty message leaves t at -1, and the range check
        // then stops the test before next[t] is indexed.
        int t = -1, i = -1;
        msg >> tag >> t >> i;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        // Each thread's lines appear in the order it wrote them.
        EXPECT_EQ(i, next[t]++) << line;
    }
}

TEST_F(LogTest, TryWriteWritesWhenFree) {
    EXPECT_TRUE(korv::Log::TryWrite(korv::Log::kError, L"Absturz"));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Parse(lines[0]).GetString(L"msg", L""), L"Absturz");
}

TEST(IsoLocalTimestamp, Format) {
    const std::wstring ts = korv::IsoLocalTimestamp();
    EXPECT_TRUE(std::regex_match(ts, std::wregex(LR"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})"))) << ts;
}
