/*
 * Turns starting at login on and off through one desktop entry file, whose presence and content
 * are the whole state. Nothing is cached: status reads the file, registerItem replaces it and
 * unregisterItem deletes it, so changes made by the desktop's own settings are seen on the next
 * call. The two writers return an error text, or nothing on success.
 */
#include "platform/linux/XdgLoginItem.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace talkwren {

namespace {

constexpr std::string_view entryName = "talkwren.desktop";

std::string defaultConfigurationDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

// A % is missing here because it needs no quotes; execValue doubles it in its second pass.
bool needsQuoting(const std::string& argument) {
    return argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`=") != std::string::npos;
}

// The desktop's own editor of the programs started at login, where it has one.
bool openDesktopStartupSettings() {
    const std::pair<const char*, QStringList> editors[] = {
        {"xfce4-session-settings", {}},
        {"gnome-session-properties", {}},
        {"systemsettings", {QStringLiteral("kcm_autostart")}},
    };
    for (const auto& [program, arguments] : editors) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        // An editor that is installed but fails to start does not end the search; the next one is
        // tried.
        if (!path.isEmpty() && QProcess::startDetached(path, arguments)) return true;
    }
    return false;
}

} // namespace

XdgLoginItem::XdgLoginItem()
    : XdgLoginItem(QCoreApplication::applicationFilePath().toStdString(), defaultConfigurationDirectory()) {}

XdgLoginItem::XdgLoginItem(std::string executable, std::string configurationDirectory)
    : executable_(std::move(executable)), configurationDirectory_(std::move(configurationDirectory)) {}

// Works in two passes, quoting first and then escaping the result. For example, /opt/a b$c becomes
// "/opt/a b\$c" after the first pass and "/opt/a b\\$c" after the second, while /opt/50%/app needs
// no quotes and becomes /opt/50%%/app.
std::string XdgLoginItem::execValue(const std::string& executable) {
    std::string argument;
    if (!needsQuoting(executable)) {
        argument = executable;
    } else {
        // Inside quotes, these four are escaped with a backslash.
        argument = "\"";
        for (const char character : executable) {
            if (character == '"' || character == '`' || character == '$' || character == '\\') argument += '\\';
            argument += character;
        }
        argument += '"';
    }
    // Then the value is a string, where a backslash is written twice, and % starts a field code.
    std::string value;
    // Must run over the quoted text, not the path, so that the backslashes added above are doubled
    // too; one backslash in a path ends up as four.
    for (const char character : argument) {
        if (character == '\\') value += '\\';
        if (character == '%') value += '%';
        value += character;
    }
    return value;
}

std::string XdgLoginItem::entryPath() const { return configurationDirectory_ + "/autostart/" + std::string(entryName); }

LoginItemStatus XdgLoginItem::status() const {
    if (executable_.empty()) return LoginItemStatus::notFound;
    std::ifstream file(entryPath());
    if (!file) return LoginItemStatus::notRegistered;
    // The leading newline in both searches ties the key to the start of a line, so that a key
    // merely ending in the same letters does not match.
    const std::string content(std::istreambuf_iterator<char>(file), {});
    // An entry the user switched off in the desktop's settings stays in place, marked hidden.
    const bool switchedOff = content.find("\nHidden=true") != std::string::npos ||
                             content.find("\nX-GNOME-Autostart-enabled=false") != std::string::npos;
    return switchedOff ? LoginItemStatus::notRegistered : LoginItemStatus::enabled;
}

std::optional<std::string> XdgLoginItem::registerItem() {
    if (executable_.empty()) return "The program's location is unknown";
    std::error_code error;
    // A directory that already exists is no error here.
    std::filesystem::create_directories(configurationDirectory_ + "/autostart", error);
    if (error) return error.message();
    // The old entry stays in place until commit replaces it, so a failure midway leaves no
    // half-written file. A failed write also makes commit fail, which is why write's result is not
    // checked.
    QSaveFile file(QString::fromStdString(entryPath()));
    if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
    // The whole file is replaced, so registering also clears a Hidden=true. The launch argument
    // stands outside execValue's quoting and reaches the program as an argument of its own.
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Talkwren\n"
                              "Comment=Push-to-talk dictation\n"
                              "Exec=" +
                              execValue(executable_) + " " + std::string(loginLaunchArgument) +
                              "\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n";
    file.write(entry.data(), static_cast<qint64>(entry.size()));
    if (!file.commit()) return file.errorString().toStdString();
    return std::nullopt;
}

std::optional<std::string> XdgLoginItem::unregisterItem() {
    std::error_code error;
    // Removing a missing file sets no error, so unregistering twice succeeds.
    std::filesystem::remove(entryPath(), error);
    if (error) return error.message();
    return std::nullopt;
}

void XdgLoginItem::openSettings() {
    if (openDesktopStartupSettings()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(configurationDirectory_ + "/autostart")));
}

} // namespace talkwren
