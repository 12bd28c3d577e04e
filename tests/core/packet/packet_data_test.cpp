/*
 * Checks a store of named, typed elements: what a read returns when the name is absent or the
 * stored type differs, how far a store reaches into copies, and when a value is shared instead of
 * copied. Each test writes under a name and reads back with a fallback chosen to differ from the
 * stored value, so a miss cannot pass for a hit. Comparing addresses shows sharing where equal
 * values would not.
 */
#include "core/packet/packet_data.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "core/records/ocr_result.h"

namespace qal_lunvek {
namespace {

TEST(PacketData, EmptyPacketAndTypeMismatchGiveTheDefault) {
    PacketData packet;
    EXPECT_EQ(packet.get_element<int>("missing", 7), 7);
    packet.set_element<int>("n", 3);
    // The element is an int, so a float read yields the fallback 1.5 and not a converted 3.0; the
    // int stays in place, as the next read shows.
    EXPECT_FLOAT_EQ(packet.get_element<float>("n", 1.5f), 1.5f);
    EXPECT_EQ(packet.get_element<int>("n", 0), 3);
    packet.set_element<std::string>("", "empty name");
    EXPECT_EQ(packet.get_element<std::string>("", ""), "empty name");
    EXPECT_TRUE(packet.has_element(""));
    EXPECT_TRUE(packet.has_element("n"));
    EXPECT_FALSE(packet.has_element("missing"));
}

TEST(PacketData, CopiesShareElementsAndStoresReplaceOnlyTheirOwnEntry) {
    PacketData source;
    source.set_element<int>("v", 1);
    PacketData copy(source);
    // A store after the copy swaps the entry in source alone, so copy still reads 1.
    source.set_element<int>("v", 2);
    EXPECT_EQ(source.get_element<int>("v", 0), 2);
    EXPECT_EQ(copy.get_element<int>("v", 0), 1);

    PacketData other = source;
    other.set_element<int>("v", 9);
    EXPECT_EQ(source.get_element<int>("v", 0), 2);

    // A store under the same name replaces the element whatever its type.
    source.set_element<std::string>("v", "text");
    EXPECT_EQ(source.get_element<int>("v", -1), -1);
    EXPECT_EQ(source.get_element<std::string>("v", ""), "text");
}

TEST(PacketData, ImagesSharePixelsThroughThePacket) {
    cv::Mat image(4, 4, CV_8UC1, cv::Scalar(0));
    PacketData packet;
    packet.set_element<cv::Mat>("img", image);
    cv::Mat read = packet.get_element<cv::Mat>("img", cv::Mat());
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.data, image.data);
    // cv::Mat copies share one reference-counted buffer, so a reader that wants private pixels has
    // to clone first.
    read.at<uint8_t>(1, 1) = 42;
    EXPECT_EQ(image.at<uint8_t>(1, 1), 42);
}

TEST(PacketData, PointerElementLeavesThePointedRecordAlive) {
    general_vertical_kv_ret record;
    record.fields["plate_number"].emplace_back(std::string("A1"));
    {
        // The packet holds a bare pointer. Its destruction at the end of this block must not
        // delete the record, which lives on the test's stack and is read again below.
        PacketData packet;
        packet.set_element<general_vertical_kv_ret*>("kv_results", &record);
        EXPECT_EQ(packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr), &record);
    }
    ASSERT_EQ(record.fields["plate_number"].size(), 1u);
    EXPECT_EQ(record.fields["plate_number"][0].text, "A1");
}

TEST(PacketData, SharingEntriesReplacesByNameWithoutCopying) {
    PacketData running;
    running.set_element<int>("a", 1);
    running.set_element<int>("b", 1);
    PacketData out;
    out.set_element<int>("b", 2);
    out.set_element<std::vector<int>>("c", {1, 2, 3});
    // The name b exists on both sides and takes the 2 from out, a stays as it was and c is added,
    // which makes three entries.
    running.share_entries_from(out);
    EXPECT_EQ(running.get_element<int>("a", 0), 1);
    EXPECT_EQ(running.get_element<int>("b", 0), 2);
    EXPECT_EQ(running.get_element<std::vector<int>>("c", {}).size(), 3u);
    EXPECT_EQ(running.size(), 3u);
}

TEST(PacketData, InPlaceReadsAndPassingOnShareTheStoredValueOrFallBack) {
    PacketData from;
    from.set_element<std::vector<int>>("kept", {1, 2, 3});
    from.set_element<int>("other_type", 4);
    const std::vector<int>* stored = from.find_element<std::vector<int>>("kept");
    ASSERT_NE(stored, nullptr);
    const std::vector<int> none;
    EXPECT_EQ(&from.element_or("kept", none), stored);  // the stored value itself, not a copy
    // On a type mismatch the returned reference is the fallback itself, so the fallback must
    // outlive it; that is why none is a named variable.
    EXPECT_EQ(&from.element_or("other_type", none), &none);
    EXPECT_EQ(from.find_element<std::vector<int>>("other_type"), nullptr);

    PacketData to;
    // The source name comes first, then the name to store under. A source that is absent or of
    // another type stores the given fallback under the new name.
    to.pass_element<std::vector<int>>(from, "kept", "renamed", {});
    to.pass_element<std::vector<int>>(from, "absent", "absent", {9});
    to.pass_element<std::vector<int>>(from, "other_type", "other_type", {8});
    EXPECT_EQ(to.find_element<std::vector<int>>("renamed"), stored);
    EXPECT_EQ(to.get_element<std::vector<int>>("absent", {}), std::vector<int>({9}));
    EXPECT_EQ(to.get_element<std::vector<int>>("other_type", {}), std::vector<int>({8}));

    std::vector<int> moved = {5, 6};
    const int* buffer = moved.data();
    to.move_element("moved", std::move(moved));
    // Moving a vector hands over its heap buffer, so an unchanged address shows that no element
    // was copied on the way in.
    EXPECT_EQ(to.find_element<std::vector<int>>("moved")->data(), buffer);
}

}  // namespace
}  // namespace qal_lunvek
