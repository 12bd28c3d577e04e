#include "abilities/maindetect/main_object_selection.h"

#include <gtest/gtest.h>

namespace qal_lunvek {
namespace {

tesk::OcrResult box(int key, float score) { return tesk::OcrResult({0, 0, 10, 0, 10, 5, 0, 5}, key, score); }

TEST(MainObjectSelection, ByQueryTypeAndClassifierSwitch) {
    // Sorted by score as the decoder leaves them.
    const std::vector<tesk::OcrResult> boxes = {box(2, 0.9f), box(1, 0.8f), box(1, 0.8f)};
    struct Case {
        bool classify_tag;
        int query;
        int expected;
    };
    const Case cases[] = {
        {false, 1, 1},   // the first box of key 1; the equal one after it loses
        {false, 3, -1},  // no box of key 3
        {true, 3, 0},    // the classifier checks the class later: best box
        {false, -1, 0},  // every class wanted
    };
    for (const Case& c : cases)
        EXPECT_EQ(select_main_object(boxes, c.classify_tag, c.query), c.expected) << c.classify_tag << " " << c.query;
    EXPECT_EQ(select_main_object({}, false, -1), -1);
    EXPECT_EQ(select_main_object({box(1, -1.0f)}, false, -1), -1);  // must beat -1 strictly
}

}  // namespace
}  // namespace qal_lunvek
