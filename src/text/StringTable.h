#pragma once

#include <span>
#include <string_view>

#include "text/Language.h"

namespace korvo::text {

// One row of the string table: the text N in both languages (UTF-8).
struct StringRow {
    int id;
    std::string_view chinese;
    std::string_view english;
};

// All rows, sorted by id without duplicates (checked when the table is compiled).
std::span<const StringRow> StringRows();

// The text of id N in the given language. The ids are the Chinese ids N; the English text of N
// is what the device's numbering calls id 10000 + N. An id the table does not hold gives an
// empty view, so a missing row shows as a blank label rather than a wrong text.
std::string_view Text(int id, Language lang);

// Convenience for ids written in the combined numbering: N (< 10000) is Chinese N, 10000 + N
// (N < 10000) is English N. Ids of the new range (20000 and above) are always Chinese here;
// use Text(id, lang) for them.
std::string_view TextByFullId(int fullId);

}  // namespace korvo::text
