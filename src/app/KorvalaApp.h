// The application object: finds the data folder, installs the crash report,
// reads the command line, initialises OLE, keeps a single instance running,
// starts GDI+ and creates and starts the main window. The message loop runs
// until the exit command; ExitInstance then shuts the main window down. One
// static instance per process.
#pragma once

#include "app/MainWnd.h"
#include "fw/App.h"
#include "fw/Gdiplus.h"
#include "fw/UniqueHandle.h"

#include <cstdint>
#include <memory>

namespace korv {

class CKorvalaApp : public fw::App {
public:
    CKorvalaApp() = default;
    ~CKorvalaApp() override;

protected:
    bool InitInstance() override;
    int ExitInstance() override;

private:
    bool ClaimInstance(DWORD waitedForPid);

    fw::UniqueHandle m_mutex;
    std::unique_ptr<CMainWnd> m_mainWnd;
};

}  // namespace korv
