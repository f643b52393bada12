#pragma once

#include "core/Defaults.h"
#include "platform/Accessibility.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/EventTap.h"
#include "platform/KeyPoster.h"
#include "platform/LoginItem.h"
#include "platform/MainThread.h"
#include "platform/MicrophoneAccess.h"
#include "platform/OverlayLayer.h"
#include "platform/Pasteboard.h"
#include "platform/SecretStore.h"
#include "platform/SecureInput.h"
#include "platform/SpeechRecognizer.h"
#include "platform/SystemSettings.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"

#include <memory>

namespace talkwren {

// How a draft goes into the captured field.
enum class Insertion {
    // The draft on the pasteboard and one paste key press (X11, where XTest types into the window
    // that has the focus).
    pasteKey,
    // The draft put into the captured element over the accessibility interface, no key press
    // (Wayland, where no program can aim a key press at another's window).
    accessibility,
};

// One of each platform service: what the program relies on from the system it runs on. The
// services live as long as the last holder of the bundle.
struct PlatformServices {
    std::shared_ptr<MainThread> mainThread;
    std::shared_ptr<Accessibility> accessibility;
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<EventTap> eventTap;
    std::shared_ptr<KeyPoster> keyPoster;
    std::shared_ptr<WindowList> windowList;
    std::shared_ptr<SecureInput> secureInput;
    std::shared_ptr<Pasteboard> pasteboard;
    std::shared_ptr<SecretStore> secretStore;
    std::shared_ptr<AudioRecorder> audioRecorder;
    std::shared_ptr<AudioPlayer> audioPlayer;
    std::shared_ptr<MicrophoneAccess> microphoneAccess;
    std::shared_ptr<SpeechRecognizer> speechRecognizer;
    std::shared_ptr<LoginItem> loginItem;
    std::shared_ptr<SystemSettings> systemSettings;
    // Where the window system would give an overlay window the focus (Wayland), the desktop's own
    // layer for overlays, where it offers one; null elsewhere.
    std::shared_ptr<OverlayLayer> overlayLayer;
    Insertion insertion = Insertion::pasteKey;
};

// The services of the running system. Defined by the platform backend the program is linked with;
// called once, on the main thread, after the application object exists.
PlatformServices makePlatformServices();

// The current user's settings of this program, in the system's settings store.
std::shared_ptr<Defaults> makeUserDefaults();

} // namespace talkwren
