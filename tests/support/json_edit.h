#pragma once

#include <string>
#include <vector>

#include "json_read.h"

namespace mindwick::testing {

// A copy of a record with one key set or removed, for tables of broken records.
inline Json with(Json record, const char* key, const Json& value) {
    record[key] = value;
    return record;
}

inline Json without(Json record, const char* key) {
    record.erase(key);
    return record;
}

// The object's keys in their order.
inline std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

}  // namespace mindwick::testing
