// The feed keys of an area object: read for every area, written for every
// kind but "items"; the feed list itself only for "rss".
#pragma once

#include "core/Json.h"

namespace korv {

struct AreaCfg;

// Every feed key but "feeds"; "url" belongs to the widget keys.
void ReadFeedKeys(const JsonValue& obj, AreaCfg& area);
// "feeds" of an "rss" area, once "kind" and "url" are read: brings the list
// and the address text into step.
void ReadFeedList(const JsonValue& obj, AreaCfg& area);
// The feed keys from "feedMinutes" to "feedStarred".
void WriteFeedKeys(JsonValue& obj, const AreaCfg& area);
// "url", and for "rss" the normalised address text followed by "feeds".
void WriteAreaAddress(JsonValue& obj, const AreaCfg& area);

}  // namespace korv
