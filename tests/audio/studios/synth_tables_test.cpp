// Parameter and preset tables of the six synth studios, against reference counts and checksums.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "audio/studios/biotox.h"
#include "audio/studios/fluxa.h"
#include "audio/studios/harmia.h"
#include "audio/studios/phazor.h"
#include "audio/studios/savor.h"
#include "audio/studios/studio_factory.h"
#include "audio/studios/sygnus.h"

namespace lyrabox {
namespace {

// One expected row per engine. The sums weight each number by its position, so swapping two
// different rows or presets normally changes them even though the plain total would not.
struct TableReference {
    const char* engine;
    // A function rather than an engine, so the static table builds nothing and every test gets a
    // new instance.
    std::unique_ptr<StudioEngine> (*make)();
    std::size_t params;
    std::size_t presets;
    // sum over rows i of min*(i+1) + max*(i+2) + option count*(i+3) + kind*(i+5)
    double spec_sum;
    // sum over presets p and rows i of value*(i+1)*(p+1)
    double value_sum;
    // FNV-1a 64 over every name, option, preset name and category, each ended by a zero byte
    std::uint64_t names_hash;
    std::set<std::string> categories;
    const char* first_param;
    const char* first_preset;
};

// Returns the base pointer so that all rows share one function type.
template <class E>
std::unique_ptr<StudioEngine> make() {
    return std::make_unique<E>();
}

// The order of the rows matters: the factory test pairs them by index with its own list of kinds.
const TableReference kReferences[] = {
    {"Fluxa", make<Fluxa>, 24, 16, 134526.12700021465, 4053588.790074857, 0x3d0a11c258754b89ull,
     {"Bass", "Keys", "Orchestral", "Pad"}, "Osc 1 Wave", "Sub Gravity"},
    {"Sygnus", make<Sygnus>, 26, 6, 312907.1230001346, 1974411.2255913645, 0x1536efb8ecb672f7ull,
     {"Bass", "Bell", "Brass", "Keys", "Lead", "Pad"}, "Algorithm", "Prism Bell"},
    {"Harmia", make<Harmia>, 22, 6, 1376.5460000021849, 4701.20000688266, 0x2291810ecb4ccbd2ull,
     {"Bells", "Metal", "Resynth", "Strings", "Vocal"}, "Harmonics Used", "Resynth Strings"},
    {"Savor", make<Savor>, 26, 5, 101765.35800013389, 177560.0600072092, 0x9ac042e1022b333bull,
     {"Acid", "Bass", "Brass", "Lead", "Pad"}, "Osc 1 Wave", "Warm Lead"},
    {"Phazor", make<Phazor>, 22, 5, 143229.4590003068, 439422.1559946602, 0x698fdc2115c51285ull,
     {"Bass", "Bell", "Lead", "Wind"}, "PD 1 Corner", "Trance Blade"},
    {"Biotox", make<Biotox>, 24, 5, 134315.17099952057, 429735.7750042367, 0xc21766895f4a9545ull,
     {"Bass", "Keys", "Lead", "Pluck"}, "Wave", "Bio Bass Attack"},
};

// Takes the running hash and returns it extended by s. The characters are read as unsigned so that
// bytes above 127 are not sign-extended before the xor.
std::uint64_t fnv(std::uint64_t h, std::string_view s) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    // Hashes the closing zero byte: the xor changes nothing, the multiplication does. It marks
    // where a string ends, so "ab", "c" and "a", "bc" give different hashes.
    h ^= 0;
    h *= 0x100000001b3ull;
    return h;
}

class SynthTables : public ::testing::TestWithParam<TableReference> {};

TEST_P(SynthTables, CountsNamesAndChecksumsMatchTheReference) {
    const TableReference& ref = GetParam();
    auto e = ref.make();
    const auto specs = e->param_specs();
    // Both counts are hard stops, because the lines after them index row 0 and the loops compare
    // against sums made for these sizes.
    ASSERT_EQ(specs.size(), ref.params);
    ASSERT_EQ(e->preset_count(), ref.presets);
    EXPECT_EQ(specs[0].name, ref.first_param);
    EXPECT_EQ(e->preset_name(0), ref.first_preset);

    double spec_sum = 0.0;
    // The usual 64-bit FNV offset basis. The order of hashing is part of the reference: each
    // parameter name followed by its options, then each preset's name and category.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // For row 0, a choice of three options with range 0 to 2 adds 0*1 + 2*2 + 3*3 = 13, plus 5
        // times its kind.
        spec_sum += double(specs[i].min) * double(i + 1);
        spec_sum += double(specs[i].max) * double(i + 2);
        spec_sum += double(specs[i].options.size()) * double(i + 3);
        spec_sum += double(static_cast<int>(specs[i].kind)) * double(i + 5);
        h = fnv(h, specs[i].name);
        for (auto o : specs[i].options) h = fnv(h, o);
    }
    double value_sum = 0.0;
    std::set<std::string> categories;
    for (std::size_t p = 0; p < e->preset_count(); ++p) {
        const auto values = e->preset_values(p);
        ASSERT_TRUE(values.has_value());
        ASSERT_EQ(values->size(), ref.params);
        // The value in row 2 of preset 1 is weighted by 3 * 2 = 6.
        for (std::size_t i = 0; i < values->size(); ++i) value_sum += double((*values)[i]) * double(i + 1) * double(p + 1);
        h = fnv(h, e->preset_name(p));
        h = fnv(h, e->preset_category(p));
        // A set, so presets that share a category count once and their order does not matter.
        categories.insert(std::string(e->preset_category(p)));
    }
    // Allows only a few units in the last place. Floating-point addition depends on order, so
    // regrouping these sums could fail the test with unchanged tables.
    EXPECT_DOUBLE_EQ(spec_sum, ref.spec_sum);
    EXPECT_DOUBLE_EQ(value_sum, ref.value_sum);
    EXPECT_EQ(h, ref.names_hash);
    EXPECT_EQ(categories, ref.categories);
}

TEST_P(SynthTables, DescriptorsAreWellFormed) {
    auto e = GetParam().make();
    std::set<std::string_view> names;
    for (const ParamSpec& s : e->param_specs()) {
        // insert reports false in second when the name is already there. The views point into the
        // engine's table, which outlives the set.
        EXPECT_TRUE(names.insert(s.name).second) << "duplicate " << s.name;
        EXPECT_LT(s.min, s.max) << s.name;
        EXPECT_NE(s.kind, ParamKind::Reserved) << s.name;
        if (s.kind == ParamKind::Choice) {
            EXPECT_EQ(s.min, 0.0f) << s.name;
            // The value of a choice is its option index, so three options give a maximum of 2. An
            // empty list would wrap the unsigned subtraction to a huge number and fail here.
            EXPECT_EQ(s.max, float(s.options.size() - 1)) << s.name;
        } else {
            EXPECT_TRUE(s.options.empty()) << s.name;
        }
        if (s.kind == ParamKind::Time) {
            // Exact comparison works because both sides are the same float literal value; every
            // time range has to start at 1 ms, not at 0.
            EXPECT_EQ(s.min, 0.001f) << s.name;
        }
    }
}

// Runs once and walks all six kinds itself, unlike the parameterised tests above.
TEST(SynthTables, FactorySlotsHoldTheRealEnginesOverTheStaticTables) {
    const StudioKind kinds[] = {StudioKind::Fluxa, StudioKind::Sygnus, StudioKind::Harmia,
                                StudioKind::Savor, StudioKind::Phazor, StudioKind::Biotox};
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        const auto engine = new_studio_engine(kinds[k]);
        const auto reference = kReferences[k].make();
        const StudioKindTables tables = studio_kind_tables(kinds[k]);
        // Compares addresses, not contents: the engine from the factory, the kind's table and a
        // directly built engine must all view one and the same array, so a copy with equal values
        // would fail.
        EXPECT_EQ(engine->param_specs().data(), tables.params.data()) << kReferences[k].engine;
        EXPECT_EQ(tables.params.data(), reference->param_specs().data()) << kReferences[k].engine;
        EXPECT_EQ(tables.params.size(), kReferences[k].params);
        EXPECT_EQ(tables.presets.size(), kReferences[k].presets);
        EXPECT_EQ(engine->preset_name(0), kReferences[k].first_preset);
    }
}

// Runs the parameterised tests once per row and puts the engine's name in the test name, which
// GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Synths, SynthTables, ::testing::ValuesIn(kReferences),
                         [](const auto& info) { return std::string(info.param.engine); });

}  // namespace
}  // namespace lyrabox
