// The process's application object: one per process, living on the UI
// thread. Run calls InitInstance, then the message loop when that succeeded,
// then ExitInstance in every case, and returns ExitInstance's result. An
// InitInstance that throws counts as failed; an ExitInstance that throws
// gives -1.
#pragma once

#include "fw/OleScope.h"
#include "fw/Win32.h"

#include <functional>
#include <memory>
#include <vector>

namespace fw {

class App {
public:
    App();
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The application object of the process, or null.
    static App* Current();

    int Run();

    // Until WM_QUIT; returns its exit code (-1 when GetMessageW fails). A
    // message inside a registered modeless dialog goes to the dialog's own
    // pre-translation, then to the dialog manager (IsDialogMessageW). Any
    // other message goes to PreTranslateMessage of its window and that
    // window's parents. What nobody took is translated and dispatched. A
    // pre-translation that throws drops its message; the loop goes on.
    int RunMessageLoop();

    // One message as the loop handles it, with the current application's
    // modeless dialogs (none without an application object). Modal dialogs'
    // own loops hand every message that is not for them to this, so that
    // modeless dialogs keep their navigation and windows their
    // pre-translation while a modal dialog runs.
    static void ProcessMessage(MSG& msg);

    // OLE for the UI thread, kept until Run has finished (or the object goes).
    bool InitOle();

    // Modeless dialogs get their keyboard navigation from the loop. The
    // optional preTranslate sees the dialog's messages before the dialog
    // manager does; true consumes the message.
    using PreTranslateFn = std::function<bool(MSG&)>;
    void AddModelessDialog(HWND dialog, PreTranslateFn preTranslate = {});
    void RemoveModelessDialog(HWND dialog);

protected:
    // Registers the common controls; true.
    virtual bool InitInstance();
    // The exit code of the message loop; 0 when it did not run.
    virtual int ExitInstance();

private:
    bool RouteToModelessDialog(MSG& msg);
    static bool PreTranslate(MSG& msg);

    struct Modeless {
        HWND hwnd;
        PreTranslateFn preTranslate;
    };

    std::vector<Modeless> m_modeless;
    std::unique_ptr<OleScope> m_ole;
    int m_exitCode = 0;
};

}  // namespace fw
