// The origin mark of a file ("Zone.Identifier" stream) that browsers and mail
// programs leave on what they save. Tests answer through ZoneReadSeam: under
// Wine a stream name is a stray file beside the file.
#pragma once

#include "fw/Seam.h"

#include <functional>
#include <string>

namespace korv {

constexpr int kNoZoneMark = -1;
constexpr int kInternetZone = 3;

// The ZoneId of the mark's text (ANSI/UTF-8 or UTF-16 with its mark); kNoZoneMark when none.
int ParseZoneId(const std::string& markBytes);
// The ZoneId the file is marked with, kNoZoneMark when it has no mark.
int ReadZoneId(const std::wstring& path);
// Internet (3) or restricted sites (4): the file came from outside.
bool IsFromInternet(const std::wstring& path);

using ZoneReadSeam = fw::Seam<std::function<int(const std::wstring& path)>, struct ZoneReadTag>;

}  // namespace korv
