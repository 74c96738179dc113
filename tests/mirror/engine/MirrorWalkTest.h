// What the walker tests share: a sink that collects the planned ops, and a
// short text per op that tables compare.
#pragma once

#include "mirror/engine/MirrorOp.h"

#include "core/FileUtil.h"

#include <functional>
#include <string>
#include <vector>

namespace mirrortest {

// "new a.txt", "changed <- a.txt" (towards the source), "delete d/ [4]" (a
// folder with its files), "delete d/ if empty", "rename A.txt from a.txt",
// "new <- r.doc as r (Konflikt ...).doc conflict", "changed a.txt keep
// conflict".
inline std::string Describe(const korv::MirrorOp& op) {
    static const char* const kKinds[] = {"new", "changed", "delete", "clash", "unsyncable", "rename"};
    std::string text = kKinds[static_cast<int>(op.kind)];
    if (op.toSource) text += " <-";
    text += " " + korv::WideToUtf8(op.relPath) + (op.isFolder ? "/" : "");
    if (op.kind == korv::MirrorOpKind::Rename) text += " from " + korv::WideToUtf8(op.secondPath);
    if (op.fileCount != 1) text += " [" + std::to_string(op.fileCount) + "]";
    if (op.onlyIfEmpty) text += " if empty";
    if (!op.conflictName.empty()) text += " as " + korv::WideToUtf8(op.conflictName);
    if (op.keepOldVersion) text += " keep";
    if (op.conflict) text += " conflict";
    return text;
}

class Collected {
public:
    // Takes every op; `then` (when given) runs on each op after it is kept.
    korv::MirrorOpSink Sink(std::function<bool(korv::MirrorOp&)> then = nullptr) {
        return [this, then](korv::MirrorOp& op) {
            ops.push_back(op);
            return then ? then(op) : true;
        };
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const korv::MirrorOp& op : ops)
            lines.push_back(Describe(op));
        return lines;
    }

    std::vector<korv::MirrorOp> ops;
};

}  // namespace mirrortest
