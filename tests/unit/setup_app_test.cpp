// Start-up order, dispatch and the close protocol, against the fake platform.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/setup.h"
#include "res/resource.h"
#include "tests/unit/fake_platform.h"
#include "ui/texts.h"

namespace {

TEST(StartUp, FailedDialogCreationEndsSilentlyWithZero) {
    FakePlatform platform;
    platform.dialogCreationFails = true;
    platform.quitCode = 7;  // must not be reached: no loop runs
    SetupState state;
    EXPECT_EQ(RunSetup(platform, state, 5), 0);
    EXPECT_TRUE(platform.messages.empty());
    for (const std::string& call : platform.calls) {
        EXPECT_NE(call, "MessageLoop");
        EXPECT_EQ(call.rfind("ShowAndPaint", 0), std::string::npos);
    }
}

TEST(StartUp, IconThenDetectionThenDialogThenLoop) {
    FakePlatform platform;
    SetupState state;
    platform.quitCode = 0;
    EXPECT_EQ(RunSetup(platform, state, 10), 0);
    ASSERT_FALSE(platform.calls.empty());
    EXPECT_EQ(platform.calls.front(), "LoadAppIcon");
    auto at = [&](const std::string& call) {
        return std::find(platform.calls.begin(), platform.calls.end(), call) -
               platform.calls.begin();
    };
    // Nothing is on the screen before detection has finished.
    long create = at("CreateDialog");
    for (long i = create + 1; i < static_cast<long>(platform.calls.size()); ++i) {
        EXPECT_EQ(platform.calls[i].rfind("OpenKey", 0), std::string::npos) << platform.calls[i];
    }
    EXPECT_LT(create, at("ShowAndPaint 10"));
    EXPECT_LT(at("ShowAndPaint 10"), at("MessageLoop"));
    EXPECT_EQ(platform.calls.back(), "MessageLoop");
}

// The main program registered on a drive whose media has been taken out.
// Every probe runs with critical errors failing quietly, so the system's
// "no disk" box never appears and the missing files count as absent; the
// mode the process started with is back before the dialog is created.
TEST(StartUp, ProbesRunWithoutSystemErrorBoxesAndTheModeIsRestored) {
    FakePlatform platform;
    platform.version = 0x0A04;    // Windows 98: the components' key is read too
    platform.errorMode = 0x0002;  // SEM_NOGPFAULTERRORBOX, from whoever started us
    platform.drivesWithoutMedia = {"A:"};
    platform.keys["SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VYNKelmo.exe"]
        .values.push_back({"Path", std::string("a:\\VYN", 7)});
    SetupState state;
    EXPECT_EQ(RunSetup(platform, state, 10), 0);

    const std::vector<std::string>& calls = platform.calls;
    auto first = [&](const std::string& prefix) {
        return std::find_if(calls.begin(), calls.end(),
                            [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }) -
               calls.begin();
    };
    auto last = [&](const std::string& prefix) {
        return calls.rend() -
               std::find_if(calls.rbegin(), calls.rend(),
                            [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }) -
               1;
    };
    const long quiet = first("SetErrorMode 0x8001");
    const long restored = first("SetErrorMode 0x0002");
    ASSERT_LT(restored, static_cast<long>(calls.size())) << "the mode was never put back";
    EXPECT_LT(quiet, first("OpenKey"));
    EXPECT_LT(quiet, first("PathExists"));
    EXPECT_GT(restored, last("OpenKey"));
    EXPECT_GT(restored, last("PathExists"));
    EXPECT_LT(restored, first("CreateDialog"));
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("SetErrorMode", 0) == 0; }),
              2);
    EXPECT_EQ(platform.errorMode, 0x0002u);
    EXPECT_EQ(first("CriticalErrorBox"), static_cast<long>(calls.size()));

    // The file on the empty drive counts as absent: no installation.
    EXPECT_NE(first("PathExists a:\\VYN\\VYNKelmo.exe"), static_cast<long>(calls.size()));
    EXPECT_EQ(state.existingInstall, 0);
    EXPECT_EQ(Text(state.installDir), "a:\\VYN");
}

TEST(CloseProtocol, CancelPostsAnAskingRequestAndAsksNothingYet) {
    FakePlatform platform;
    SetupState state;
    OnCommand(platform, state, platform.dialog(), IDCANCEL);
    EXPECT_EQ(platform.closeRequests, std::vector<uintptr_t>{kCloseAsk});
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.quits.empty());
}

TEST(CloseProtocol, QuitNowSkipsTheQuestion) {
    FakePlatform platform;
    SetupState state;
    OnCloseRequest(platform, state, platform.dialog(), kCloseNow);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.quits, std::vector<int>{0});
}

struct QuestionCase {
    int32_t language;
    uintptr_t wParam;
    int answer;
    const char* text;
    bool quits;
};

TEST(CloseProtocol, AsksInTheSelectedLanguageAndQuitsOnlyOnOk) {
    const QuestionCase cases[] = {
        {Danish, 0, kAnswerOk, "Er du sikker p\xE5, at du vil afslutte installationen?", true},
        {English, 0, kAnswerOk, "Are you sure you want to cancel the installation?", true},
        {English, 0, 2, "Are you sure you want to cancel the installation?", false},
        {Danish, 0, 0, "Er du sikker p\xE5, at du vil afslutte installationen?", false},
        {0, 0, kAnswerOk, "Are you sure you want to cancel the installation?", true},
        {3, 0, 2, "Are you sure you want to cancel the installation?", false},
        // Only the exact all-ones value skips the question.
        {English, 0xFFFFu, kAnswerOk, "Are you sure you want to cancel the installation?", true},
        {English, 1, 2, "Are you sure you want to cancel the installation?", false},
    };
    for (const QuestionCase& c : cases) {
        FakePlatform platform;
        SetupState state;
        state.selectedLanguage = static_cast<Language>(c.language);
        platform.messageAnswer = c.answer;
        OnCloseRequest(platform, state, platform.dialog(), c.wParam);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.text);
        EXPECT_FALSE(platform.messages[0].caption.has_value());
        EXPECT_EQ(platform.messages[0].style, 0x21u);
        EXPECT_EQ(platform.quits, c.quits ? std::vector<int>{0} : std::vector<int>{});
    }
    EXPECT_EQ(std::string(TXT_QUIT_QUESTION_DA).size(), 51u);
    EXPECT_EQ(std::string(TXT_QUIT_QUESTION_EN).size(), 49u);
}

TEST(Dispatch, UnknownCommandsDoNothing) {
    FakePlatform platform;
    SetupState state;
    for (int id : {0, 3, 1000, IDC_WELCOME, IDC_DESCRIPTION, 1009, -1}) {
        OnCommand(platform, state, platform.dialog(), id);
    }
    EXPECT_TRUE(platform.calls.empty());
}

}  // namespace

// Once OK has started the hand-off, commands and asking close requests that
// were queued behind it are ignored; the hand-off's own request still quits.
namespace {

struct QueuedCase {
    const char* name;
    bool browser;
    std::vector<int> queued;  // commands dispatched while the address box is up, or after OK
};

void DispatchQueued(FakePlatform& platform, SetupState& state, const std::vector<int>& queued) {
    for (int id : queued) {
        if (id == 0) {
            OnCloseRequest(platform, state, platform.dialog(), kCloseAsk);
        } else {
            OnCommand(platform, state, platform.dialog(), id);
        }
    }
}

TEST(QueuedBehindOk, NothingButTheHandOffsOwnCloseRequestCounts) {
    const QueuedCase cases[] = {
        {"OK twice, with a browser", true, {IDOK}},
        {"OK twice, without a browser", false, {IDOK}},
        {"Cancel and the close request it posted", false, {IDCANCEL, 0}},
        {"radio buttons and the check box", false, {IDC_ENGLISH, IDC_DANISH, IDC_STANDALONE}},
        {"everything at once, with a browser", true, {IDOK, IDCANCEL, 0, IDC_DANISH}},
    };
    for (const QueuedCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.pageTemplate = kExpectedPageTemplate;
        if (!c.browser) platform.findResult = 31;
        SetupState state;
        state.existingInstall = 0;
        state.selectedLanguage = English;
        // Without a browser the queued clicks arrive while the address box
        // is up; with one, right after the hand-off returns.
        if (!c.browser) {
            platform.whileMessageShown = [&] { DispatchQueued(platform, state, c.queued); };
        }
        OnCommand(platform, state, platform.dialog(), IDOK);
        if (c.browser) DispatchQueued(platform, state, c.queued);

        EXPECT_EQ(platform.shellParameters.size(), c.browser ? 1u : 0u);
        ASSERT_EQ(platform.messages.size(), c.browser ? 0u : 1u);
        if (!c.browser) EXPECT_EQ(platform.messages[0].style, kStyleError);
        EXPECT_EQ(platform.closeRequests, std::vector<uintptr_t>{kCloseNow});
        EXPECT_EQ(state.selectedLanguage, English);
        EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(),
                             "CreateFile " + platform.tempDir + "zuzerizidirod.html"),
                  1);
        // The hand-off's own request ends the program without a question.
        OnCloseRequest(platform, state, platform.dialog(), kCloseNow);
        EXPECT_EQ(platform.quits, std::vector<int>{0});
        EXPECT_EQ(platform.messages.size(), c.browser ? 0u : 1u);
    }
}

TEST(QueuedBehindOk, BeforeOkTheCloseProtocolIsUnchanged) {
    FakePlatform platform;
    SetupState state;
    platform.messageAnswer = 2;  // Cancel in the question: the dialog stays
    OnCommand(platform, state, platform.dialog(), IDCANCEL);
    OnCloseRequest(platform, state, platform.dialog(), kCloseAsk);
    OnCommand(platform, state, platform.dialog(), IDC_DANISH);
    EXPECT_EQ(state.selectedLanguage, Danish);
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.quits.empty());
    EXPECT_FALSE(state.handOffStarted);
}

}  // namespace
