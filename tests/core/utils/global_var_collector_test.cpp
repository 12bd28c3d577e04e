/*
 * Checks a process-wide registry of named values of arbitrary type, and the type-erased box
 * QuorAny. The first value registered under a name stays, later attempts are refused with a
 * printed line, and a read with an unknown name or wrong type throws. Registrations outlive the
 * test that made them, so each test uses a name of its own.
 */
#include "core/utils/global_var_collector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace qal_lunvek {
namespace {

using Table = std::multimap<std::string, int>;

TEST(GlobalVarCollector, FirstRegistrationWinsAndCopiesTheValue) {
    auto* registry = GlobalVarCollector::global();
    Table table{{"bank", 1}};
    registry->registor<Table>("first_wins", table);
    table.emplace("bank", 2);  // changing the caller's value after the call changes nothing
    testing::internal::CaptureStdout();
    registry->registor<Table>("first_wins", Table{{"other", 3}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "first_wins already registor\n");

    Table& a = registry->get_any<Table>("first_wins");
    Table& b = registry->get_any<Table>("first_wins");
    // Each read returns a reference to the same stored object, so a write through one would be
    // seen by later readers.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(a.begin()->second, 1);
    EXPECT_TRUE(registry->is_registered("first_wins"));
}

TEST(GlobalVarCollector, UnknownNameOrWrongTypeIsABadCastThatLeavesTheNameFree) {
    auto* registry = GlobalVarCollector::global();
    testing::internal::CaptureStdout();
    try {
        registry->get_any<Table>("never_registered");
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "quor any bad cast");
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("quor any cann't cast from ", 0), 0u) << printed;
    // The failed read must not leave an entry behind, or the registration below would be refused
    // as a duplicate.
    EXPECT_FALSE(registry->is_registered("never_registered"));

    registry->registor<Table>("never_registered", Table{{"k", 5}});
    EXPECT_EQ(registry->get_any<Table>("never_registered").begin()->second, 5);

    testing::internal::CaptureStdout();
    // The name is now taken, but by a Table; asking for another type throws the same exception as
    // an unknown name.
    EXPECT_THROW(registry->get_any<int>("never_registered"), std::logic_error);
    testing::internal::GetCapturedStdout();
}

TEST(GlobalVarCollector, ConcurrentRegistrationKeepsExactlyOneValue) {
    // A child process keeps the racing registrations out of this one and returns their printed
    // lines in child.out for counting.
    auto child = lunvek_test::run_in_child([] {
        auto* registry = GlobalVarCollector::global();
        // The threads spin until go is set, so that their registrations overlap instead of
        // following the order of thread creation.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&, i] {
                while (!go.load()) std::this_thread::yield();
                registry->registor<Table>("raced", Table{{"id", i}});
                (void)registry->is_registered("raced");
            });
        }
        go = true;
        for (auto& t : threads) t.join();
        const Table& table = registry->get_any<Table>("raced");
        // Each thread offers a table with one entry, so a size of 1 shows that no two were merged,
        // whichever thread won.
        return table.size() == 1 ? 0 : 1;
    });
    EXPECT_EQ(child.exit_code, 0);
    size_t refused = 0;
    for (size_t pos = child.out.find("raced already registor"); pos != std::string::npos;
         pos = child.out.find("raced already registor", pos + 1))
        ++refused;
    // Eight attempts with one winner leave seven refusals, one printed line each.
    EXPECT_EQ(refused, 7u);
}

TEST(QuorAny, CopiesCloneTheHeldValue) {
    QuorAny box = QuorAny::make<std::string>("held");
    QuorAny copy = box;
    // any_cast gives a reference to the held value, so this write would reach box if the two
    // shared it.
    copy.any_cast<std::string>() = "changed";
    EXPECT_EQ(box.any_cast<std::string>(), "held");
    QuorAny empty;
    EXPECT_TRUE(empty.empty());
    testing::internal::CaptureStdout();
    EXPECT_THROW(empty.any_cast<int>(), std::logic_error);
    testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace qal_lunvek
