// Rules as users and the built-in templates store them: one list with every
// condition key and shape, and the templates' conditions.
#pragma once

namespace rulestest {

// Sample input for code that reads stored rules: an array of whole rules here, and bare condition
// trees in the second constant. In a tree a node with "op" holds its children in "items", while a
// leaf names its test in "c" and, except for screenshot, its value in "v". The literals are raw,
// so a doubled backslash reaches the JSON reader, which makes one of it: ^IMG_\\d+ is read as
// ^IMG_\d+. Limits in conditions are strings, even "0365", but targetTab is a number. The last
// rule puts its leaf on level eight, under six "and" and one "not".
inline constexpr const wchar_t* kEveryKeyRules =
    LR"([
 {"id":"rule-1","name":"Rechnungen","active":true,"mode":"auto","action":"assign","targetArea":"area-1",
  "targetTab":1,"when":{"op":"and","items":[{"c":"extension","v":"pdf, *.DOCX;txt"},{"c":"nameContains","v":"Rechnung"},
  {"op":"or","items":[{"c":"category","v":"documents"},{"op":"not","items":[{"c":"nameGlob","v":"*.tmp"}]}]}]}},
 {"id":"rule-2","name":"Bilder","active":false,"mode":"suggest","action":"move","moveTo":"D:\\Bilder\\Neu",
  "when":{"op":"or","items":[{"c":"screenshot"},{"c":"nameRegex","v":"^IMG_\\d+"},{"c":"sourceFolder","v":"C:\\Users\\me\\Downloads"}]}},
 {"id":"rule-7","name":"Alt","active":true,"mode":"suggest","action":"remove","targetArea":"area-1",
  "when":{"op":"and","items":[{"c":"minAgeDays","v":"30"},{"c":"maxAgeDays","v":"0365"},{"c":"minSizeKb","v":"1"},
  {"c":"maxSizeKb","v":"999999999999"},{"c":"ageGroup","v":"month, older"}]}},
 {"id":"rule-3","name":"","active":false,"mode":"suggest","action":"assign","targetArea":"area-gone","targetTab":1000,
  "when":{"op":"and","items":[{"op":"and","items":[{"op":"and","items":[{"op":"and","items":[{"op":"and","items":[
  {"op":"and","items":[{"op":"not","items":[{"c":"screenshot"}]}]}]}]}]}]}]}}
])";

// The conditions of the built-in rule templates as they are stored.
inline constexpr const wchar_t* kTemplateConditions[] = {
    LR"({"op":"and","items":[{"c":"category","v":"pdf"},{"c":"sourceFolder","v":"%DOWNLOADS%"}]})",
    LR"({"c":"category","v":"documents,tables,presentations"})",
    LR"({"op":"and","items":[{"c":"category","v":"pdf"},{"op":"or","items":[{"c":"nameContains","v":"Rechnung"},{"c":"nameContains","v":"Invoice"}]}]})",
    LR"({"op":"and","items":[{"op":"or","items":[{"c":"category","v":"archives"},{"c":"category","v":"programs"}]},{"c":"sourceFolder","v":"%DOWNLOADS%"}]})",
    LR"({"c":"extension","v":"md,rst,adoc"})",
    LR"({"c":"category","v":"code"})",
    LR"({"c":"category","v":"presentations"})",
    LR"({"op":"and","items":[{"c":"category","v":"documents,pdf"},{"op":"or","items":[{"c":"nameContains","v":"Abgabe"},{"c":"nameContains","v":"Assignment"},{"c":"nameContains","v":"Homework"}]}]})",
    LR"({"c":"category","v":"documents"})",
};

}  // namespace rulestest
