// The modal-loop depth lives in the framework, where the area window can
// count its own loops; the shell knows it under its old name.
#pragma once

#include "fw/ModalDepth.h"

namespace korv {
using ModalDepth = fw::ModalDepth;
}
