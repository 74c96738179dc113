// The compiled form of a RuleRegex, shared by its compiler and its matchers:
// the parsed pattern as a tree, and the program of the backtracking matcher.
#pragma once

#include "rules/regex/RuleRegex.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace korv {

enum RegexOp : uint8_t {
    kReChar,   // ch (folded)
    kReAny,    // any unit but a line terminator
    kReClass,  // a = class
    kReBol,
    kReEol,
    kReWordB,
    kReNotWordB,
    kReSplit,      // try a, then b
    kReJmp,        // a
    kReSave,       // a = capture slot
    kReBackref,    // a = group (1-based)
    kReRepeat,     // one-unit atom repeated: sub = its op, ch/a as for it; b = min, c = max (-1 none); greedy
    kReLoopInit,   // a = loop
    kReLoopTest,   // a = loop, b = min, c = max (-1 none), d = exit; greedy; the body follows
    kReLoopBody,   // a = loop; b .. c = the groups inside the body (b = 0: none), cleared per iteration
    kReLoopEnd,    // a = loop, b = its test, c = min
    kReLookStart,  // b = continuation; negative
    kReLookEnd,
    kReMatch,
};

struct RuleRegex::Inst {
    RegexOp op = kReMatch;
    RegexOp sub = kReChar;
    bool greedy = true;
    bool negative = false;
    wchar_t ch = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
};

// One node of the parsed pattern.
struct RuleRegex::Node {
    enum Kind { kEmpty, kUnit, kAssert, kBackref, kGroup, kLook, kConcat, kAlt, kRepeat };
    Kind kind = kEmpty;
    RegexOp op = kReChar;  // kUnit: kReChar, kReAny, kReClass; kAssert: kReBol .. kReNotWordB
    wchar_t ch = 0;        // kReChar: folded
    int index = 0;         // class, group (0 none) or backreference
    bool negative = false;
    int min = 0;
    int max = -1;
    bool greedy = true;
    std::vector<int> kids;
};

struct RuleRegex::CharClass {
    enum Escape : uint8_t { kDigit = 1, kNotDigit = 2, kWord = 4, kNotWord = 8, kSpace = 16, kNotSpace = 32 };

    bool negated = false;
    uint8_t escapes = 0;
    std::vector<std::pair<wchar_t, wchar_t>> ranges;
    // One bit per folded unit of the ranges; a unit belongs when its fold does.
    std::vector<uint64_t> folded;

    void Finish();
    bool Contains(wchar_t c) const;
};

// FoldChar of every unit, indexed by the unit: for loops over a text.
const wchar_t* FoldTable();

bool IsRegexWordChar(wchar_t c);
bool IsRegexSpace(wchar_t c);
bool IsRegexLineTerminator(wchar_t c);

}  // namespace korv
