#pragma once

#include <QString>

#include <optional>

namespace talkwren {

// Why this process cannot show a window (a text console, a remote shell, a display that does not
// answer), in words for the person who started it; absent when it can. Asked before the toolkit
// starts, which would abort instead.
std::optional<QString> missingGraphicalSession();

} // namespace talkwren
