#pragma once

// A named, ordered list of abilities run over a packet. Every ability sees the caller's input
// plus every output written before it; the first failing ability stops the run.

#include <map>
#include <string>
#include <vector>

#include "core/abstract_ability/base_object.h"
#include "core/packet/packet_data.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

class AbstractAbility;

class Pipeline : public BaseObject {
public:
    // A new pipeline named name + "_pipeline", owned by the caller.
    static Pipeline* create(const std::string& name);
    // Deletes *p (when p and *p are not null); *p is left as it was.
    static void destroy(Pipeline** p);

    // 0; 6 for an empty name; 19 when the factory does not know the name.
    QALStatus push_ability(const std::string& name);
    // Appends an ability made elsewhere; the pipeline owns it from now on. 6 for a null one.
    QALStatus adopt_ability(AbstractAbility* ability);
    // Uninitialises and removes the last ability; always 0.
    QALStatus pop_ability();

    // Splits `params` per ability (pipeline.ability.key -> key; every other key is shared and
    // wins over an ability's own) and initialises the abilities in order.
    // 0; 6 for an empty map; 8 for an ability without configuration; an ability's own status.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params);

    // Runs every ability over a sharing copy of `in`; `out` receives everything they wrote.
    // 0; 7 without abilities; 19 when an ability fails (then `out` is unchanged).
    QALStatus process(const PacketData& in, PacketData& out);

    // Uninitialises and destroys the abilities in reverse order; always 0.
    QALStatus uninit();

    size_t ability_count() const { return abilities.size(); }
    AbstractAbility* ability_at(size_t i) const { return i < abilities.size() ? abilities[i] : nullptr; }

    ~Pipeline() override;

private:
    explicit Pipeline(const std::string& pipeline_name);
    std::vector<AbstractAbility*> abilities;
};

}  // namespace qal_lunvek
