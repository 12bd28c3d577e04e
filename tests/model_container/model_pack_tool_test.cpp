/*
 * Runs the packing tool as a separate process and judges it by its exit status, its printed text
 * and the files it writes. run starts one command through the shell, temp names scratch files, and
 * slurp reads a result back for comparison. A model goes through pack, show and unpack, is
 * compared with reference containers, and finally the failures are tried. The key reaches the tool
 * by option or through LUNVEK_MODEL_KEY.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "container_test_support.h"
#include "reference_containers.h"

namespace {

struct ToolRun {
    // The tool's exit code, or -1 if the shell could not be started or the command did not exit
    // normally.
    int status;
    std::string output;  // standard output and standard error
};

ToolRun run(const std::string& args, const std::string& env = "") {
    // The assignment in env stands before the program, so it holds for this one command only. The
    // shell splits args, so callers must quote special characters themselves, as 'a;b=1' below
    // does.
    const std::string command = env + " " LUNVEK_MODEL_PACK " " + args + " 2>&1";
    ToolRun r{-1, ""};
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // pclose gives a wait status, not the exit code: the macros on the next line take the 2 out of
    // an exit(2).
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The process id keeps test processes that run at the same time apart. Within one process the same
// name gives the same path, so a test must remove or overwrite its files.
std::string temp(const std::string& name) {
    return std::string(LUNVEK_FIXTURE_DIR) + "/tool_" + std::to_string(getpid()) + "_" + name;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(ModelPackTool, PacksShowsAndUnpacksForEveryCompression) {
    const std::string body_path = temp("body");
    const auto bytes = container_test::random_bytes(200000, 7, 40);
    const std::string data(bytes.begin(), bytes.end());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(body_path, std::ios::binary) << data;
    const std::string key = std::string("--key-hex ") + container_test::kTestKeyHex;
    for (const char* compression : {"0", "1", "2"}) {
        SCOPED_TRACE(compression);
        const std::string model = temp("model");
        ToolRun r = run("pack " + key + " --entry model_len=200000 --entry encrypted=0 --compression " + compression + " " +
                    body_path + " " + model);
        ASSERT_EQ(0, r.status) << r.output;
        r = run("show " + key + " " + model);
        ASSERT_EQ(0, r.status) << r.output;
        // The entries come out by name, not in the order given: model_len was passed first.
        // body_size was not passed as an entry.
        EXPECT_EQ("encrypted=0\nmodel_len=200000\nbody_size=200000\n", r.output);
        EXPECT_EQ(std::string::npos, r.output.find(container_test::kTestKeyHex));
        const std::string back = temp("back");
        // pack and show got the key as an option; here it comes from the environment, so the two
        // ways must yield the same key.
        r = run("unpack " + model + " " + back, std::string("LUNVEK_MODEL_KEY=") + container_test::kTestKeyHex);
        ASSERT_EQ(0, r.status) << r.output;
        EXPECT_EQ(data, slurp(back));
        std::remove(model.c_str());
        std::remove(back.c_str());
    }
    std::remove(body_path.c_str());
}

TEST(ModelPackTool, PacksTheReferenceContainersByteForByte) {
    const container_test::ReferenceSet set = container_test::load_reference_set();
    std::string entries;
    // Each entry brings its own leading space, so the string can follow "pack" directly and may
    // also be empty.
    for (const auto& entry : set.entries) entries += " --entry " + entry.first + "=" + entry.second;
    for (const auto& c : set.containers) {
        SCOPED_TRACE(c.path);
        const std::string model = temp("reference");
        const ToolRun r = run("pack" + entries + " --compression " + std::to_string(c.compression) + " " +
                              set.body_path + " " + model,
                              "LUNVEK_MODEL_KEY=" + c.key_hex);
        ASSERT_EQ(0, r.status) << r.output;
        const std::string expected = slurp(c.path);
        const std::string packed = slurp(model);
        ASSERT_EQ(expected.size(), packed.size());
        // The result must equal the full size. A mismatch then prints a number instead of two long
        // binary strings.
        EXPECT_EQ(expected.size(), container_test::first_difference(expected, packed));
        std::remove(model.c_str());
    }
}

TEST(ModelPackTool, FailsClearlyWithoutLeakingTheKey) {
    const std::string body_path = temp("b");
    std::ofstream(body_path) << "body";
    const std::string key = std::string("--key-hex ") + container_test::kTestKeyHex;
    // A well-formed key of 40 digits, so the last row fails on reading the container and not on
    // the form of the key.
    const std::string other = "--key-hex ffffffffffffffffffffffffffffffffffffffff";
    const std::string model = temp("m");
    // The container must exist before the table runs, since the last row opens it with the other
    // key.
    ASSERT_EQ(0, run("pack " + key + " " + body_path + " " + model).status);
    // Status 2 stands for a command line the tool cannot accept, status 1 for a well-formed
    // command that fails at its work, such as a missing key or an unreadable file.
    struct Case {
        std::string args;
        int status;
        const char* message;
    } cases[] = {
        {"", 2, "no command"},
        {"frobnicate x", 2, "unknown command frobnicate"},
        {"pack " + key + " " + body_path, 2, "pack takes 2 file argument(s)"},
        {"pack " + key + " --compression 3 " + body_path + " " + model, 2, "--compression must be 0, 1 or 2"},
        {"pack " + key + " --entry novalue " + body_path + " " + model, 2, "has no '='"},
        {"pack " + key + " --bogus " + body_path + " " + model, 2, "unknown option --bogus"},
        {"pack " + body_path + " " + model, 1, "no model key"},
        {"pack --key-hex 0011 " + body_path + " " + model, 1, "model key must be 40 hex digits"},
        {"pack " + key + " --entry 'a;b=1' " + body_path + " " + temp("x"), 1, "reserved character"},
        {"pack " + key + " " + temp("absent") + " " + temp("x"), 1, "cannot read"},
        {"show " + key + " " + temp("absent"), 1, "cannot read the model container"},
        {"show " + other + " " + model, 1, "cannot read the model container"},
    };
    for (const Case& c : cases) {
        // Sets the variable for every row, so a key in the environment of the test run cannot
        // reach the tool and change the "no model key" row.
        const ToolRun r = run(c.args, "LUNVEK_MODEL_KEY=");
        EXPECT_EQ(c.status, r.status) << c.args << "\n" << r.output;
        EXPECT_NE(std::string::npos, r.output.find(c.message)) << c.args << "\n" << r.output;
        EXPECT_EQ(std::string::npos, r.output.find(container_test::kTestKeyHex)) << c.args;
    }
    // Asking for help counts as success, unlike the empty command line in the first row.
    EXPECT_EQ(0, run("--help").status);
    std::remove(body_path.c_str());
    std::remove(model.c_str());
}

}  // namespace
