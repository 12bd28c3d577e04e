/*
 * Runs an ordered list of abilities, feeding what each one publishes to those after it. Abilities
 * are added first, then init gives each its configuration, then process may run; one added after
 * init has not been initialised by the pipeline. The pipeline owns the raw pointers in its list,
 * whether created by name or adopted, and releases them in pop_ability or uninit.
 */
#include "core/pipeline/pipeline.h"

#include "core/abstract_ability/abstract_ability.h"
#include "core/logger/tav_logger.h"
#include "core/utils/str_helper.h"

#include <exception>
#include <utility>

namespace qal_lunvek {

Pipeline::Pipeline(const std::string& pipeline_name) : BaseObject(pipeline_name + "_pipeline") {
    TAV_DEBUG("[{}] Create new pipeline \"{}\"", pipeline_name, pipeline_name);
}

Pipeline::~Pipeline() { uninit(); }

Pipeline* Pipeline::create(const std::string& name) { return new Pipeline(name); }

void Pipeline::destroy(Pipeline** p) {
    if (p != nullptr && *p != nullptr) delete *p;
}

QALStatus Pipeline::push_ability(const std::string& ability_name) {
    if (ability_name.empty()) {
        TAV_ERROR("Push ability failed, ability name is \"\"");
        return QAL_BAD_ARGUMENT;
    }
    AbstractAbility* ability = AbstractAbility::create(ability_name);
    if (ability == nullptr) {
        TAV_ERROR("Create ability \"{}\" error", ability_name);
        return QAL_ABILITY_FAILED;
    }
    abilities.push_back(ability);
    return QAL_OK;
}

// On success the pipeline takes ownership and will destroy the ability, so the caller must not
// delete it.
QALStatus Pipeline::adopt_ability(AbstractAbility* ability) {
    if (ability == nullptr) return QAL_BAD_ARGUMENT;
    abilities.push_back(ability);
    return QAL_OK;
}

QALStatus Pipeline::pop_ability() {
    if (!abilities.empty()) {
        AbstractAbility* last = abilities.back();
        abilities.pop_back();
        last->uninit();
        AbstractAbility::destroy(&last);
    }
    return QAL_OK;
}

// Splits the flat parameters into shared settings and one table per ability, then initialises the
// abilities in list order. It stops at the first failure, and abilities already initialised stay
// so until they are popped or uninit runs.
QALStatus Pipeline::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    if (params.empty()) {
        TAV_ERROR("[{}] Init pipeline failed, params empty", name);
        return QAL_BAD_ARGUMENT;
    }
    std::map<std::string, std::string> common;
    std::map<std::string, std::map<std::string, std::string>> tables;
    for (const auto& entry : params) {
        std::vector<std::string> pieces;
        StrHelper::split('.', entry.first, false, pieces);
        if (pieces.size() == 3) {
            // "a.det.width" sets width for the ability named det. The first piece is ignored, so
            // "b.det.width" collides with it and loses.
            tables[pieces[1]].emplace(pieces[2], entry.second);  // first in key order wins
        } else {
            // A key without exactly three pieces, such as "threads", goes to all the abilities.
            common.emplace(entry.first, entry.second);
        }
    }
    for (AbstractAbility* ability : abilities) {
        auto table = tables.find(ability->get_name());
        // An ability needs at least one key of its own, even if the shared settings would be
        // enough for it.
        if (table == tables.end()) {
            TAV_ERROR("Init ability \"{}\" failed, not found config info", ability->get_name());
            return QAL_MISSING_CONFIG;
        }
        std::map<std::string, std::string> merged = common;
        for (const auto& own : table->second) merged.emplace(own.first, own.second);  // shared key wins
        QALStatus status;
        try {
            // A standard exception becomes a status here, so it is reported like any other failed
            // init.
            status = ability->init(dir, merged);
        } catch (const std::exception& e) {
            TAV_ERROR("[{}] Init ability \"{}\" raised: {}", name, ability->get_name(), e.what());
            status = QAL_ABILITY_GENERIC_FAILURE;
        }
        if (status != QAL_OK) {
            TAV_ERROR("Init ability \"{}\" failed, errno {}", ability->get_name(), static_cast<int>(status));
            return status;
        }
    }
    TAV_INFO("[{}] Init success", name);
    return QAL_OK;
}

QALStatus Pipeline::process(const PacketData& in, PacketData& out) {
    if (abilities.empty()) {
        TAV_ERROR("[{}] process failed, ability array is empty", name);
        return QAL_NOTHING_TO_RUN;
    }
    // Copies the entries but shares their values, so additions made during the run do not reach
    // the caller's packet.
    PacketData running(in);
    // One packet collects the results of the whole run; an ability can see and replace what
    // earlier ones stored in it.
    PacketData result;
    for (AbstractAbility* ability : abilities) {
        const QALStatus status = ability->process(running, result);
        if (status != QAL_OK) {
            TAV_ERROR("Process pipeline \"{}\" failed : ability \"{}\" error, errno {}", name, ability->get_name(),
                      static_cast<int>(status));
            // The ability's own status appears only in the log; the caller gets this general one,
            // and `out` is left untouched.
            return QAL_ABILITY_FAILED;
        }
        // Makes the results so far visible as input to the next ability, replacing inputs of the
        // same name.
        running.share_entries_from(result);
    }
    // Holds what the abilities published; the inputs are not added to it here.
    out = std::move(result);
    return QAL_OK;
}

QALStatus Pipeline::uninit() {
    TAV_DEBUG("[{}] Pipeline \"{}\" uninit", name, name);
    // Tears down from the last ability to the first. A repeated call finds the list empty, so the
    // destructor may follow an explicit uninit.
    while (!abilities.empty()) {
        AbstractAbility* last = abilities.back();
        abilities.pop_back();
        last->uninit();
        AbstractAbility::destroy(&last);
    }
    return QAL_OK;
}

}  // namespace qal_lunvek
