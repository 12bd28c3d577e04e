#pragma once

#include <string>

namespace qal_lunvek {

class AbstractAbility;

class AbilityList {
public:
    // A new ability for one of the thirteen stage names (matched exactly, byte for byte), owned
    // by the caller; null for any other name.
    static AbstractAbility* create_ability(const std::string& name);
};

}  // namespace qal_lunvek
