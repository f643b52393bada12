#pragma once

#include "core/Defaults.h"
#include "core/PersonalDictionary.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace talkwren {

class TermEditor;

// The Dictionary page: the preferred spellings with their heard-as phrases, added, edited and
// removed through the term editor. The dictionary stores itself after every change; the pipeline
// reads it from the user defaults at each run.
class DictionarySettings final : public QWidget {
    Q_OBJECT
public:
    explicit DictionarySettings(Defaults& defaults, QWidget* parent = nullptr);

    const PersonalDictionary& dictionary() const { return dictionary_; }

    // Opens the editor for a new entry with these texts (a saved draft's, or empty).
    void addTerm(const QString& spelling = {}, const QString& heardAs = {});
    // Opens the editor for the entry at this position.
    void editTerm(std::size_t index);
    void removeTerm(std::size_t index);
    // The open editor, if any.
    TermEditor* openEditor() const { return editor_; }

private:
    void reload();
    QWidget* termRow(const DictionaryTerm& term, std::size_t index);
    void showEditor(const std::optional<DictionaryTerm>& term, const QString& spelling, const QString& heardAs);
    void editorFinished(const std::optional<DictionaryTerm>& term, int result);

    PersonalDictionary dictionary_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    TermEditor* editor_ = nullptr;
};

} // namespace talkwren
