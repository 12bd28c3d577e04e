/*
 * Checks the way from a model container file back to its header entries and body, along with the
 * helpers for keys, header values, file length and writing containers. Most parser tests pack a
 * small plain text of header, marker and body into a temporary file, run process on it and compare
 * the parsed fields. Packing without the writer's checks lets odd header texts reach the parser,
 * while the last test shows which entries the writer refuses.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "core/utils/file_helper.h"
#include "core/utils/model_container_writer.h"
#include "core/utils/model_header_parser.h"
#include "crypt/container_constants.h"
#include "crypt/crypt_context.h"
#include "crypt/model_crypt.h"
#include "model_container/container_test_support.h"

namespace qal_lunvek {
namespace {

// The process id in the name keeps test processes that run at the same time from overwriting each
// other's files.
std::string temp_path(const std::string& name) {
    return std::string(LUNVEK_FIXTURE_DIR) + "/parser_" + std::to_string(getpid()) + "_" + name;
}

// Packs a plain model text as given (no writer checks), so header texts can be arbitrary.
std::string pack_plain(const std::string& plain, int compression, const std::string& name) {
    container_test::Contexts c;
    // model_encrypt allocates this buffer; it is released with std::free once the file is written.
    unsigned char* out = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(0, model_encrypt(c.ctx, c.salt, reinterpret_cast<const unsigned char*>(plain.data()),
                               static_cast<uint32_t>(plain.size()), compression, &out, &size));
    const std::string path = temp_path(name);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return path;
}

TEST(ModelHeaderParser, ReadsHeaderAndBodyForEveryCompression) {
    // The explicit length 6 keeps the leading zero byte, at which a C string would end. The body
    // contains the marker as well, so the parser has to split at the first one and leave later
    // ones alone.
    const std::string body = std::string("\0\1body", 6) + LUNVEK_MODEL_HEADER_MARKER + "tail";
    for (int compression : {0, 1, 2}) {
        const std::string path = temp_path("model" + std::to_string(compression));
        std::string error;
        ASSERT_TRUE(write_model_container_file(container_test::test_key(),
                                               {{"model_len", "16"}, {"params_len", "0"}, {"encrypted", "0"}}, body,
                                               compression, path, error))
            << error;
        ModelHeaderParser parser(path, container_test::test_key());
        ASSERT_EQ(0, parser.process());
        EXPECT_EQ(std::string(parser.body_data(), static_cast<size_t>(parser.body_size())), body);
        // The plain text is header, marker and body in that order, so the body size is the total
        // length less the separator position and the 22 bytes of the marker.
        EXPECT_EQ(parser.length - parser.separator_pos - 22, parser.body_size());
        std::string value;
        EXPECT_EQ(0, parser.get_header_value("model_len", value));
        EXPECT_EQ("16", value);
        EXPECT_FALSE(ModelHeaderParser::get_is_encrypted(parser.header["encrypted"]));
        int64_t file_length = 0;
        EXPECT_EQ(0, FileHelper::get_file_length(path, file_length));
        std::remove(path.c_str());
    }
}

TEST(ModelHeaderParser, ParsesHeaderTexts) {
    using Map = std::map<std::string, std::string>;
    // An entry counts only if a semicolon ends it, so a=1;b=2 loses b. The value stops at a second
    // equals sign, a repeated name keeps its last value, and a piece without an equals sign is
    // dropped.
    struct Case {
        std::string header;
        Map expected;
    } cases[] = {
        {"model_len=100;params_len=20;encrypted=0;", {{"model_len", "100"}, {"params_len", "20"}, {"encrypted", "0"}}},
        {"a=1;a=2;", {{"a", "2"}}},
        {"a=1;b=2", {{"a", "1"}}},
        {"a=1;;", {{"a", "1"}}},
        {"x=1=2;", {{"x", "1"}}},
        {"noequals;k=;=v;", {{"k", ""}, {"", "v"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::string path = pack_plain(c.header + LUNVEK_MODEL_HEADER_MARKER + "BODY", 1, "hdr");
        ModelHeaderParser parser(path, container_test::test_key());
        ASSERT_EQ(0, parser.process()) << c.header;
        EXPECT_EQ(c.expected, parser.header) << c.header;
        // The position is the full length of the header text, unparsed tail included: 7 for
        // a=1;b=2.
        EXPECT_EQ(static_cast<int64_t>(c.header.size()), parser.separator_pos);
        std::remove(path.c_str());
    }
}

TEST(ModelHeaderParser, HeaderValueLookup) {
    ModelHeaderParser empty("unused");
    std::string value = "old";
    // Code 7 means that the header has no entries at all, which is the case before process has
    // run.
    EXPECT_EQ(7, empty.get_header_value("a", value));

    ModelHeaderParser parser("unused");
    parser.header["a"] = "1";
    // Once the header has some entry, a missing name still returns 0, and the lookup adds that
    // name to the map. Neither the return code nor a later count tells whether the file had it.
    EXPECT_EQ(0, parser.get_header_value("missing", value));
    EXPECT_EQ("", value);
    EXPECT_EQ(1u, parser.header.count("missing"));
}

TEST(ModelHeaderParser, FailsWithTwoOnEveryContainerFailure) {
    const std::string no_marker = pack_plain("a=1;just a body", 0, "nomarker");
    const std::string garbage = temp_path("garbage");
    std::ofstream(garbage, std::ios::binary) << std::string(100, 'g');
    ModelKey wrong;
    std::string error;
    // Forty hex digits make a well-formed key, so this case fails while the container is opened
    // and not while the key is parsed.
    ASSERT_TRUE(ModelKey::from_hex(std::string(40, 'f'), wrong, error));
    // Packed with compression 2, so the wrong key shows up as a failed decompression in the log.
    const std::string good = pack_plain(std::string("a=1;") + LUNVEK_MODEL_HEADER_MARKER + "B", 2, "good");

    struct Case {
        const char* what;
        std::string path;
        bool with_key;
        ModelKey key;
        const char* log;
    } cases[] = {
        {"missing file", temp_path("absent"), true, container_test::test_key(), "open_file_map: failed to open"},
        {"not a container", garbage, true, container_test::test_key(), "model_decrypt: invalid DOV format."},
        {"no marker", no_marker, true, container_test::test_key(), ""},
        {"no key", good, false, ModelKey(), ""},
        {"wrong key", good, true, wrong, "model_decrypt: uncompress failed."},
        {"directory", LUNVEK_FIXTURE_DIR, true, container_test::test_key(), "st.st_mode is not S_IFREG"},
    };
    for (const Case& c : cases) {
        ModelHeaderParser parser = c.with_key ? ModelHeaderParser(c.path, c.key) : ModelHeaderParser(c.path);
        testing::internal::CaptureStderr();
        // The return code is 2 whatever went wrong, so the captured log text is what tells the
        // causes apart.
        EXPECT_EQ(2, parser.process()) << c.what;
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(c.log)) << c.what;
    }
    std::remove(no_marker.c_str());
    std::remove(garbage.c_str());
    std::remove(good.c_str());
}

TEST(ModelHeaderParser, ProcessAgainReplacesDataAndAddsToHeader) {
    const std::string path = pack_plain(std::string("a=1;") + LUNVEK_MODEL_HEADER_MARKER + "B", 0, "again");
    ModelHeaderParser parser(path, container_test::test_key());
    parser.header["kept"] = "x";
    ASSERT_EQ(0, parser.process());
    // A second run does not clear the header: kept survives and a is stored again under its own
    // name, which leaves two entries.
    ASSERT_EQ(0, parser.process());
    EXPECT_EQ(2u, parser.header.size());
    // The return value is a status; the position itself is left in separator_pos, here 4 for the
    // text a=1; before the marker.
    EXPECT_EQ(0, parser.get_separator_pos());
    EXPECT_EQ(4, parser.separator_pos);
    std::remove(path.c_str());
}

TEST(ModelHeaderParser, StaticValueHelpers) {
    // Only these exact spellings count as true, with no trimming or case folding, so TRUE and a
    // padded 1 are both false.
    for (const char* s : {"1", "Yes", "yes", "true", "True"}) EXPECT_TRUE(ModelHeaderParser::get_is_encrypted(s)) << s;
    for (const char* s : {"TRUE", "YES", " 1", "", "0", "no"}) EXPECT_FALSE(ModelHeaderParser::get_is_encrypted(s)) << s;

    EXPECT_EQ(1, ModelHeaderParser::get_datatype("int32"));
    EXPECT_EQ(2, ModelHeaderParser::get_datatype("int64"));
    EXPECT_EQ(3, ModelHeaderParser::get_datatype("float32"));
    // A type name outside the known ones gives 0, which none of the three known types uses.
    EXPECT_EQ(0, ModelHeaderParser::get_datatype("float64"));

    using Shape = std::vector<int64_t>;
    // A -1 becomes 1 while -2 is kept. A piece that does not start with a number reads as 0, and
    // text after the digits is ignored, so 7a gives 7. A missing brace at either end gives an
    // empty shape, and a number too large for the type is held at INT64_MAX.
    const std::pair<const char*, Shape> shapes[] = {
        {"{1,-1,32}", {1, 1, 32}}, {"{}", {0}},       {"{3, x,-2}", {3, 0, -2}}, {"{7a,}", {7, 0}},
        {"1,2", {}},               {"{1,2", {}},      {"", {}},                   {"{", {}},
        {"{99999999999999999999}", {INT64_MAX}},
    };
    for (const auto& s : shapes) EXPECT_EQ(s.second, ModelHeaderParser::get_shape(s.first)) << s.first;
}

TEST(FileHelper, LengthOrTwelve) {
    const std::string path = temp_path("len");
    std::ofstream(path, std::ios::binary) << std::string(1234, 'x');
    // No file length is negative, so 1234 below must have come from the call.
    int64_t length = -5;
    EXPECT_EQ(0, FileHelper::get_file_length(path, length));
    EXPECT_EQ(1234, length);
    std::remove(path.c_str());
    EXPECT_EQ(12, FileHelper::get_file_length(path, length));
}

TEST(ModelKey, ParsesFortyHexDigitsOnly) {
    ModelKey key;
    std::string error;
    ASSERT_TRUE(ModelKey::from_hex("  00112233445566778899AABBCCDDEEFF01234567\n", key, error));
    EXPECT_TRUE(key.is_set());
    // Whitespace at both ends is trimmed and either letter case is accepted. Two digits make a
    // byte, so index 10 holds digits 21 and 22, the pair AA.
    EXPECT_EQ(0xAA, key.data()[10]);
    const std::string secret = "00112233445566778899aabbccddeeff0123456z";
    // These cover lengths of 38 and 42, a last character that is no hex digit, and a space inside
    // the digits, where trimming does not reach.
    for (const std::string& bad : {std::string(""), std::string(38, '0'), std::string(42, '0'), secret,
                                   std::string("0011223344 5566778899aabbccddeeff012345")}) {
        EXPECT_FALSE(ModelKey::from_hex(bad, key, error)) << bad;
        // On the first pass key still holds the valid value parsed above, so a refused text has to
        // clear it and not keep the old key.
        EXPECT_FALSE(key.is_set());
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(std::string::npos, error.find("0011")) << "the reason must not quote the key";
    }
    key.clear();
    EXPECT_FALSE(key.is_set());
}

TEST(ModelContainerWriter, RefusesEntriesThatWouldNotReadBack) {
    std::string plain, error;
    // An equals sign in a name or a semicolon in a value would move the points where the reader
    // splits: a=b=1; would come back as name a with value b.
    EXPECT_FALSE(build_plain_model({{"a=b", "1"}}, "x", plain, error));
    EXPECT_FALSE(build_plain_model({{"a", "1;2"}}, "x", plain, error));
    EXPECT_FALSE(build_plain_model({{"a", std::string(LUNVEK_MODEL_HEADER_MARKER)}}, "x", plain, error));
    ASSERT_TRUE(build_plain_model({{"a", "1"}}, "x", plain, error));
    EXPECT_EQ(std::string("a=1;") + LUNVEK_MODEL_HEADER_MARKER + "x", plain);
    std::string container;
    // An unset key is refused, and so is compression 3, which lies outside the modes 0 to 2 used
    // above.
    EXPECT_FALSE(write_model_container(ModelKey(), {}, "x", 0, container, error));
    EXPECT_FALSE(write_model_container(container_test::test_key(), {}, "x", 3, container, error));
}

}  // namespace
}  // namespace qal_lunvek
