#pragma once

#include "platform/MainThread.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

namespace talkwren {

// Runs blocking work (a secret-store call, a model listing) on a worker and hands its result to
// `then` on the main thread, only while `owner` still exists. Whether the result is still wanted
// (a newer request, another key) is for `then` to check: it compares the request it started with.
template <typename Result>
void runOffMainThread(const std::shared_ptr<MainThread>& main, QObject* owner, std::function<Result()> work,
                      std::function<void(Result)> then) {
    main->runInBackground([main, owner = QPointer<QObject>(owner), work = std::move(work), then = std::move(then)] {
        auto result = std::make_shared<Result>(work());
        main->post([owner, then, result] {
            if (owner) then(std::move(*result));
        });
    });
}

} // namespace talkwren
