// The compiled help file "hilfe.chm" that is installed beside the program,
// opened through the shell. The help command of the main window and F1 in an
// area both come here.
#pragma once

#include "fw/Seam.h"

#include <functional>
#include <string>

namespace korv {

// True when the shell started the help file; false without calling the shell
// when the program's folder is unknown or the file is not there.
bool OpenHelpFile();

// What the help command says when OpenHelpFile fails, in the UI language.
std::wstring HelpFileMissingText();

// The program file whose folder holds the help file; empty when it cannot be
// read. Tests put the program into a folder of their own.
using ProgramFileResolver = std::function<std::wstring()>;
using ProgramFileSeam = fw::Seam<ProgramFileResolver, struct ProgramFileTag>;

}  // namespace korv
