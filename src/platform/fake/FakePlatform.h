#pragma once

#include "platform/PlatformServices.h"
#include "platform/fake/FakeAudioPlayer.h"
#include "platform/fake/FakeAudioRecorder.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeEventTap.h"
#include "platform/fake/FakeKeyPoster.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakeMainThread.h"
#include "platform/fake/FakeMicrophoneAccess.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeSecretStore.h"
#include "platform/fake/FakeSecureInput.h"
#include "platform/fake/FakeSpeechRecognizer.h"
#include "platform/fake/FakeSystemSettings.h"
#include "platform/fake/FakeWindowList.h"
#include "platform/fake/FakeWorkspace.h"

#include <memory>

namespace talkwren {

// Every fake service, wired to one another: the desktop, the workspace, the recorder and the
// permission answers run on the one fake main thread, and the key poster sees the fake pasteboard.
// Tests script and inspect the fakes here and hand services() to the code under test.
struct FakePlatform {
    FakePlatform();
    // Drops what still waits on the fake main thread: a waiting task may hold the scheduler itself.
    ~FakePlatform();

    // The services as the code under test sees them; they share the fakes below.
    PlatformServices services() const;

    std::shared_ptr<FakeMainThread> mainThread;
    std::shared_ptr<FakeDesktop> desktop;
    std::shared_ptr<FakeWorkspace> workspace;
    std::shared_ptr<FakeEventTap> eventTap;
    std::shared_ptr<FakePasteboard> pasteboard;
    std::shared_ptr<FakeKeyPoster> keyPoster;
    std::shared_ptr<FakeWindowList> windowList;
    std::shared_ptr<FakeSecureInput> secureInput;
    std::shared_ptr<FakeSecretStore> secretStore;
    std::shared_ptr<FakeAudioRecorder> audioRecorder;
    std::shared_ptr<FakeAudioPlayer> audioPlayer;
    std::shared_ptr<FakeMicrophoneAccess> microphoneAccess;
    std::shared_ptr<FakeSpeechRecognizer> speechRecognizer;
    std::shared_ptr<FakeLoginItem> loginItem;
    std::shared_ptr<FakeSystemSettings> systemSettings;
    // How drafts go in: the paste key press by default, as on X11.
    Insertion insertion = Insertion::pasteKey;
};

} // namespace talkwren
