// The host's side of locked notes: note_envelope.py with python3-cryptography
// opens stored texts from their passwords and builds envelopes of its own.
#pragma once

#include "core/FileUtil.h"
#include "core/Json.h"
#include "support/HostProcess.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <string>

namespace korvtest {

// One "open" job: a password and a stored text.
inline korv::JsonValue OpenJob(const std::wstring& password, const std::wstring& stored) {
    korv::JsonValue job = korv::JsonValue::MakeObject();
    job.Set(L"password", korv::JsonValue::MakeString(password));
    job.Set(L"stored", korv::JsonValue::MakeString(stored));
    return job;
}

// Runs the jobs (the "open" and "build" arrays) through the host's script in
// the folder; the answers hold "opened" and "built". Fails the test when the
// host does not answer.
inline void RunNoteEnvelope(const std::wstring& folder, const korv::JsonValue& request, korv::JsonValue& answers) {
    const std::wstring jobsPath = folder + L"\\jobs.json";
    const std::wstring answersPath = folder + L"\\answers.json";
    ASSERT_FALSE(HostPathOf(jobsPath).empty()) << "not running under Wine";
    ASSERT_TRUE(korv::WriteFileAtomic(jobsPath, request.ToString()));
    ASSERT_TRUE(StartHostPython(std::string(KORV_TESTS_DIR) + "/notes/store/note_envelope.py",
                                {HostPathOf(jobsPath), HostPathOf(answersPath)}));
    ASSERT_TRUE(WaitForFile(answersPath, kWaitLimitMs)) << "python3-cryptography missing?";
    std::wstring text;
    ASSERT_TRUE(korv::ReadUtf8File(answersPath, text));
    ASSERT_TRUE(korv::JsonParse(text, answers));
}

}  // namespace korvtest
