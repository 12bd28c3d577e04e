#include <gtest/gtest.h>

#include "core/utils/model_container_writer.h"
#include "core/utils/model_header_parser.h"
#include "core/utils/model_key.h"
#include "reference_containers.h"
#include "support/child_process.h"

namespace {

qal_lunvek::ModelKey key_from(const std::string& hex) {
    qal_lunvek::ModelKey key;
    std::string error;
    EXPECT_TRUE(qal_lunvek::ModelKey::from_hex(hex, key, error)) << error;
    return key;
}

// The stored model files were written by the format's own algorithm; the reference follows it
// step by step, so any drift in the key preparation, the part cipher, the Huffman form or the
// layout makes these containers unreadable or the writer's bytes differ.
TEST(ReferenceContainers, ReadBackToTheBodyAndHeader) {
    const container_test::ReferenceSet set = container_test::load_reference_set();
    for (const auto& c : set.containers) {
        SCOPED_TRACE(c.path);
        qal_lunvek::ModelHeaderParser parser(c.path, key_from(c.key_hex));
        ASSERT_EQ(0, parser.process());
        ASSERT_EQ(static_cast<int64_t>(set.body.size()), parser.body_size());
        EXPECT_TRUE(std::equal(set.body.begin(), set.body.end(), parser.body_data()));
        for (const auto& entry : set.entries) {
            std::string value;
            EXPECT_EQ(0, parser.get_header_value(entry.first, value));
            EXPECT_EQ(entry.second, value) << entry.first;
        }
    }
}

TEST(ReferenceContainers, WriterProducesTheSameBytes) {
    const container_test::ReferenceSet set = container_test::load_reference_set();
    for (const auto& c : set.containers) {
        SCOPED_TRACE(c.path);
        std::string written, error;
        ASSERT_TRUE(qal_lunvek::write_model_container(key_from(c.key_hex), set.entries, set.body, c.compression,
                                                      written, error))
            << error;
        const std::string expected = lunvek_test::read_whole_file(c.path);
        ASSERT_EQ(expected.size(), written.size());
        EXPECT_EQ(expected.size(), container_test::first_difference(expected, written));
    }
}

}  // namespace
