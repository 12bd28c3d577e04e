// model_pack: packs a model body into an enciphered model container and reads one back.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/utils/model_container_writer.h"
#include "core/utils/model_header_parser.h"
#include "core/utils/model_key.h"

namespace {

// Command line front end that turns a body file into a model container and back. Control runs
// straight through main: parse fills an Options, the hex digits become a ModelKey, and then one of
// three commands runs. Packing reads the whole body into memory and hands it to the container
// writer, while show and unpack share a ModelHeaderParser and differ only in what they output.
// Errors travel up as strings or false and become a message and an exit status in main.
const char* kUsage =
    "usage:\n"
    "  model_pack pack [--key-hex HEX] [--entry KEY=VALUE]... [--compression 0|1|2] BODY OUT\n"
    "      Writes BODY as a model container OUT with the header entries in the order given\n"
    "      (e.g. --entry model_len=1234 --entry encrypted=0). Compression: 0 none (default),\n"
    "      1 Huffman, 2 zlib.\n"
    "  model_pack show [--key-hex HEX] FILE\n"
    "      Prints the header entries (key=value, one per line) and the body size of FILE.\n"
    "  model_pack unpack [--key-hex HEX] FILE BODY_OUT\n"
    "      Writes the body of FILE to BODY_OUT.\n"
    "The model key is 40 hex digits, from --key-hex or else the environment variable\n"
    "LUNVEK_MODEL_KEY (preferred: a command line is visible to other users). It is never printed.\n"
    "Exit status: 0 on success, 1 on any failure, 2 on a usage error.\n";

// Returns the exit status so that main can report and leave in one statement; bad arguments give
// 2, failures in the work itself give 1.
int usage_error(const std::string& message) {
    std::cerr << "model_pack: " << message << "\n" << kUsage;
    return 2;
}

int failure(const std::string& message) {
    std::cerr << "model_pack: " << message << "\n";
    return 1;
}

// Filled by parse, except that main sets key_hex from the environment when key_given is false. The
// order of files matters: input first, then the output for pack and unpack.
struct Options {
    std::string command;
    std::string key_hex;
    bool key_given = false;
    qal_lunvek::ModelHeaderEntries entries;
    int compression = 0;
    std::vector<std::string> files;
};

// Returns an empty string on success, otherwise the usage error.
std::string parse(int argc, char** argv, Options& o) {
    if (argc < 2) return "no command";
    o.command = argv[1];
    // Help travels through the error result as the exact text "help"; main tests for it before
    // treating other non-empty text as a usage error.
    if (o.command == "--help" || o.command == "-h" || o.command == "help") return "help";
    if (o.command != "pack" && o.command != "show" && o.command != "unpack") return "unknown command " + o.command;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument by advancing the loop's own i, so the loop does not see it
        // again. It is taken as it stands, even if it begins with a dash.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--key-hex") {
            if (!value(o.key_hex)) return "--key-hex needs a value";
            o.key_given = true;
        } else if (arg == "--entry" && o.command == "pack") {
            if (!value(v)) return "--entry needs KEY=VALUE";
            // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c", and "a=" gives an
            // empty value.
            const size_t eq = v.find('=');
            if (eq == std::string::npos) return "--entry " + v + " has no '='";
            o.entries.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (arg == "--compression" && o.command == "pack") {
            if (!value(v)) return "--compression needs 0, 1 or 2";
            if (v != "0" && v != "1" && v != "2") return "--compression must be 0, 1 or 2, not " + v;
            // The check above leaves a single digit, so "2" becomes '2' - '0' = 2. A repeated
            // option overwrites the earlier value, whereas each --entry is appended.
            o.compression = v[0] - '0';
        } else if (arg == "--help" || arg == "-h") {
            return "help";
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return "unknown option " + arg;
        } else {
            o.files.push_back(arg);
        }
    }
    // main indexes files[0] and files[1] without checking again, so it relies on this exact count.
    const size_t wanted = o.command == "show" ? 1 : 2;
    if (o.files.size() != wanted) return o.command + " takes " + std::to_string(wanted) + " file argument(s)";
    return "";
}

bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // For an empty file this sets failbit on ss, not on in, so the result is an empty string and
    // true.
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

bool write_file(const std::string& path, const char* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    // Closing flushes the buffered bytes, so a write error that appears only then still shows in
    // the state returned below.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const std::string error = parse(argc, argv, o);
    if (error == "help") {
        std::cout << kUsage;
        return 0;
    }
    if (!error.empty()) return usage_error(error);

    // Tests the flag, not the text: an empty --key-hex goes on to from_hex instead of falling back
    // to the environment.
    if (!o.key_given) {
        const char* env = std::getenv("LUNVEK_MODEL_KEY");
        if (env == nullptr || *env == '\0') return failure("no model key: give --key-hex or set LUNVEK_MODEL_KEY");
        o.key_hex = env;
    }
    qal_lunvek::ModelKey key;
    std::string reason;
    const bool parsed = qal_lunvek::ModelKey::from_hex(o.key_hex, key, reason);
    // The outcome is kept in parsed so that the digits in o.key_hex are overwritten on both the
    // success and the failure path.
    std::fill(o.key_hex.begin(), o.key_hex.end(), '\0');
    if (!parsed) return failure(reason);

    if (o.command == "pack") {
        std::string body;
        if (!read_file(o.files[0], body)) return failure("cannot read " + o.files[0]);
        if (!qal_lunvek::write_model_container_file(key, o.entries, body, o.compression, o.files[1], reason))
            return failure(reason);
        return 0;
    }

    qal_lunvek::ModelHeaderParser parser(o.files[0], key);
    // Must succeed before the header entries or the body are used below.
    if (parser.process() != 0) return failure("cannot read the model container " + o.files[0]);
    if (o.command == "unpack") {
        if (!write_file(o.files[1], parser.body_data(), static_cast<size_t>(parser.body_size())))
            return failure("cannot write " + o.files[1]);
        return 0;
    }
    for (const auto& entry : parser.header) std::cout << entry.first << "=" << entry.second << "\n";
    std::cout << "body_size=" << parser.body_size() << "\n";
    return 0;
}
