#pragma once

// Copies of the bundled demonstration resource directory with one file changed, for tests of
// hostile or unusual configuration, and the demo frame they all read.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interface/engine.h"
#include "support/child_process.h"

namespace lunvek_test {

constexpr int kDemoWidth = 1280;
constexpr int kDemoHeight = 720;
// The plate the bundled frame "plate_one" holds.
constexpr const char* kDemoPlate = "京AD12345";

inline std::string demo_text(const std::string& name) {
    return read_whole_file(std::string(LUNVEK_DEMO_DIR) + "/" + name);
}

inline std::vector<uint8_t> demo_frame(const std::string& name = "plate_one.bgr") {
    const std::string bytes = demo_text("frames/" + name);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A fresh copy of the demo directory's files (frames excepted); `write` and `link` then change it.
class DemoCopy {
public:
    DemoCopy() {
        for (const auto& entry : std::filesystem::directory_iterator(LUNVEK_DEMO_DIR)) {
            if (!entry.is_regular_file()) continue;
            std::filesystem::copy_file(entry.path(), path_ + "/" + entry.path().filename().string());
        }
    }

    const std::string& path() const { return path_; }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ + "/" + name, std::ios::binary | std::ios::trunc) << text;
    }
    // Replaces the file by a symbolic link to `target`.
    void link(const std::string& name, const std::string& target) const {
        std::filesystem::remove(path_ + "/" + name);
        std::filesystem::create_symlink(target, path_ + "/" + name);
    }
    // configure.ini with `lines` in front: the first line that gives a key wins.
    void prepend_configure(const std::string& lines) const {
        write("configure.ini", lines + demo_text("configure.ini"));
    }

private:
    TempDir folder_;
    std::string path_ = folder_.path();
};

// The plate texts of one request on `engine`; status in `status`.
inline std::vector<std::string> plate_texts(qal_lunvek::Engine& engine, std::vector<uint8_t>& pixels, int& status) {
    std::vector<qal_lunvek::general_vertical_kv_ret> results;
    status = engine.process_lunveksdkplate({{pixels.data(), kDemoWidth, kDemoHeight, qal_lunvek::PIXEL_FORMAT_BGR}},
                                           qal_lunvek::ImageOrientation{}, false, results);
    std::vector<std::string> texts;
    for (const auto& record : results) {
        auto field = record.fields.find("plate_number");
        if (field == record.fields.end()) continue;
        for (const auto& plate : field->second) texts.push_back(plate.text);
    }
    return texts;
}

}  // namespace lunvek_test
