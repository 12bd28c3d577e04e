// The four regex rules as one step list over a record of 50 fields: through the rules themselves
// (option patterns compiled once and kept by their text, plus the record copies and UTF-8
// conversions of the rules), and the same four steps on wide texts with the wrapper compiling
// every pattern on every call, with patterns compiled once, and with std::wregex on the same
// patterns compiled on every call. Then single kernel calls: an ordinary search next to the two
// patterns whose search the step budget cuts short, and a pattern that matches everywhere in a
// long text (its cost grows with the text, not with its square).

#include <benchmark/benchmark.h>

#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "abilities/postprocess/field_kernels/bounded_regex.h"
#include "abilities/postprocess/field_kernels/regex_kernels.h"
#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "core/utils/utf8_codec.h"

namespace {

using namespace qal_lunvek;

constexpr int kFields = 50;
const wchar_t* const kSearch = L"\\d+";
const wchar_t* const kCheck = L"[0-9]{4}-[0-9]{2}";
const wchar_t* const kReplace = L"[A-Z][0-9]+";
const wchar_t* const kCondition = L"[0-9]+";

std::string field_text(int i) {
    return "No." + std::to_string(2000 + i) + "-0" + std::to_string(i % 9 + 1) + " \xE4\xBA\xAC" "A" +
           std::to_string(10000 + i * 37) + " B" + std::to_string(i);
}

general_vertical_kv_ret make_record() {
    general_vertical_kv_ret kv;
    for (int i = 0; i < kFields; ++i) kv.fields["f" + std::to_string(i)] = {tesk::OcrResult(field_text(i))};
    return kv;
}

std::vector<std::string> field_names() {
    std::vector<std::string> names;
    for (int i = 0; i < kFields; ++i) names.push_back("f" + std::to_string(i));
    return names;
}

// The option map a step list with these four options would give.
general_vert_conf_map step_options() {
    general_vert_conf_map options;
    options["search"].single_set = {wstr2str(kSearch)};
    options["check"].single_set = {wstr2str(kCheck)};
    options["replace"].single_set = {wstr2str(kReplace)};
    options["replace"].pair_set = {{"No.*", "none"}};
    options["condition"].single_set = {wstr2str(kCondition)};
    options["condition"].pair_set = {{"*", "<*>"}};
    return options;
}

struct MutedOutput {
    MutedOutput() { std::cout.setstate(std::ios::badbit); }
    ~MutedOutput() { std::cout.clear(); }
};

void BM_RegexStepsThroughTheRules(benchmark::State& state) {
    MutedOutput muted;
    PostprocessAbility ability;
    ability.init("/nonexistent-benchmark-resources", {});
    const std::vector<std::string> names = field_names();
    const general_vert_conf_map options = step_options();
    const std::pair<const char*, const char*> steps[] = {{"single_re_check", "check"},
                                                         {"single_re_search", "search"},
                                                         {"single_re_replace", "replace"},
                                                         {"single_condition_replace", "condition"}};
    for (auto _ : state) {
        general_vertical_kv_ret kv = make_record();
        PacketData packet;
        packet.set_element<general_vertical_kv_ret*>("kv_results", &kv);
        packet.set_element("conf_content", options);
        for (const auto& step : steps) {
            PostprocessAbility::single_func_params params;
            params.input = names;
            params.output = names;
            params.conf_key = {step.second};
            benchmark::DoNotOptimize(ability.run_rule(step.first, params, packet));
        }
        benchmark::DoNotOptimize(kv.fields.size());
    }
}
BENCHMARK(BM_RegexStepsThroughTheRules);

// The same four steps on wide texts, with a search function find(pattern, subject, pos, len).
template <typename Find>
std::wstring four_steps(std::wstring text, Find find) {
    size_t pos = 0;
    size_t len = 0;
    if (find(kCheck, text, pos, len)) text = text.substr(pos, len);
    std::wstring joined;
    for (size_t at = 0; at <= text.size();) {
        const std::wstring rest = text.substr(at);
        if (!find(kSearch, rest, pos, len)) break;
        joined += rest.substr(pos, len);
        at += len == 0 ? pos + 1 : pos + len;
    }
    text = find(kReplace, joined, pos, len) ? L"No." + joined.substr(pos, len) : L"none";
    if (find(kCondition, text, pos, len) && len > 0) {
        const std::wstring match = text.substr(pos, len);
        std::wstring out;
        for (size_t at = 0;;) {
            const size_t hit = text.find(match, at);
            out += text.substr(at, hit - at);
            if (hit == std::wstring::npos) break;
            out += L"<" + match + L">";
            at = hit + match.size();
        }
        text = out;
    }
    return text;
}

std::vector<std::wstring> wide_texts() {
    std::vector<std::wstring> texts;
    for (int i = 0; i < kFields; ++i) texts.push_back(str2wstr(field_text(i)));
    return texts;
}

bool found(const BoundedRegex& regex, const std::wstring& subject, size_t& pos, size_t& len) {
    RegexMatch m;
    if (regex.search(subject, 0, m) != RegexOutcome::kMatch) return false;
    pos = m.whole.position;
    len = m.whole.length;
    return true;
}

template <typename Find>
void run_four_steps(benchmark::State& state, Find find) {
    const std::vector<std::wstring> texts = wide_texts();
    for (auto _ : state)
        for (const std::wstring& text : texts) benchmark::DoNotOptimize(four_steps(text, find));
}

void BM_RegexStepsCompilingEveryCall(benchmark::State& state) {
    run_four_steps(state, [](const wchar_t* pattern, const std::wstring& subject, size_t& pos, size_t& len) {
        return found(BoundedRegex(pattern), subject, pos, len);
    });
}
BENCHMARK(BM_RegexStepsCompilingEveryCall);

void BM_RegexStepsCompiledOnce(benchmark::State& state) {
    const BoundedRegex search(kSearch), check(kCheck), replace(kReplace), condition(kCondition);
    run_four_steps(state, [&](const wchar_t* pattern, const std::wstring& subject, size_t& pos, size_t& len) {
        const BoundedRegex& regex = pattern == kSearch ? search
                                    : pattern == kCheck ? check
                                    : pattern == kReplace ? replace
                                                          : condition;
        return found(regex, subject, pos, len);
    });
}
BENCHMARK(BM_RegexStepsCompiledOnce);

void BM_RegexStepsWithStdWregex(benchmark::State& state) {
    run_four_steps(state, [](const wchar_t* pattern, const std::wstring& subject, size_t& pos, size_t& len) {
        const std::wregex regex(pattern, std::regex::ECMAScript);
        std::wsmatch m;
        if (!std::regex_search(subject, m, regex)) return false;
        pos = static_cast<size_t>(m.position(0));
        len = static_cast<size_t>(m.length(0));
        return true;
    });
}
BENCHMARK(BM_RegexStepsWithStdWregex);

// re_check_kernel(text, pattern) once per iteration; a search cut short by the budget throws.
void run_check(benchmark::State& state, const std::string& text, const std::string& pattern) {
    MutedOutput muted;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(re_check_kernel(text, pattern));
        } catch (const RegexKernelError&) {
            state.counters["limit_hit"] = 1;
        }
    }
}

void BM_RegexCheckOrdinary(benchmark::State& state) { run_check(state, field_text(7), "[0-9]{4}-[0-9]{2}"); }
BENCHMARK(BM_RegexCheckOrdinary);

// A literal run with one "+": PCRE2 alone, counting afresh at each start position, takes a minute.
void BM_RegexCheckLiteralRunReproducer(benchmark::State& state) {
    const std::string pattern = std::string(1654, '1') + "+" + std::string(305, '1') + "3" + std::string(1582, '1');
    const std::string text = std::string(4121, '1') + std::string(119, '\x18') + std::string(197, '1') + "\x11" +
                             std::string(5963, '1') + "MAR2019";
    run_check(state, text, pattern);
}
BENCHMARK(BM_RegexCheckLiteralRunReproducer)->Unit(benchmark::kMillisecond);

void BM_RegexCheckNestedRepeatReproducer(benchmark::State& state) {
    run_check(state, std::string(2000, 'a'), "[^x]{0,900}[^x]{0,900}[xyz]");
}
BENCHMARK(BM_RegexCheckNestedRepeatReproducer)->Unit(benchmark::kMillisecond);

void BM_RegexSearchDigitsEverywhere(benchmark::State& state) {
    MutedOutput muted;
    const std::string text(static_cast<size_t>(state.range(0)), '1');
    for (auto _ : state) benchmark::DoNotOptimize(re_search_kernel(text, "\\d"));
}
BENCHMARK(BM_RegexSearchDigitsEverywhere)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
