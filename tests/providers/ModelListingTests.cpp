#include "ProviderTest.h"

#include "core/PromptModelCompatibility.h"

#include <chrono>
#include <cstdio>

namespace talkwren::testing {
namespace {

using Kind = OpenAIError::Kind;

TEST(PromptModelCompatibility, SupportsTheTextFamiliesTheirSnapshotsAndFineTunes) {
    // A date after a family name is a snapshot. A fine-tune is judged by the base model after
    // "ft:", and the name part after the organization may be empty, as in "acme::AbC123".
    for (const char* id : {"gpt-4o-2024-08-06", "gpt-4o", "gpt-4o-mini", "gpt-4.1-nano", "gpt-5", "gpt-5.4-mini",
                           "gpt-5-pro", "gpt-5.12-luna-2026-01-31", "gpt-6", "gpt-6.1-astra", "o1", "o1-pro", "o3-mini",
                           "o4-mini-2025-04-16", "ft:gpt-4.1-mini-2025-04-14:acme::AbC123", "ft:o3:acme:x:y:z"}) {
        EXPECT_TRUE(PromptModelCompatibility::supports(id)) << id;
    }
    // Many of these are near misses: a one-digit month, capitals, a stray space or newline, or
    // "o4" without its "-mini". A fine-tune also fails when its base is unsupported or empty, or
    // when nothing follows the organization.
    for (const char* id : {"gpt-4o-audio-preview", "gpt-4-turbo", "o4-mini-high", "GPT-4o", "text-embedding-3-small",
                           "gpt-4.1-mini-2025-4-14", "gpt-6-mini", "gpt-5.-mini", "o4", "gpt-4o\n", " gpt-4o", "",
                           "ft:gpt-4.1-mini", "ft:gpt-4.1-mini:acme", "ft:davinci-002:acme::x", "ft::acme:x:y"}) {
        EXPECT_FALSE(PromptModelCompatibility::supports(id)) << id;
    }
}

TEST(PromptModelCompatibility, KeepsModelsBeforeShutdownOnceEachInLocalizedOrder) {
    const std::vector<ListedModel> listed = {
        {"gpt-5", std::nullopt},     {"gpt-4o", std::nullopt},
        {"whisper-1", std::nullopt}, {"gpt-4.1", "2026-07-02"},
        {"gpt-4o", std::nullopt},    {"o1", "2026-07-01"},
        {"o3", "2026-06-30"},        {"gpt-5.10", std::nullopt},
        {"gpt-5.9", std::nullopt},   {"ft:gpt-4o:Acme::x1", std::nullopt},
    };
    // The shutdown day itself counts as gone: with 2026-07-01 as today, "o1" is dropped and
    // "gpt-4.1", a day later, is kept. Numbers sort by value, so 5.9 comes before 5.10, and the
    // repeated "gpt-4o" appears once.
    EXPECT_EQ(PromptModelCompatibility::promptModels(listed, "2026-07-01"),
              (std::vector<std::string>{"ft:gpt-4o:Acme::x1", "gpt-4.1", "gpt-4o", "gpt-5", "gpt-5.9", "gpt-5.10"}));
    EXPECT_TRUE(PromptModelCompatibility::promptModels({}, "2026-07-01").empty());
}

std::string utcDate(std::chrono::system_clock::time_point moment) {
    // system_clock counts from the Unix epoch in UTC, so rounding down to whole days gives the UTC
    // date whatever the local time zone.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(moment)};
    char text[16];
    // The zero padding matches the form of shutdown_date, as in "2026-07-01"; that is ten
    // characters and a terminator, within the buffer.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

class ModelListing : public ProviderTest {
protected:
    Outcome listing(const OpenAIConfiguration& config, std::string_view key = "sk-list") const {
        return outcomeOf([&] {
            std::string joined;
            for (const std::string& id : client().promptModels(key, config, {})) joined += id + " ";
            return joined;
        });
    }
};

TEST_F(ModelListing, GetsTheModelsWithoutBodyAndDropsThoseShutDownToday) {
    // The clock is read once, so that today and tomorrow are reckoned from the same moment.
    const auto now = std::chrono::system_clock::now();
    // A list made just before midnight UTC may be judged just after it: skip that second.
    if (utcDate(now) != utcDate(now + std::chrono::seconds(5))) GTEST_SKIP() << "midnight UTC";
    const std::string today = utcDate(now);
    const std::string tomorrow = utcDate(now + std::chrono::days(1));
    // Of the four, "gpt-5" goes because it shuts down today and "dall-e-3" because it is no
    // drafting model; a null date counts as no date.
    standIn.reply(200, R"({"object":"list","data":[{"id":"gpt-5","shutdown_date":")" + today +
                           R"("},{"id":"gpt-4o","shutdown_date":")" + tomorrow +
                           R"("},{"id":"o3","owned_by":"system","shutdown_date":null},{"id":"dall-e-3"}]})");
    OpenAIConfiguration config = configuration();
    // Unusable model names must not stop the listing, since this is where a user would find a
    // valid one.
    config.transcriptionModel = "not a model";
    config.promptModel = "";
    EXPECT_EQ(listing(config), returned("gpt-4o o3 "));

    const RecordedRequest request = standIn.onlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/v1/models");
    EXPECT_EQ(request.body, "");
    EXPECT_EQ(request.headers, (HeaderMap{{"Authorization", "Bearer sk-list"},
                                          {"OpenAI-Organization", "org-Talkwren_1"},
                                          {"OpenAI-Project", "proj_abc-2"}}));
}

TEST_F(ModelListing, FailsAsOpenAIDoes) {
    OpenAIConfiguration badProject = configuration();
    // The space makes the project invalid, which is found before anything is sent.
    badProject.project = "proj 1";
    EXPECT_EQ(listing(badProject), failed(Kind::configuration));
    EXPECT_EQ(listing(configuration(), "sk list"), failed(Kind::missingKey));
    EXPECT_TRUE(standIn.requests().empty());

    // One bad entry fails the whole list, even beside a good "gpt-5", and a date given as a number
    // is bad too. An empty list is a valid answer with no models.
    const std::pair<std::string, Outcome> replies[] = {
        {R"({"object":"list"})", failed(Kind::invalidResponse)},
        {R"({"data":null})", failed(Kind::invalidResponse)},
        {R"({"data":[{"id":"gpt-5"},{"name":"x"}]})", failed(Kind::invalidResponse)},
        {R"({"data":[{"id":"gpt-5","shutdown_date":20260101}]})", failed(Kind::invalidResponse)},
        {R"({"data":["gpt-5"]})", failed(Kind::invalidResponse)},
        {"[]", failed(Kind::invalidResponse)},
        {R"({"data":[]})", returned("")},
    };
    for (const auto& [body, expected] : replies) {
        standIn.reply(200, body);
        EXPECT_EQ(listing(configuration()), expected) << body;
    }
    // The body would pass as an empty list, so this shows that the status decides first.
    standIn.reply(401, R"({"data":[]})");
    EXPECT_EQ(listing(configuration()), failed(OpenAIError::http(401)));
}

} // namespace
} // namespace talkwren::testing
