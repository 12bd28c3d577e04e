// Rules that change how the record's results are cut into fields: fragments joined along the text
// line, fields merged position by position by a pattern, fields pooled, texts split.

#include "abilities/postprocess/rules/merge_rules.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "abilities/ocr_public/trimmed_angle.h"
#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "abilities/postprocess/rule_frame.h"
#include "abilities/postprocess/stable_merge_sort.h"
#include "core/image_process/quad_geometry.h"
#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

using result_list = std::vector<tesk::OcrResult>;

// Compared as whole texts, case included. With any other option value the merging rules below keep
// the order they were given.
const char* const kSortY = "SORT_Y";
const char* const kSortX = "SORT_X";
// Four corners as x, y pairs: corner k has its x at 2k and its y at 2k + 1.
constexpr size_t kQuadValues = 8;
constexpr float kNoBox = -1.0f;
// Below this the published angle counts as absent and the list's own angle is used.
constexpr double kNoAngle = 1e-5;
// A fragment joins while the joint box's first side stays under this many of its own.
constexpr float kMergeSideRatio = 3.0f;

// The eight quadrilateral values, a value the record lacks read as -1.
std::vector<float> full_quad(const std::vector<float>& quad) {
    // Filling first and copying second makes all eight indexes valid for callers. {10, 20} becomes
    // {10, 20, -1, -1, -1, -1, -1, -1}, and values past the eighth are dropped.
    std::vector<float> full(kQuadValues, kNoBox);
    std::copy_n(quad.begin(), std::min(quad.size(), kQuadValues), full.begin());
    return full;
}

// One value other than -1 is enough to count as a box. The exact comparison works because the
// filler is stored as is and not calculated.
bool has_box(const std::vector<float>& quad) {
    return std::any_of(quad.begin(), quad.end(), [](float v) { return v != kNoBox; });
}

float min_x(const tesk::OcrResult& r) { return tesk::OcrResult::min_corner(r.coords, 0); }
float min_y(const tesk::OcrResult& r) { return tesk::OcrResult::min_corner(r.coords, 1); }

// compute_rrect_w_h delivers both sides at once; the second is needed only for the call.
float first_side(const std::vector<cv::Point2f>& points) {
    float first = 0.0f;
    float second = 0.0f;
    compute_rrect_w_h(cv::minAreaRect(points), first, second);
    return first;
}

// Expects a non-empty group, since merge_fields would turn an empty one into a default result.
// Clearing the group lets the caller start the next one in the same variable.
void close_group(result_list& group, result_list& merged) {
    if (group.size() == 1) merged.push_back(group.front());
    else merged.push_back(merge_fields(group));
    group.clear();
}

// The literal of the first option key, or `fallback` when the step lists no key.
std::string flag_option(const std::vector<std::string>& conf_key, const PacketData& packet,
                        const std::string& fallback) {
    // The fallback covers only a step without option keys. A key that is listed but has no value
    // gives what load_str_conf returns, not the fallback.
    if (conf_key.empty()) return fallback;
    return load_str_conf(conf_key[0], packet.get_element<general_vert_conf_map>("conf_content", {}));
}

}  // namespace

std::vector<cv::Point2f> trans_floatvec_to_ptvec(const std::vector<float>& values) {
    std::vector<cv::Point2f> points;
    points.reserve(values.size() / 2);
    // Testing i + 1 against the size drops an odd trailing value, so five values give two points,
    // and it also avoids the wrap-around that size() - 1 would have on an empty list.
    for (size_t i = 0; i + 1 < values.size(); i += 2) points.emplace_back(values[i], values[i + 1]);
    return points;
}

// Takes the direction from corner 0 to corner 1 of each result, in radians, and averages with
// trimmed_mean_angle. Corners (0, 0) and (10, 10) give atan2(10, 10), about 0.785. A result
// without coordinates contributes atan2(0, 0), which is 0.
float calcu_theta(const result_list& list) {
    std::vector<float> angles;
    angles.reserve(list.size());
    for (const tesk::OcrResult& r : list) {
        const std::vector<float> q = full_quad(r.coords);
        angles.push_back(std::atan2(q[3] - q[1], q[2] - q[0]));
    }
    return trimmed_mean_angle(std::move(angles));
}

// Compares the box around both fragments with the box of a alone, so swapping the arguments can
// change the answer. With an own side of 20 the limit is 60: a joint side of 55 merges, one of 60
// does not. An own side of 0 rules out a merge because the comparison is strict.
bool need_merge(const tesk::OcrResult& a, const tesk::OcrResult& b) {
    std::vector<cv::Point2f> own = trans_floatvec_to_ptvec(full_quad(a.coords));
    std::vector<cv::Point2f> joint = own;
    const std::vector<cv::Point2f> other = trans_floatvec_to_ptvec(full_quad(b.coords));
    joint.insert(joint.end(), other.begin(), other.end());
    const bool finite = std::all_of(joint.begin(), joint.end(),
                                    [](const cv::Point2f& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    // NaN or infinite corners are turned away before they reach cv::minAreaRect, and the fragment
    // then starts a new group.
    if (!finite) return false;
    return first_side(joint) < kMergeSideRatio * first_side(own);
}

tesk::OcrResult merge_fields(const result_list& group) {
    if (group.empty()) return tesk::OcrResult();
    // Everything except the text and two coordinates comes from the first fragment, so the order
    // of the group matters.
    tesk::OcrResult merged = group.front();
    for (size_t i = 1; i < group.size(); ++i) merged.text += group[i].text;
    const std::vector<float> last = full_quad(group.back().coords);
    // Indexes 5 and 7 are the y values of corners 2 and 3. A first box {0,0,10,0,10,5,0,5} and a
    // last box {0,6,10,6,10,11,0,11} give {0,0,10,0,10,11,0,11}. The size test keeps a shorter
    // coordinate list at its length.
    for (size_t i : {size_t{5}, size_t{7}})
        if (i < merged.coords.size()) merged.coords[i] = last[i];
    return merged;
}

// Orders the fragments along the text direction, then makes one pass that joins neighbours into
// groups. The list is taken by value because sorting rearranges it.
result_list multi_fields_merge(result_list list, float theta, const std::string& flag) {
    if (std::fabs(theta) < kNoAngle) theta = calcu_theta(list);
    if (list.size() < 2) return list;
    // Both keys subtract the sine term; single precision throughout, so every platform agrees.
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // The keys are the smallest x and y turned by theta, so slanted text sorts along its own axes.
    // At angle 0 the cosine is 1 and the sine 0, and the test is simply whether min_y(b) exceeds
    // min_y(a).
    if (flag == kSortY) {
        stable_merge_sort(list, [c, s](const tesk::OcrResult& a, const tesk::OcrResult& b) {
            return c * (min_y(b) - min_y(a)) - s * (min_x(b) - min_x(a)) > 0.0f;
        });
    } else if (flag == kSortX) {
        stable_merge_sort(list, [c, s](const tesk::OcrResult& a, const tesk::OcrResult& b) {
            return c * (min_x(b) - min_x(a)) - s * (min_y(b) - min_y(a)) > 0.0f;
        });
    }
    for (const tesk::OcrResult& r : list) std::cout << r.text << std::endl;

    result_list merged;
    // The early return for fewer than two results guarantees that front() exists.
    result_list group{list.front()};
    for (size_t i = 1; i < list.size(); ++i) {
        // Only the last member of the group is compared with the new fragment, so a chain can grow
        // well past the distance allowed between two neighbours. The push that follows keeps the
        // group non-empty for the next back().
        if (!need_merge(group.back(), list[i])) close_group(group, merged);
        group.push_back(list[i]);
    }
    // The loop closes a group only when a later fragment breaks it, so the last one is still open
    // here.
    close_group(group, merged);
    return merged;
}

// Puts the item texts in place of the stars from left to right: "*-*" with "A" and "B" gives
// "A-B". Items without a star lose their text but still count in the enclosing box.
tesk::OcrResult entity_merge(const result_list& items, const std::string& pattern) {
    if (items.empty()) return tesk::OcrResult();
    std::string text;
    size_t next = 0;
    for (char c : pattern) {
        if (c != '*') {
            text.push_back(c);
            continue;
        }
        if (next < items.size()) text += items[next].text;
        // Advances for every star, even past the last item, so a surplus star adds nothing.
        ++next;
    }
    tesk::OcrResult merged = items.front();
    merged.text = text;
    if (items.size() < 2) return merged;

    // Corner by corner: 0 takes the smallest x and y, 1 the largest x and smallest y, 2 the
    // largest x and y, 3 the smallest x and largest y.
    static const bool kTakesMax[kQuadValues] = {false, false, true, false, true, true, false, true};
    std::vector<float> enclosure;
    for (const tesk::OcrResult& item : items) {
        const std::vector<float> q = full_quad(item.coords);
        // Without this skip the -1 fillers would win every minimum and drag the enclosure to -1.
        // Boxes {0,0,10,0,10,5,0,5} and {12,1,20,1,20,6,12,6} give {0,0,20,0,20,6,0,6}.
        if (!has_box(q)) continue;
        if (enclosure.empty()) {
            enclosure = q;
            continue;
        }
        for (size_t i = 0; i < kQuadValues; ++i)
            enclosure[i] = kTakesMax[i] ? std::max(enclosure[i], q[i]) : std::min(enclosure[i], q[i]);
    }
    // When no item has a box, the coordinates of the first item stay.
    if (!enclosure.empty()) merged.coords = enclosure;
    return merged;
}

int PostprocessAbility::single_multi_fields_merge(const std::vector<std::string>& input,
                                                  const std::vector<std::string>& output, PacketData& packet,
                                                  const std::vector<std::string>& conf_key) {
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        // The default 0 lies below kNoAngle, so without a published angle multi_fields_merge works
        // one out for each list separately.
        const float theta = packet.get_element<float>("theta", 0.0f);
        const std::string flag = flag_option(conf_key, packet, kSortY);
        std::cout << "conf_key: " << (conf_key.empty() ? "" : conf_key[0]) << ", order: " << flag << std::endl;
        // Each field is merged by itself; fragments of different fields are not joined here.
        for (result_list& list : lists) list = multi_fields_merge(std::move(list), theta, flag);
        return 0;
    });
}

int PostprocessAbility::single_merge(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                     PacketData& packet, const std::vector<std::string>& conf_key) {
    // Checked ahead of the frame, so a wrong output count gives -1 even for a packet without a
    // record.
    if (output.size() != 1) {
        std::cout << "output size" << output.size() << " is unvalid" << std::endl;
        return -1;
    }
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        // Without an option the pattern has one star per input, so three inputs use "***" and the
        // texts are joined with nothing between them.
        const std::string pattern = flag_option(conf_key, packet, std::string(input.size(), '*'));
        const size_t stars = static_cast<size_t>(std::count(pattern.begin(), pattern.end(), '*'));
        std::cout << "merge_re: " << pattern << ", number *: " << stars << std::endl;
        if (stars != input.size()) {
            std::cout << "number * in merge_re(" << pattern << ") is not equal to " << input.size() << std::endl;
            return -1;
        }
        size_t longest = 0;
        for (const result_list& list : lists) longest = std::max(longest, list.size());
        result_list joined;
        for (size_t j = 0; j < longest; ++j) {
            result_list items;
            // Shorter lists are padded with default results so that each field keeps its own star.
            // Lists {a, b} and {x} with "*-*" give "a-x" and "b-".
            for (const result_list& list : lists) items.push_back(j < list.size() ? list[j] : tesk::OcrResult());
            joined.push_back(entity_merge(items, pattern));
        }
        lists.assign(1, std::move(joined));
        return 0;
    });
}

// Pools the results of all inputs into one list. Sorting here uses the plain OcrResult comparisons
// and ignores the packet's angle; without a sort option the results stay in input order.
int PostprocessAbility::single_multi_keys_merge(const std::vector<std::string>& input,
                                                const std::vector<std::string>& output, PacketData& packet,
                                                const std::vector<std::string>& conf_key) {
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        const std::string flag = flag_option(conf_key, packet, "");
        result_list pooled;
        for (const result_list& list : lists) pooled.insert(pooled.end(), list.begin(), list.end());
        if (flag == kSortX) stable_merge_sort(pooled, tesk::OcrResult::greater_x);
        else if (flag == kSortY) stable_merge_sort(pooled, tesk::OcrResult::greater_y);
        lists.assign(1, std::move(pooled));
        return 0;
    });
}

int PostprocessAbility::single_split(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                     PacketData& packet, const std::vector<std::string>& conf_key) {
    if (input.size() != 1) std::cout << "input size" << input.size() << " is unvalid" << std::endl;
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        const std::string separator = flag_option(conf_key, packet, " ");
        // An empty separator cuts nothing but empty pieces, which would blank every output.
        if (separator.empty()) {
            std::cout << "single_split: the separator is empty" << std::endl;
            return -1;
        }
        ocr_result_lists pieces_by_output(output.size());
        for (const result_list& list : lists) {
            for (const tesk::OcrResult& r : list) {
                std::vector<std::string> pieces;
                boost_split(pieces, r.text, separator, false, true);
                for (size_t i = 0; i < output.size(); ++i) {
                    // Piece i goes to output i as a copy of the source result with only the text
                    // replaced. Pieces beyond the last output are dropped.
                    if (i < pieces.size()) {
                        tesk::OcrResult piece = r;
                        piece.text = pieces[i];
                        pieces_by_output[i].push_back(std::move(piece));
                    } else {
                        // The placeholder keeps all output lists the same length, so entry j of
                        // each comes from the same source result. It is built from an empty text
                        // and does not take over the coordinates of r.
                        pieces_by_output[i].emplace_back(std::string());
                    }
                }
            }
        }
        // Hands the frame one list per output name, which is the count save_output checks for.
        lists.swap(pieces_by_output);
        return 0;
    });
}

}  // namespace qal_lunvek
