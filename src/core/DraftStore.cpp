/*
 * Keeps the list of drafts in memory and turns it into one JSON object and back. The encoder
 * writes the drafts under "items" in list order and the decoder appends them in that same order,
 * so oldest first survives storage. A draft that cannot be read throws out of the decoder before
 * the store is returned, so callers never receive a partly filled one.
 */
#include "core/DraftStore.h"

#include "core/DescribedError.h"
#include "core/JsonReading.h"

#include <algorithm>
#include <utility>

namespace talkwren {

namespace {

using json::Json;

Json encodeDraft(const SavedDraft& draft) {
    Json object{
        {"id", draft.id.toString()}, {"text", draft.text}, {"created", draft.created.secondsSinceReferenceDate}};
    if (draft.transcript) object["transcript"] = *draft.transcript;
    if (draft.style) object["style"] = draft.style->rawValue();
    // Tests for presence, not truth: a stored false is written as false, and only an absent value
    // leaves the key out.
    if (draft.transcriptOnly) object["transcriptOnly"] = *draft.transcriptOnly;
    return object;
}

SavedDraft decodeDraft(const Json& object) {
    json::requireObject(object, "draft");
    const std::string idText = json::string(json::member(object, "id"), "id");
    const std::optional<Uuid> id = Uuid::parse(idText);
    if (!id) throw DecodingError("\"id\" is not a UUID.");
    // The values are positional, in the order append() also uses; the three optional ones start
    // absent and are filled in below.
    SavedDraft draft{*id,
                     json::string(json::member(object, "text"), "text"),
                     Date{json::number(json::member(object, "created"), "created")},
                     std::nullopt,
                     std::nullopt,
                     std::nullopt};
    if (const Json* transcript = json::optionalMember(object, "transcript")) {
        draft.transcript = json::string(*transcript, "transcript");
    }
    if (const Json* style = json::optionalMember(object, "style")) {
        // Older names are accepted here, so a draft read with "expand" is written back as
        // "default".
        draft.style = DraftingStyle::decode(json::string(*style, "style"));
    }
    if (const Json* transcriptOnly = json::optionalMember(object, "transcriptOnly")) {
        draft.transcriptOnly = json::boolean(*transcriptOnly, "transcriptOnly");
    }
    return draft;
}

} // namespace

Uuid DraftStore::append(std::string text, std::optional<std::string> transcript, bool transcriptOnly,
                        std::optional<DraftingStyle> style) {
    SavedDraft draft{Uuid::random(), std::move(text), Date::now(), std::move(transcript), style, transcriptOnly};
    items_.push_back(std::move(draft));
    // The id is read from the stored element because the local draft has been moved from.
    return items_.back().id;
}

void DraftStore::remove(const Uuid& id) {
    std::erase_if(items_, [&](const SavedDraft& draft) { return draft.id == id; });
}

std::string DraftStore::encode() const {
    Json items = Json::array();
    for (const SavedDraft& draft : items_) items.push_back(encodeDraft(draft));
    return json::write(Json{{"items", std::move(items)}});
}

DraftStore DraftStore::decode(std::string_view text) {
    const Json object = json::parse(text);
    json::requireObject(object, "saved drafts");
    DraftStore store;
    for (const Json& draft : json::requireArray(json::member(object, "items"), "items")) {
        store.items_.push_back(decodeDraft(draft));
    }
    return store;
}

} // namespace talkwren
