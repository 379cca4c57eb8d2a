// Section responses against values computed independently from the transfer functions with
// complex arithmetic (tests/data/dsp/make_reference.py).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "dsp/FilterSection.h"
#include "dsp/SlotBytes.h"

namespace korvo::dsp {
namespace {

// The settings of one filter, used as a map key so that reference rows sharing them fall together.
struct Case {
    int kind = 0;
    int type = 0;
    int slope = 0;
    int hz = 0;
    int gainRaw = 0;
    int qIndex = 0;
    // Ties references to the members, so the result must not outlive the Case. A field left out
    // here would merge different filters.
    auto Key() const { return std::tie(kind, type, slope, hz, gainRaw, qIndex); }
    bool operator<(const Case& o) const { return Key() < o.Key(); }
};

using Expected = std::vector<std::pair<int, double>>;  // grid index, dB

// Each row adds one grid point to its Case, so a filter is built once and checked at many points.
// A missing file gives an empty map.
std::map<Case, Expected> LoadReference() {
    std::ifstream in(std::string(KORVO_TEST_DATA) + "/dsp/responses.csv");
    std::map<Case, Expected> cases;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream row(line);
        Case c;
        int grid = 0;
        double db = 0.0;
        char comma = 0;
        row >> c.kind >> comma >> c.type >> comma >> c.slope >> comma >> c.hz >> comma >>
            c.gainRaw >> comma >> c.qIndex >> comma >> grid >> comma >> db;
        // Rows that do not parse in full are skipped; the count check in the test catches a file
        // that lost too many.
        if (row) {
            cases[c].emplace_back(grid, db);
        }
    }
    return cases;
}

std::string Describe(const Case& c) {
    std::ostringstream s;
    s << "kind " << c.kind << " type " << c.type << " slope " << c.slope << " " << c.hz
      << " Hz gain raw " << c.gainRaw << " Q index " << c.qIndex;
    return s.str();
}

TEST(ResponseReference, EverySectionKindMatchesIndependentComputation) {
    const auto cases = LoadReference();
    ASSERT_GT(cases.size(), 60U) << "reference file missing or truncated";
    std::map<int, int> kindsSeen;
    for (const auto& [c, expected] : cases) {
        // Both slots are prepared but just one is bound, by kind. They are declared before the
        // filter and so outlive it.
        auto band = test::BandBytes(c.hz, c.gainRaw, c.qIndex, c.slope, c.kind);
        auto crossover = test::CrossoverBytes(c.hz, c.type, c.slope);
        FilterSection filter(c.kind);
        if (c.kind <= kHighShelf) {
            filter.BindBand(BandSlot(band), 1);
        } else {
            filter.BindCrossover(CrossoverSlot(crossover));
        }
        for (const auto& [grid, db] : expected) {
            EXPECT_NEAR(filter.Response()[static_cast<std::size_t>(grid)], db, 1e-6)
                << Describe(c) << " at grid index " << grid;
        }
        ++kindsSeen[c.kind];
    }
    // Three band kinds and two crossovers; a reference lacking one of them would otherwise pass
    // unnoticed.
    EXPECT_EQ(kindsSeen.size(), 5U);
}

}  // namespace
}  // namespace korvo::dsp
