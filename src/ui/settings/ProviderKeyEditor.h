#pragma once

#include "core/APIProvider.h"
#include "platform/Background.h"
#include "platform/SecretStore.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace talkwren {

// One provider's key as a card: whether a key is saved, and saving, replacing and removing it in
// the secret store. The key is typed into a masked field that is emptied after every attempt that
// reached the store; it is never shown, logged or kept anywhere else. Every store call may wait for
// the user to unlock the store, so it runs on a worker while the card says it is waiting; an answer
// that arrives after the card moved on (another call, a cleared field) is not shown, but a change
// it made is still announced.
class ProviderKeyEditor final : public QWidget {
    Q_OBJECT
public:
    ProviderKeyEditor(APIProvider provider, std::shared_ptr<SecretStore> store, std::shared_ptr<MainThread> mainThread,
                      QWidget* parent = nullptr);

    APIProvider provider() const { return provider_; }
    bool hasKey() const { return hasKey_; }
    // A store call is under way.
    bool isWorking() const { return working_; }

    // Called after a key was saved or removed, also when the card moved on before the store answered.
    std::function<void()> onChange;
    // Called with a message for the page's status line.
    std::function<void(const std::string&)> onError;

    // Reads whether a key is saved and shows it.
    void refresh();
    // Empties and hides the key field; an answer still under way is dropped.
    void clear();

    // The controls, for the page and its tests.
    QLineEdit* keyField() const { return keyField_; }
    QLabel* keyStatus() const { return keyStatus_; }
    QPushButton* replaceButton() const { return replaceButton_; }
    QPushButton* removeButton() const { return removeButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QWidget* keyEditor() const { return keyEditor_; }

    void editKey();
    void cancelKey();
    void saveKey();
    // Asks first, in a dialog over the window.
    void deleteKey();

private:
    struct Answer {
        std::optional<std::string> error;
        bool hasKey = false;
        // A key was saved or removed.
        bool changedStore = false;
    };
    using StoreCall = std::function<Answer()>;

    QWidget* buildHeader();
    QWidget* buildKeyEditor();
    bool isValidKey(const std::string& key) const;
    // Runs the call off the main thread and hands its answer (or its error) to `then` unless the card
    // moved on.
    void runStoreCall(StoreCall call, std::function<void(const Answer&)> then);
    void setWorking(bool working);
    void showKeyState(bool hasKey);
    void showReadFailure(const std::string& message);
    void removeConfirmed();

    APIProvider provider_;
    std::shared_ptr<SecretStore> store_;
    std::shared_ptr<MainThread> mainThread_;
    bool hasKey_ = false;
    bool working_ = false;
    std::uint64_t request_ = 0;
    QLabel* keyStatus_;
    QLineEdit* keyField_;
    QPushButton* replaceButton_;
    QPushButton* removeButton_;
    QPushButton* saveButton_;
    QPushButton* cancelButton_;
    QWidget* keyEditor_;
    // Store answers that arrive after the card is gone are dropped.
    Lifetime lifetime_;
};

} // namespace talkwren
