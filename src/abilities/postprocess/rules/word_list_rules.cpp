// Rules that correct a field's text against a word list from a rule option: remove listed
// strings, keep listed characters, replace listed strings, snap to the nearest listed word. All
// compare code point by code point, exactly and case-sensitively, and change texts in place.

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "abilities/postprocess/rule_frame.h"
#include "abilities/postprocess/rules/in_place_texts.h"
#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

// How far one pair may go on one text of n code points: n * n replacements, and a text of at most
// kMaxGrowth times n plus the replacement's length. A pair that ends does so well within that
// (each of n characters moves past the others at most once); one that cascades without end, or
// grows the text at every step (("ab", "bba") on "aaaaab"), stops there.
constexpr size_t kMaxGrowth = 8;
// The distance every listed word beats.
constexpr int kNoDistance = 99999;

general_vert_conf_set word_list_option(PacketData& packet, const std::vector<std::string>& conf_key) {
    const auto options = packet.get_element<general_vert_conf_map>("conf_content", {});
    const auto found = options.find(conf_key[0]);
    return found == options.end() ? general_vert_conf_set() : found->second;
}

bool widen_all(const std::vector<std::string>& texts, std::vector<std::wstring>& wide) {
    for (const std::string& text : texts) {
        wide.emplace_back();
        if (!try_utf8_to_wide(text, wide.back())) {
            std::cout << "list entry is not valid UTF-8, record unchanged" << std::endl;
            return false;
        }
    }
    return true;
}

// The first option key's word list, printed and widened. False ends the rule with `result`: 0
// without a record or key, or (with `empty_ends`) for an empty list; -1 for an entry that is not
// UTF-8.
bool listed_words(PacketData& packet, const std::vector<std::string>& conf_key, bool empty_ends,
                  general_vert_conf_set& option, std::vector<std::wstring>& wide, int& result) {
    result = 0;
    if (!packet.has_element("kv_results") || conf_key.empty()) return false;
    option = word_list_option(packet, conf_key);
    std::cout << "single_set size: " << option.single_set.size() << std::endl;
    if (empty_ends && option.single_set.empty()) return false;
    if (widen_all(option.single_set, wide)) return true;
    result = -1;
    return false;
}

}  // namespace

int PostprocessAbility::single_filter_unused_str(const std::vector<std::string>& input,
                                                 const std::vector<std::string>&, PacketData& packet,
                                                 const std::vector<std::string>& conf_key) {
    general_vert_conf_set option;
    std::vector<std::wstring> removed;
    int result = 0;
    if (!listed_words(packet, conf_key, false, option, removed, result)) return result;
    return rewrite_texts_in_place(input, record_of(packet), MissingFieldPolicy::kSkipField, false,
                                  [&](const std::string& text) {
                                      std::wstring wide = str2wstr(text);
                                      for (const std::wstring& entry : removed) replace_all_wstr(wide, entry, L"");
                                      return wstr2str(wide);
                                  });
}

int PostprocessAbility::single_keep_useful_str(const std::vector<std::string>& input, const std::vector<std::string>&,
                                               PacketData& packet, const std::vector<std::string>& conf_key) {
    general_vert_conf_set option;
    std::vector<std::wstring> kept_chars;
    int result = 0;
    if (!listed_words(packet, conf_key, true, option, kept_chars, result)) return result;
    return rewrite_texts_in_place(input, record_of(packet), MissingFieldPolicy::kSkipField, false,
                                  [&](const std::string& text) {
                                      std::wstring kept;
                                      for (wchar_t c : str2wstr(text)) {
                                          for (const std::wstring& entry : kept_chars) {
                                              if (entry.size() == 1 && entry[0] == c) {
                                                  kept.push_back(c);
                                                  break;
                                              }
                                          }
                                      }
                                      return kept.empty() ? option.single_set.front() : wstr2str(kept);
                                  });
}

int PostprocessAbility::single_replace_str(const std::vector<std::string>& input, const std::vector<std::string>&,
                                           PacketData& packet, const std::vector<std::string>& conf_key) {
    if (!packet.has_element("kv_results") || conf_key.empty()) return 0;
    const general_vert_conf_set option = word_list_option(packet, conf_key);
    std::cout << "pair_set size: " << option.pair_set.size() << std::endl;
    if (option.pair_set.empty()) return 0;
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (const auto& pair : option.pair_set) {
        std::vector<std::wstring> wide;
        if (!widen_all({pair.first, pair.second}, wide)) return -1;
        pairs.emplace_back(wide[0], wide[1]);
    }
    return rewrite_texts_in_place(
        input, record_of(packet), MissingFieldPolicy::kEndRule, true, [&](const std::string& text) {
            std::wstring wide = str2wstr(text);
            for (size_t i = 0; i < pairs.size(); ++i) {
                const size_t n = wide.size();
                const size_t max_replacements = n * n;
                const size_t max_length = kMaxGrowth * (n + pairs[i].second.size());
                if (replace_all_wstr(wide, pairs[i].first, pairs[i].second, max_replacements, max_length) != 0)
                    std::cout << "replacing " << option.pair_set[i].first << " by " << option.pair_set[i].second
                              << " does not end (" << max_replacements << " replacements, " << max_length
                              << " characters), pair skipped" << std::endl;
            }
            return wstr2str(wide);
        });
}

int PostprocessAbility::single_fuzzy_matching(const std::vector<std::string>& input, const std::vector<std::string>&,
                                              PacketData& packet, const std::vector<std::string>& conf_key) {
    general_vert_conf_set option;
    std::vector<std::wstring> words;
    int result = 0;
    if (!listed_words(packet, conf_key, true, option, words, result)) return result;
    return rewrite_texts_in_place(input, record_of(packet), MissingFieldPolicy::kEndRule, false,
                                  [&](const std::string& text) {
                                      const std::wstring wide = str2wstr(text);
                                      std::string best;
                                      int best_distance = kNoDistance;
                                      for (size_t i = 0; i < words.size(); ++i) {
                                          const int d = edit_distance_w(wide, words[i]);
                                          if (d == 0) return option.single_set[i];
                                          if (d < best_distance) {
                                              best = option.single_set[i];
                                              best_distance = d;
                                          }
                                      }
                                      return best;
                                  });
}

}  // namespace qal_lunvek
