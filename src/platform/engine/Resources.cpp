/*
 * Turns JSON content files into checked values and keeps the parsed documents by resource path.
 * Resources::Json reads a file, passes its text to ParseJson and stores the result; a DataReader
 * then wraps one object of that document. Its getters fetch a field through Member, check type and
 * range, and throw a DataError on a mismatch, while Object and Array hand out readers for nested
 * objects with the path extended. A reader refers to the document instead of copying it, so the
 * document must outlive it: cached ones last until ClearCache, which SetFolder also calls.
 */
#include "platform/engine/Resources.h"

#include "platform/engine/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const char* TypeName(const nlohmann::json& value) { return value.type_name(); }

// A number as a 32-bit float; not-a-number when it is no number or lies beyond the float range, where
// the conversion itself would be undefined.
float ToFloat(const nlohmann::json& value) {
    if (!value.is_number()) return std::numeric_limits<float>::quiet_NaN();
    const double number = value.get<double>();
    // The negated comparison also catches a value that is already not-a-number, since any ordered
    // comparison with one is false.
    if (!(std::abs(number) <= std::numeric_limits<float>::max())) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(number);
}

// [x, y, z] of finite floats.
std::optional<Vec3> ToVec3(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 3) return std::nullopt;
    const Vec3 v{ToFloat(value[0]), ToFloat(value[1]), ToFloat(value[2])};
    // One test covers a wrong type and an excessive number alike, as ToFloat returns not-a-number
    // for both.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return std::nullopt;
    return v;
}

// "Enemy_2" < "Enemy_10": digit runs compare by value.
bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The casts matter: isdigit is undefined for a negative char, which bytes of UTF-8 text
        // can be.
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t iEnd = i, jEnd = j;
            while (iEnd < a.size() && std::isdigit(static_cast<unsigned char>(a[iEnd]))) ++iEnd;
            while (jEnd < b.size() && std::isdigit(static_cast<unsigned char>(b[jEnd]))) ++jEnd;
            const std::string_view numberA(a.data() + i, iEnd - i), numberB(b.data() + j, jEnd - j);
            // For a run of zeros find_first_not_of returns npos; min turns that into the run's
            // length, leaving an empty view that ranks below every other number.
            const auto trim = [](std::string_view s) { return s.substr(std::min(s.find_first_not_of('0'), s.size())); };
            const std::string_view ta = trim(numberA), tb = trim(numberB);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // order as text. Nothing is converted to an integer, so no run is too long. For
            // "Enemy_2" and "Enemy_10" the lengths 1 and 2 decide.
            if (ta.size() != tb.size()) return ta.size() < tb.size();
            if (ta != tb) return ta < tb;
            // Equal values may differ in length, as "07" and "7" do, so each side skips its own
            // run.
            i = iEnd;
            j = jEnd;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // With one name used up, the one with less left sorts first. "Level_07" and "Level_7" both
    // have nothing left and count as equal.
    return a.size() - i < b.size() - j;
}

}  // namespace

// Refuses anything but an object, so the getters can look fields up by name. The message must use
// this->file and this->path, because the parameters of the same names have been moved from by
// then.
DataReader::DataReader(const nlohmann::json& value, std::string file, std::string path)
    : value(value), file(std::move(file)), path(std::move(path)) {
    if (!value.is_object()) {
        throw DataError(fmt::format("{}: {}expected an object, found {}", this->file,
                                    this->path.empty() ? "" : this->path + ": ", TypeName(value)));
    }
}

// At the top of a file the path is empty and the field stands alone; under "traps[2]" the field
// "kind" becomes "traps[2].kind".
std::string DataReader::FieldPath(std::string_view field) const {
    return path.empty() ? std::string(field) : fmt::format("{}.{}", path, field);
}

// `field` is relative to this object and may carry an index, as the list getters pass it.
void DataReader::Fail(std::string_view field, std::string_view problem) const {
    throw DataError(fmt::format("{}: field '{}': {}", file, FieldPath(field), problem));
}

// A field that holds null counts as present. The getters with a fallback therefore use it only for
// an absent field; a null or a wrong type still throws.
bool DataReader::Has(std::string_view field) const { return value.contains(field); }

// Fail does not return, so the iterator is valid when it is dereferenced.
const nlohmann::json& DataReader::Member(std::string_view field) const {
    auto it = value.find(field);
    if (it == value.end()) Fail(field, "missing");
    return *it;
}

// Int64 has checked the type; this adds the narrower range, so 3000000000 passes there and fails
// here.
int DataReader::Int(std::string_view field) const {
    const int64_t number = Int64(field);
    if (number < INT32_MIN || number > INT32_MAX) Fail(field, "integer out of range");
    return static_cast<int>(number);
}

int DataReader::Int(std::string_view field, int fallback) const { return Has(field) ? Int(field) : fallback; }

int64_t DataReader::Int64(std::string_view field) const {
    const nlohmann::json& member = Member(field);
    // Numbers written with a fraction or exponent are stored as floating point, so 3.0 is refused
    // too.
    if (!member.is_number_integer()) Fail(field, fmt::format("expected an integer, found {}", TypeName(member)));
    // Read as signed, 18446744073709551615 would pass for -1.
    if (member.is_number_unsigned() && member.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        Fail(field, "integer out of range");
    }
    return member.get<int64_t>();
}

int64_t DataReader::Int64(std::string_view field, int64_t fallback) const { return Has(field) ? Int64(field) : fallback; }

float DataReader::Float(std::string_view field) const {
    const double number = Double(field);
    if (!(std::abs(number) <= std::numeric_limits<float>::max())) Fail(field, "number beyond the range of a 32-bit float");
    return static_cast<float>(number);
}

float DataReader::Float(std::string_view field, float fallback) const { return Has(field) ? Float(field) : fallback; }

double DataReader::Double(std::string_view field) const {
    const nlohmann::json& member = Member(field);
    // Integers are accepted as well: 7 reads as 7.0.
    if (!member.is_number()) Fail(field, fmt::format("expected a number, found {}", TypeName(member)));
    return member.get<double>();
}

double DataReader::Double(std::string_view field, double fallback) const {
    return Has(field) ? Double(field) : fallback;
}

bool DataReader::Bool(std::string_view field) const {
    const nlohmann::json& member = Member(field);
    if (!member.is_boolean()) Fail(field, fmt::format("expected true or false, found {}", TypeName(member)));
    return member.get<bool>();
}

bool DataReader::Bool(std::string_view field, bool fallback) const { return Has(field) ? Bool(field) : fallback; }

std::string DataReader::String(std::string_view field) const {
    const nlohmann::json& member = Member(field);
    if (!member.is_string()) Fail(field, fmt::format("expected a string, found {}", TypeName(member)));
    return member.get<std::string>();
}

std::string DataReader::String(std::string_view field, std::string fallback) const {
    return Has(field) ? String(field) : fallback;
}

Vec3 DataReader::Vector3(std::string_view field) const {
    const std::optional<Vec3> v = ToVec3(Member(field));
    if (!v) Fail(field, "expected [x, y, z] of numbers within the range of a 32-bit float");
    return *v;
}

Vec3 DataReader::Vector3(std::string_view field, Vec3 fallback) const {
    return Has(field) ? Vector3(field) : fallback;
}

Color DataReader::Colour(std::string_view field) const {
    const nlohmann::json& member = Member(field);
    // Types are checked first, so a not-a-number from ToFloat below can only mean a number beyond
    // the float range.
    if (!member.is_array() || (member.size() != 3 && member.size() != 4) ||
        !std::all_of(member.begin(), member.end(), [](const nlohmann::json& n) { return n.is_number(); })) {
        Fail(field, "expected [r, g, b] or [r, g, b, a]");
    }
    // Three channels mean an opaque colour.
    Color c{ToFloat(member[0]), ToFloat(member[1]), ToFloat(member[2]), member.size() == 4 ? ToFloat(member[3]) : 1.0f};
    for (float channel : {c.r, c.g, c.b, c.a}) {
        // Written as a negation so that the not-a-number ToFloat gives for 1e40 is refused too.
        if (!(channel >= 0 && channel <= 1)) Fail(field, "colour channels must be between 0 and 1");
    }
    return c;
}

Color DataReader::Colour(std::string_view field, Color fallback) const {
    return Has(field) ? Colour(field) : fallback;
}

std::vector<Vec3> DataReader::Vector3List(std::string_view field) const {
    return List<Vec3>(field, "a list of [x, y, z]", [this, field](const nlohmann::json& item, std::size_t i) {
        const std::optional<Vec3> point = ToVec3(item);
        // Names the entry as well as the field, such as "points[1]".
        if (!point) Fail(fmt::format("{}[{}]", field, i), "expected [x, y, z] of numbers within the range of a 32-bit float");
        return *point;
    });
}

std::vector<int> DataReader::IntList(std::string_view field) const {
    return List<int>(field, "a list of integers", [this, field](const nlohmann::json& item, std::size_t i) {
        // The unsigned case comes first because is_number_integer is true for unsigned values too,
        // and a huge one read as signed could turn negative and pass. The parser stores 3000000000
        // as unsigned, so it fails the first test; -5 takes the second.
        const bool fits = item.is_number_unsigned()  ? item.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                          : item.is_number_integer() ? item.get<int64_t>() >= INT32_MIN && item.get<int64_t>() <= INT32_MAX
                                                     : false;
        if (!fits) Fail(fmt::format("{}[{}]", field, i), fmt::format("expected a 32-bit integer, found {}", item.dump()));
        return item.get<int>();
    });
}

DataReader DataReader::Object(std::string_view field) const {
    const nlohmann::json& member = Member(field);
    if (!member.is_object()) Fail(field, fmt::format("expected an object, found {}", TypeName(member)));
    return DataReader(member, file, FieldPath(field));
}

std::vector<DataReader> DataReader::Array(std::string_view field) const {
    const nlohmann::json& member = Member(field);
    if (!member.is_array()) Fail(field, fmt::format("expected an array, found {}", TypeName(member)));
    std::vector<DataReader> items;
    items.reserve(member.size());
    for (std::size_t i = 0; i < member.size(); ++i) {
        const std::string itemPath = fmt::format("{}[{}]", FieldPath(field), i);
        if (!member[i].is_object()) {
            // Thrown directly because itemPath is already complete; Fail would put this object's
            // path in front a second time.
            throw DataError(fmt::format("{}: field '{}': expected an object, found {}", file, itemPath, TypeName(member[i])));
        }
        items.emplace_back(member[i], file, itemPath);
    }
    return items;
}

// Only an absent field gives the empty list; a field of another type still fails in Array.
std::vector<DataReader> DataReader::ArrayOrEmpty(std::string_view field) const {
    return Has(field) ? Array(field) : std::vector<DataReader>{};
}

nlohmann::json ParseJson(std::string_view text, std::string_view file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw DataError(fmt::format("{}: not valid JSON: {}", file, e.what()));
    }
}

std::filesystem::path ResolveContentFolder(const std::filesystem::path& requested) {
    namespace fs = std::filesystem;
    // A folder named by the caller or by the environment variable is returned as given, without
    // checking that it exists. An empty variable counts as unset.
    if (!requested.empty()) return requested;
    if (const char* env = std::getenv("BLOBTRAPS_ASSETS"); env && *env) return env;
    std::error_code ec;
    // Made absolute so that a later change of working directory does not move the content folder.
    if (fs::is_directory("assets", ec)) return fs::absolute("assets", ec);
    const fs::path besideExe = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (const fs::path& candidate : {besideExe / "assets", besideExe.parent_path() / "assets",
                                      besideExe.parent_path() / "share/blobtraps/assets"}) {
        if (!ec && fs::is_directory(candidate, ec)) return candidate;
    }
#ifdef BLOBTRAPS_SOURCE_ASSETS
    return BLOBTRAPS_SOURCE_ASSETS;
#else
    // Not checked for existence: a wrong folder shows up later, as a DataError from Json or an
    // empty result from List.
    return "assets";
#endif
}

// Cache keys are resource paths without the folder, so entries kept from the old folder would
// answer for files of the new one.
void Resources::SetFolder(std::filesystem::path value) {
    folder = std::move(value);
    ClearCache();
}

std::filesystem::path Resources::FileOf(std::string_view resourcePath, std::string_view extension) const {
    // The extension is appended, not substituted, so a dot in the resource name survives: "a.b"
    // becomes "a.b.json".
    return folder / (std::string(resourcePath) + std::string(extension));
}

// Looks at the disk, not the cache, and says nothing about whether the file parses. A file system
// error reads as false.
bool Resources::Exists(std::string_view resourcePath) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(FileOf(resourcePath), ec);
}

std::string Resources::DisplayName(std::string_view resourcePath) const {
    return FileOf(resourcePath).string();
}

// The returned reference stays valid while other files are loaded, since map entries do not move,
// but not past ClearCache. A failed read or parse throws before anything is stored, so the next
// call tries the file again.
const nlohmann::json& Resources::Json(std::string_view resourcePath) {
    if (auto it = parsed.find(resourcePath); it != parsed.end()) return it->second;
    const std::string file = DisplayName(resourcePath);
    std::ifstream in(FileOf(resourcePath), std::ios::binary);
    if (!in) throw DataError(fmt::format("{}: cannot be read (missing?)", file));
    std::stringstream text;
    text << in.rdbuf();
    return parsed.emplace(std::string(resourcePath), ParseJson(text.str(), file)).first->second;
}

std::vector<std::string> Resources::List(std::string_view folderPath) const {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / folderPath, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified, so sorting is what makes the result repeatable. It works on
    // the bare names; the shared folder prefix is added afterwards.
    std::sort(names.begin(), names.end(), NaturalLess);
    for (std::string& name : names) name = fmt::format("{}/{}", folderPath, name);
    return names;
}

// Typed assets already handed out live on through their shared pointers. References from Json, and
// readers built on them, dangle after this and must not be kept across the call.
void Resources::ClearCache() {
    parsed.clear();
    typed.clear();
}

// The message is an argument, not the format string, because it may quote JSON that contains
// braces. Defining this here also keeps Log.h out of the header with the Load template.
void Resources::LogLoadError(const DataError& error) { Log::Error("{}", error.what()); }
