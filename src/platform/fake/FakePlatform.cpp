#include "platform/fake/FakePlatform.h"

namespace talkwren {

FakePlatform::FakePlatform()
    : mainThread(std::make_shared<FakeMainThread>()), desktop(std::make_shared<FakeDesktop>(mainThread)),
      workspace(std::make_shared<FakeWorkspace>(desktop, mainThread)), eventTap(std::make_shared<FakeEventTap>()),
      pasteboard(std::make_shared<FakePasteboard>()), keyPoster(std::make_shared<FakeKeyPoster>(pasteboard)),
      windowList(std::make_shared<FakeWindowList>()), secureInput(std::make_shared<FakeSecureInput>()),
      secretStore(std::make_shared<FakeSecretStore>()), audioRecorder(std::make_shared<FakeAudioRecorder>(mainThread)),
      audioPlayer(std::make_shared<FakeAudioPlayer>()),
      microphoneAccess(std::make_shared<FakeMicrophoneAccess>(mainThread)),
      speechRecognizer(std::make_shared<FakeSpeechRecognizer>()), loginItem(std::make_shared<FakeLoginItem>()),
      systemSettings(std::make_shared<FakeSystemSettings>()) {}

FakePlatform::~FakePlatform() { mainThread->dropPending(); }

PlatformServices FakePlatform::services() const {
    return PlatformServices{
        .mainThread = mainThread,
        .accessibility = desktop,
        .workspace = workspace,
        .eventTap = eventTap,
        .keyPoster = keyPoster,
        .windowList = windowList,
        .secureInput = secureInput,
        .pasteboard = pasteboard,
        .secretStore = secretStore,
        .audioRecorder = audioRecorder,
        .audioPlayer = audioPlayer,
        .microphoneAccess = microphoneAccess,
        .speechRecognizer = speechRecognizer,
        .loginItem = loginItem,
        .systemSettings = systemSettings,
        .overlayLayer = nullptr,
        .insertion = insertion,
    };
}

} // namespace talkwren
