#include "platform/linux/AtspiReachability.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace talkwren::atspi {

namespace {

std::string procPath(ProcessID pid, std::string_view entry) {
    return "/proc/" + std::to_string(pid) + "/" + std::string(entry);
}

} // namespace

std::optional<int> qtMajorVersion(ProcessID pid) {
    std::ifstream maps(procPath(pid, "maps"));
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libQt5Core.so") != std::string::npos) return 5;
        if (line.find("/libQt6Core.so") != std::string::npos) return 6;
    }
    return std::nullopt;
}

std::optional<double> processAge(ProcessID pid) {
    std::ifstream stat(procPath(pid, "stat"));
    std::string content;
    if (!std::getline(stat, content)) return std::nullopt;
    // The fields after the command name, which may itself hold spaces and parentheses.
    const auto end = content.rfind(')');
    if (end == std::string::npos) return std::nullopt;
    std::istringstream fields(content.substr(end + 2));
    std::string field;
    // The start time is the 22nd field; the state (3rd) is the first after the name.
    for (int index = 3; index < 22 && fields >> field;) ++index;
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return std::nullopt;
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0;
    if (!(uptimeFile >> uptime)) return std::nullopt;
    return uptime - static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::optional<std::string_view> remedyOffTheBus(ProcessID pid) {
    // Qt 6 reads the switch once as it starts. Qt 5 joins the bus through the address on the root
    // window, published when the bus starts; one that started earlier stays off it whatever is switched
    // on later (its own reading of the switch runs before its bus connection is made, and fails).
    if (qtMajorVersion(pid)) return restartRemedy;
    return std::nullopt;
}

} // namespace talkwren::atspi
