/*
 * Finds a text by id with a binary search over the rows, which works only while they are sorted.
 */
#include "text/StringTable.h"

#include <algorithm>

namespace korvo::text {

std::string_view Text(int id, Language lang) {
    const auto rows = StringRows();
    const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                     [](const StringRow& row, int key) { return row.id < key; });
    // An id without a row lands on the next higher one: 158 stops at 202.
    if (it == rows.end() || it->id != id) {
        return {};
    }
    return lang == Language::English ? it->english : it->chinese;
}

std::string_view TextByFullId(int fullId) {
    constexpr int kEnglish = static_cast<int>(Language::English);
    // 10150 becomes English 150; 20001 lies past this range and is looked up as Chinese.
    if (fullId >= kEnglish && fullId < 2 * kEnglish) {
        return Text(fullId - kEnglish, Language::English);
    }
    return Text(fullId, Language::Chinese);
}

}  // namespace korvo::text
