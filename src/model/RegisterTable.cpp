/*
 * Keeps which register ids can be sent and which are waiting. Id n sits at index n - 1. Reset
 * takes the lengths from RegisterSources(), and Mark then accepts just the ids that have one.
 * FirstMarked gives the lowest waiting id, and Clear takes that id out so the next one comes up.
 */
#include "model/RegisterTable.h"

#include "model/RegisterMap.h"

namespace korvo::model {

RegisterTable::RegisterTable() { Reset(); }

void RegisterTable::Reset() {
    for (int i = 0; i < kCount; ++i) {
        auto& e = m_entries[static_cast<std::size_t>(i)];
        e = RegisterEntry{};
        e.id = static_cast<std::uint8_t>(i + 1);
    }
    // Ids without a source keep the length 0 from the first loop, which is what makes Mark refuse
    // them.
    for (const auto& source : RegisterSources()) {
        m_entries[static_cast<std::size_t>(source.id - 1)].length = source.length;
    }
}

void RegisterTable::ClearAll() {
    for (auto& e : m_entries) {
        e.changed = 0;
    }
}

bool RegisterTable::Mark(int id, std::uint8_t channel) {
    if (id < 1 || id > kCount || Length(id) == 0) {
        return false;
    }
    auto& e = m_entries[static_cast<std::size_t>(id - 1)];
    e.changed = 1;
    e.channel = channel;
    return true;
}

void RegisterTable::Clear(int id) {
    if (id >= 1 && id <= kCount) {
        m_entries[static_cast<std::size_t>(id - 1)].changed = 0;
    }
}

bool RegisterTable::IsMarked(int id) const {
    return id >= 1 && id <= kCount && m_entries[static_cast<std::size_t>(id - 1)].changed != 0;
}

int RegisterTable::Length(int id) const {
    if (id < 1 || id > kCount) {
        return 0;
    }
    return m_entries[static_cast<std::size_t>(id - 1)].length;
}

const RegisterEntry& RegisterTable::Entry(int id) const {
    // Id 0 turns into a huge index here, so at() throws instead of reading outside the array.
    return m_entries.at(static_cast<std::size_t>(id - 1));
}

int RegisterTable::FirstMarked() const {
    for (const auto& e : m_entries) {
        if (e.changed != 0 && e.length != 0) {
            return e.id;
        }
    }
    return 0;
}

}  // namespace korvo::model
