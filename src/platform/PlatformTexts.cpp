#include "platform/PlatformTexts.h"

#include <array>
#include <utility>

namespace talkwren {

namespace {

#ifndef __APPLE__
// Linux: the tray holds the status item, the paste chord is Ctrl+V, launch at login is an XDG
// autostart entry that needs no approval, and the program is installed with CMake.
constexpr auto linuxTexts = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"resume from the menu bar", "resume from the tray"},
    {"Manual retry; draft available in menu bar", "Manual retry; draft available in the tray"},
    {"Mac is going to sleep", "Computer is going to sleep"},
    {"Command-V dispatched to captured application process. No Return or Send action.",
     "Ctrl+V dispatched to captured application process. No Return or Send action."},
    {"Approve Talkwren in Login Items to finish setup.", "Approve Talkwren in your desktop's autostart settings to finish setup."},
    {"Install the app in Applications before enabling login startup.",
     "Install Talkwren (cmake --install) before enabling login startup."},
    {"\u2318Q", "Ctrl+Q"},
    // On-device transcription is pocketsphinx with its US English model.
    {"Apple on-device transcription is unavailable for this Mac\u2019s language. Choose another provider in API "
     "Settings.",
     "On-device transcription is unavailable for this computer\u2019s language (only US English is installed). "
     "Choose another provider in API Settings."},
    {"Apple speech recognition is unavailable. Retry the recording when it is available.",
     "On-device speech recognition is unavailable. Retry the recording when it is available."},
    {"Apple could not transcribe this recording on device. Check your language and speech settings, then retry.",
     "This recording could not be transcribed on this computer. Check your language and microphone, then retry."},
    {"Command-Q", "Ctrl+Q"},
    // The settings window: keys live in the Secret Service keyring; the permissions are the
    // session's (accessibility support, the X server's key events) and the sound server's.
    {"Keychain", "Keyring"},
    // Secret Service failures: what happened and what the user can do about it.
    {"No keychain is available.",
     "No keyring is running. Start your desktop\u2019s keyring (GNOME Keyring or KWallet) and try again."},
    {"A default keychain could not be found.",
     "The keyring has no default collection. Create one in your keyring manager (Passwords and Keys on GNOME) "
     "and try again."},
    {"User canceled the operation.",
     "The keyring stayed locked. Unlock it when it asks for its password, or in your keyring manager, and try "
     "again."},
    {"User interaction is not allowed.",
     "The keyring is locked and cannot ask for its password now. Unlock it in your keyring manager and try again."},
    {"Key saved in Keychain", "Key saved in the keyring"},
    {"Keychain unavailable", "Keyring unavailable"},
    {"Waiting for Keychain\u2026", "Waiting for the keyring\u2026"},
    {"Talkwren keeps saved transcripts and drafts on this Mac until you discard them. Each provider\u2019s API data "
     "policies apply to the content it receives. Keys are stored in macOS Keychain.",
     "Talkwren keeps saved transcripts and drafts on this computer until you discard them. Each provider\u2019s API "
     "data policies apply to the content it receives. Keys are stored in your desktop\u2019s keyring (Secret Service)."},
    {"Drafts stay on this Mac until discarded. Copy never pastes or sends. A manual retry saves its result here.",
     "Drafts stay on this computer until discarded. Copy never pastes or sends. A manual retry saves its result here."},
    {"Choose how names and phrases appear in your prompts. Talkwren applies matching terms on this Mac before sending "
     "the transcript for drafting. The original transcript stays available in Saved drafts.",
     "Choose how names and phrases appear in your prompts. Talkwren applies matching terms on this computer before "
     "sending the transcript for drafting. The original transcript stays available in Saved drafts."},
    {"Talkwren is a macOS menu bar app that turns spoken ideas into prompts you can use in ChatGPT and other AI tools.",
     "Talkwren is a tray app for the Linux desktop that turns spoken ideas into prompts you can use in ChatGPT and "
     "other AI tools."},
    {"After changing access in System Settings, return here to refresh. Relaunch if macOS asks you to.",
     "After changing access in your desktop\u2019s settings, return here: this page follows them by itself. Log out "
     "and in again if programs still show no text fields to Talkwren."},
    // X11 gives a held key shortcut the whole keyboard; Right Ctrl is only listened to.
    {"Set Fn / Globe to Do Nothing to avoid conflicts.",
     "Keep Right Ctrl free of other shortcuts to avoid conflicts. While you hold a key shortcut, other keys you "
     "type do not reach the program you are typing in."},
    {"Use Fn / Globe", "Use Right Ctrl"},
    {"Login Items\u2026", "Autostart\u2026"},
    {"To insert drafts, enable Talkwren in Privacy & Security \u2192 Accessibility.",
     "To insert drafts, Talkwren needs the desktop\u2019s accessibility support switched on."},
    {"Open Microphone", "Sound settings not found"},
    {"In System Settings \u2192 Privacy & Security \u2192 Microphone, enable Talkwren.",
     "Linux asks no permission for the microphone. Connect one, make sure the sound server (PulseAudio or "
     "PipeWire) is running, and choose the microphone as the input in your sound settings."},
    {"Open Accessibility", "Accessibility settings not found"},
    {"In System Settings \u2192 Privacy & Security \u2192 Accessibility, enable Talkwren.",
     "Turn on assistive technologies in your desktop\u2019s accessibility settings, then log out and in again so "
     "that programs show their text fields to Talkwren."},
    {"Open Input Monitoring", "Key events of this session"},
    {"In System Settings \u2192 Privacy & Security \u2192 Input Monitoring, enable Talkwren.",
     "Talkwren reads the recording shortcut from the X server, which allows it in every X11 session: there is "
     "nothing to switch on. In a Wayland session global keys cannot be read; log in with an X11 (Xorg) session to "
     "use the shortcut."},
    {"This app has no bundle identifier.", "This file is not an application\u2019s desktop entry."},
    {"Choose an installed macOS application.", "Choose the .desktop file of an installed application."},
    // The setup guide: Linux asks no permission for the microphone or the keys; accessibility is the
    // desktop's switch, and global keys need an X11 session.
    {"Allow Talkwren to record your voice. You can change this in System Settings \u2192 Privacy & Security \u2192 "
     "Microphone.",
     "Allow Talkwren to record your voice. Linux asks no permission for the microphone: Talkwren records the input "
     "chosen in your sound settings."},
    {"Drag Talkwren from the floating helper into Accessibility, then switch it on.",
     "Turn on the desktop\u2019s accessibility support, then Talkwren can find the field you are typing in."},
    {"If macOS asks, choose Quit & Reopen. Setup resumes here.",
     "In a Wayland session Talkwren cannot see global keys: log in with an X11 (Xorg) session. Setup resumes here."},
    {"Input Monitoring allowed.", "The X server shares this session\u2019s keys."},
    {"For Fn / Globe, set its keyboard action to Do Nothing.",
     "Keep Right Ctrl free of other shortcuts in your desktop\u2019s keyboard settings."},
    {" Your key is stored in this Mac\u2019s Keychain.", " Your key is stored in your desktop\u2019s keyring."},
    {"Try a recording now, or finish setup and open Talkwren from TW in the menu bar. To practice, choose Record and "
     "say \u201cHelp me plan a weekend trip by train.\u201d",
     "Try a recording now, or finish setup and open Talkwren from TW in the tray. To practice, choose Record and say "
     "\u201cHelp me plan a weekend trip by train.\u201d"},
});
#endif

} // namespace

std::string platformText(std::string_view macText) {
#ifndef __APPLE__
    for (const auto& [mac, shown] : linuxTexts) {
        if (mac == macText) return std::string(shown);
    }
#endif
    return std::string(macText);
}

} // namespace talkwren
