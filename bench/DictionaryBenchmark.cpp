// Applying a large personal dictionary to a long transcript: 2,000 terms, 10 kB of text.
#include "core/InMemoryDefaults.h"
#include "core/PersonalDictionary.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using talkwren::InMemoryDefaults;
using talkwren::PersonalDictionary;

std::string randomWord(std::mt19937& random, std::size_t minimum, std::size_t maximum) {
    std::uniform_int_distribution<std::size_t> length(minimum, maximum);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string word(length(random), ' ');
    for (char& c : word) c = static_cast<char>(letter(random));
    return word;
}

// Terms like "Kubernetes" heard as "cube ernetes"; the transcript mixes ordinary words with
// some of the heard-as phrases so that matches are found and replaced.
struct Fixture {
    InMemoryDefaults defaults;
    PersonalDictionary dictionary{defaults};
    std::string transcript;

    Fixture() {
        std::mt19937 random(7);
        std::vector<std::string> heard;
        while (dictionary.terms().size() < 2000) {
            const std::string spelling = randomWord(random, 5, 12);
            const std::string heardAs = randomWord(random, 3, 6) + " " + randomWord(random, 3, 7);
            try {
                dictionary.save(spelling, heardAs, std::nullopt);
                heard.push_back(heardAs);
            } catch (const PersonalDictionary::EntryError&) {
            }
        }
        std::uniform_int_distribution<std::size_t> pick(0, heard.size() - 1);
        std::uniform_int_distribution<int> chance(0, 19);
        while (transcript.size() < 10'000) {
            transcript += chance(random) == 0 ? heard[pick(random)] : randomWord(random, 2, 8);
            transcript += chance(random) == 0 ? ". " : " ";
        }
    }
};

void BM_ApplyDictionary(benchmark::State& state) {
    static Fixture fixture;
    for (auto _ : state) benchmark::DoNotOptimize(fixture.dictionary.applying(fixture.transcript));
    state.SetLabel("2000 terms, " + std::to_string(fixture.transcript.size()) + " bytes; target <= 2 ms");
}
BENCHMARK(BM_ApplyDictionary)->Unit(benchmark::kMillisecond);

} // namespace
