#pragma once

#include <string>

namespace qal_lunvek {

// Common root of the engine, the pipelines and the abilities: a name for messages and lookups.
class BaseObject {
public:
    BaseObject() = default;
    explicit BaseObject(std::string object_name) : name(std::move(object_name)) {}
    virtual ~BaseObject() = default;

    const std::string& get_name() const { return name; }

protected:
    std::string name;
};

}  // namespace qal_lunvek
