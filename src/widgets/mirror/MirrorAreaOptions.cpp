/*
 * Translates an area's mirror settings through AreaMirrorOptions and then sets the caller's state
 * folder on the result; the default for that folder is derived from the links folder.
 */
#include "widgets/mirror/MirrorAreaOptions.h"

#include "core/FileUtil.h"
#include "core/config/MirrorAreaOptions.h"

namespace korv {

MirrorOptions MirrorOptionsFromAreaCfg(const AreaCfg& area, const std::wstring& stateFolder) {
    MirrorOptions o = AreaMirrorOptions(area.mirror);
    o.stateFolder = stateFolder;
    return o;
}

std::wstring DefaultMirrorStateFolder(const std::wstring& linksFolder) {
    if (linksFolder.empty()) return {};
    return ParentDirOf(linksFolder) + L"\\Mirror";
}

}  // namespace korv
