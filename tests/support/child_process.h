#pragma once

// Runs a function in a forked child with its standard output and error captured, so that tests
// of process-wide singletons (the logger, the registry) start from a fresh process state.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace lunvek_test {

struct ChildResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

inline std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// `body` returns the child's exit code.
inline ChildResult run_in_child(const std::function<int()>& body) {
    char out_path[] = "/tmp/lunvek_child_out_XXXXXX";
    char err_path[] = "/tmp/lunvek_child_err_XXXXXX";
    int out_fd = mkstemp(out_path);
    int err_fd = mkstemp(err_path);
    ChildResult result;
    if (out_fd < 0 || err_fd < 0) return result;
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd, STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        int code = body();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    close(out_fd);
    close(err_fd);
    result.out = read_whole_file(out_path);
    result.err = read_whole_file(err_path);
    unlink(out_path);
    unlink(err_path);
    return result;
}

// A fresh empty directory under the system's temporary folder, removed with all it holds when
// the object goes out of scope (also when the test fails). Only the process that made it removes
// it: a forked child leaves that to its parent.
class TempDir {
public:
    TempDir() : owner_(getpid()) {
        char path[] = "/tmp/lunvek_test_XXXXXX";
        const char* made = mkdtemp(path);
        if (made == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path_ = made;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty() && getpid() == owner_) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(TempDir&& other) noexcept : owner_(other.owner_), path_(std::move(other.path_)) { other.path_.clear(); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    pid_t owner_;
    std::string path_;
};

}  // namespace lunvek_test
