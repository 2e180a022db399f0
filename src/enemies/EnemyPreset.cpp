/*
 * Reads enemy presets from data and checks their folder as a whole. FromData builds one preset and
 * rejects values out of range. Collect goes through the folder in list order, loads what it can
 * and writes what is wrong into a list instead of stopping. Check hands that list back, while Load
 * turns its first entry into a DataError, so both judge the folder by the same rules.
 */
#include "enemies/EnemyPreset.h"

#include "platform/engine/Engine.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string_view>

EnemyPreset EnemyPreset::FromData(const DataReader& data) {
    EnemyPreset preset;
    preset.splatColor = data.Colour("splatColor", preset.splatColor);
    preset.health = data.Float("health", preset.health);
    // Negated so that NaN fails too; `health <= 0` would let it through.
    if (!(preset.health > 0)) data.Fail("health", "must be above 0");
    preset.scale = data.Float("scale", preset.scale);
    if (!(preset.scale > 0)) data.Fail("scale", "must be above 0");
    preset.reward = data.Int("reward", preset.reward);
    if (preset.reward < 0) data.Fail("reward", "must be 0 or more");
    preset.hat = data.String("hat", "");
    preset.isGolden = data.Bool("isGolden", false);
    const DataReader material = data.Object("material");
    preset.material = MakeMaterial(material.String("name", "EnemyBody"), material.Colour("color"),
                                   material.String("texture", ""));
    return preset;
}

namespace {

constexpr std::string_view kNumberedPrefix = "Enemy_";

// n for "Enemies/Enemy_<n>" written without leading zeros, else nullopt.
std::optional<int> PresetNumber(std::string_view path) {
    // Without a '/' find gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
    // name.
    const std::string_view name = path.substr(path.find('/') + 1);
    if (!name.starts_with(kNumberedPrefix)) return std::nullopt;
    const std::string_view digits = name.substr(kNumberedPrefix.size());
    // Refusing leading zeros gives a number one spelling: "Enemy_0" passes, "Enemy_07" does not.
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops at the first character that is no digit, so the end test is what refuses
    // "Enemy_3b".
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

EnemyPresetSet Collect(Engine& engine, std::vector<std::string>& faults) {
    Resources& content = engine.Content();
    auto file = [&](std::string_view path) { return content.FileOf(path).string(); };
    // A DataError becomes a fault and a null result, so one bad file does not hide the faults of
    // the next.
    auto load = [&](const std::string& path) -> std::shared_ptr<const EnemyPreset> {
        try {
            auto preset = content.LoadOrThrow<EnemyPreset>(path);
            if (!preset->hat.empty() && !engine.HasTemplate(preset->hat)) {
                throw DataError(fmt::format("{}: field 'hat': no template '{}'", file(path), preset->hat));
            }
            return preset;
        } catch (const DataError& error) {
            faults.emplace_back(error.what());
            return nullptr;
        }
    };

    EnemyPresetSet set;
    std::vector<int> numbers;  // of every numbered file, loaded or not: its own fault is told apart
    for (const std::string& path : content.List(EnemyPresetSet::kFolder)) {
        const std::optional<int> number = PresetNumber(path);
        if (!number && path != EnemyPresetSet::kGoldenPath) {
            faults.push_back(fmt::format("{}: not a preset name: presets are Enemy_<number> or Enemy_Golden", file(path)));
            continue;
        }
        if (number) numbers.push_back(*number);
        auto preset = load(path);
        if (!preset) continue;
        // A path without a number can only be the golden one here; other names were skipped above.
        if (!number) {
            if (!preset->isGolden) faults.push_back(fmt::format("{}: field 'isGolden': must be true for the golden preset", file(path)));
            set.golden = std::move(preset);
            continue;
        }
        // The preset is still stored, which makes no difference to Load, since it throws on any
        // fault.
        if (preset->isGolden) {
            faults.push_back(fmt::format("{}: field 'isGolden': only Enemy_Golden pays gold; a numbered preset is a tier", file(path)));
        }
        set.numbered.push_back(std::move(preset));
    }
    // Asks for the file, not for set.golden, so a golden preset that failed to load is not also
    // called missing.
    if (!content.Exists(EnemyPresetSet::kGoldenPath)) {
        faults.push_back(fmt::format("{}: missing: golden blobs need it", file(EnemyPresetSet::kGoldenPath)));
    }
    // The numbers run 0, 1, 2, ... as the tier indices do (the list comes in natural order).
    auto numbered = [&](int n) { return file(fmt::format("{}/{}{}", EnemyPresetSet::kFolder, kNumberedPrefix, n)); };
    if (numbers.empty()) faults.push_back(fmt::format("{}: missing: the ordinary blob is needed", numbered(0)));
    // Place n must hold number n. With files 0, 1 and 3, place 2 holds 3, so Enemy_2 is reported
    // missing; the search ends there because the gap shifts later places as well.
    for (int expected = 0; expected < static_cast<int>(numbers.size()); ++expected) {
        if (numbers[static_cast<std::size_t>(expected)] == expected) continue;
        faults.push_back(fmt::format("{}: missing: the numbered presets must run from Enemy_0 to Enemy_{} without a gap",
                                     numbered(expected), numbers.back()));
        break;
    }
    return set;
}

}  // namespace

std::vector<std::string> EnemyPresetSet::Check(Engine& engine) {
    std::vector<std::string> faults;
    Collect(engine, faults);
    return faults;
}

EnemyPresetSet EnemyPresetSet::Load(Engine& engine) {
    std::vector<std::string> faults;
    EnemyPresetSet set = Collect(engine, faults);
    if (!faults.empty()) throw DataError(faults.front());
    return set;
}
