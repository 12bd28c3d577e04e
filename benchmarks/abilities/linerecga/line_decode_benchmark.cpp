// Cost of decoding one recognised line from its top-K output: word splitting, duplicate
// removal, ordering, candidate completion and line decoding, as the general recogniser runs them.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "abilities/linerecga/beam_word_split.h"
#include "abilities/linerecga/line_word_decode.h"
#include "abilities/linerecga/seql_decode_utils.h"
#include "abilities/linerecga/word_candidates.h"

namespace {

using namespace qal_lunvek;

void BM_DecodeLine(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    const int beam = 3;
    CharTable table;
    CharCodeTable codes;
    // Label 0 gets no entry, as the input below uses it for blanks. Labels 1 to 10 become '0' to
    // '9', and 11 to 40 run on from 'A' in character order, so 36 is 'Z' and 37 to 40 fall on the
    // punctuation after it.
    for (int label = 1; label <= 40; ++label) {
        table[label] = std::string(1, static_cast<char>(label < 11 ? '0' + label - 1 : 'A' + label - 11));
        codes[label] = static_cast<unsigned char>(table[label][0]);
    }
    // Characters of two steps separated by a blank step, with two runner-up labels each.
    std::vector<int> labels;
    std::vector<float> scores;
    for (int t = 0; t < steps; ++t) {
        // Steps 0 and 1 give label 1, step 2 the blank, steps 3 and 4 label 2, and so on. The
        // labels wrap after 40 characters, so with 225 steps label 1 comes back at step 120.
        const int best = t % 3 == 2 ? 0 : 1 + (t / 3) % 40;
        labels.insert(labels.end(), {best, 1 + (t + 7) % 40, 1 + (t + 13) % 40});
        scores.insert(scores.end(), {0.9f, 0.07f, 0.03f});
    }
    for (auto _ : state) {
        ocr_seql_decode::SSeqLEngWordInfor line;
        extract_word_infor_beam(scores, labels, beam, steps * beam, line, table, 0, "", "");
        line.wid = steps * 4;
        line.hei = 32;
        line.input_wid = steps * 4;
        line.input_hei = 32;
        ocr_seql_decode::SSeqLEngLineInfor cand_line;
        split_to_one_word_beam_vit_small({line}, {steps}, {steps * beam}, {labels}, cand_line.word_vec, 1.1f, table, 0,
                                         6, codes);
        // These calls work on the word_vec that the split filled, so their order matters:
        // duplicates go before the sort, candidates are added to the sorted words, and
        // line_word_decode takes the finished line last.
        ocr_seql_decode::remove_duplicate_word(cand_line.word_vec);
        std::sort(cand_line.word_vec.begin(), cand_line.word_vec.end(), ocr_seql_decode::leftSeqLWordRectFirst);
        add_word_candidate_beam(cand_line.word_vec, table, codes, 0, 3, beam);
        ocr_seql_decode::SSeqLEngLineInfor result;
        line_word_decode(cand_line, result, true, true, "row_v3_");
        benchmark::DoNotOptimize(result.word_vec.data());
    }
    // Items are time steps, so the rates of the 32-step and 225-step runs can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_DecodeLine)->Arg(32)->Arg(225);

}  // namespace
