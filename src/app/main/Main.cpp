#include "app/KorvalaApp.h"
#include "fw/Win32.h"

namespace {

// Constructed before the entry point runs, like every application object.
korv::CKorvalaApp g_app;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return g_app.Run(); }
