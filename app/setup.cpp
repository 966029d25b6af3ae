#include "app/setup.h"

#include "detect/detect.h"
#include "download/download.h"
#include "res/resource.h"
#include "ui/presentation.h"
#include "ui/texts.h"

void DetectEnvironment(Platform& platform, SetupState& state) {
    ProbeInstallation(platform, state);
    // The settings file is only worth reading for an installation that can
    // take the upgrade.
    if (state.existingInstall == 1) ReadInstalledLanguage(platform, state);
    ProbePrerequisites(platform, state);
}

// The registered directory may be on a drive whose media is gone (a floppy,
// a CD, a card taken out since): testing a file there would stop us with
// the system's "no disk" box before the dialog exists. With critical errors
// failing quietly such a file is simply absent. The mode goes back before
// the dialog, so nothing the shell starts on OK inherits it.
static void DetectWithoutSystemErrorBoxes(Platform& platform, SetupState& state) {
    const uint32_t previousMode = platform.SwapErrorMode(kErrorModeQuiet);
    DetectEnvironment(platform, state);
    CheckJet(platform, state);
    platform.SwapErrorMode(previousMode);
}

bool CreateSetupWindow(Platform& platform, SetupState& state, int showCommand) {
    // Everything is known before the window exists, so the first thing on
    // the screen is the fully initialised dialog.
    DetectWithoutSystemErrorBoxes(platform, state);
    DialogRef dialog = platform.CreateSetupDialog();
    if (dialog == nullptr) return false;
    platform.ShowAndPaint(dialog, showCommand);
    return true;
}

int RunSetup(Platform& platform, SetupState& state, int showCommand) {
    platform.LoadAppIcon();
    if (!CreateSetupWindow(platform, state, showCommand)) return 0;
    return platform.RunMessageLoop();
}

void OnCommand(Platform& platform, SetupState& state, DialogRef dialog, int controlId) {
    // A click already queued behind OK (a double click, an automation tool)
    // reaches us from the address box's own loop or after the hand-off: it
    // must neither start a second hand-off nor put a question over the
    // address the user still has to read.
    if (state.handOffStarted) return;
    switch (controlId) {
    case IDOK:
        state.handOffStarted = true;
        LaunchDownloadPage(platform, state, dialog);
        break;
    case IDCANCEL:
        // Posted, not asked here: the question comes when the request is
        // taken from the queue, after this command has returned.
        platform.PostCloseRequest(dialog, kCloseAsk);
        break;
    case IDC_DANISH:
        SelectLanguage(platform, state, dialog, Danish);
        break;
    case IDC_ENGLISH:
        SelectLanguage(platform, state, dialog, English);
        break;
    case IDC_STANDALONE:
        ToggleStandalone(platform, state, dialog);
        break;
    default:
        break;
    }
}

void OnCloseRequest(Platform& platform, const SetupState& state, DialogRef dialog,
                    uintptr_t wParam) {
    if (wParam == kCloseNow) {
        platform.PostQuit(0);
        return;
    }
    // The hand-off ends the program itself; an asking request queued before
    // it finished would only hide the address behind a question.
    if (state.handOffStarted) return;
    // Read the language now, so that a choice made in the dialog counts.
    const char* question =
        IsDanish(state.selectedLanguage) ? TXT_QUIT_QUESTION_DA : TXT_QUIT_QUESTION_EN;
    if (platform.ShowMessage(dialog, question, nullptr, kStyleQuestion) == kAnswerOk) {
        platform.PostQuit(0);
    }
}
