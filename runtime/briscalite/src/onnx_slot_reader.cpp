/*
 * Walks the protobuf bytes without building a message tree: the top level yields the graph, the
 * graph yields names, and each nested message gets its own bounds-checked reader over a slice of
 * the caller's buffer. Input, output and initialiser names are gathered first and filtered only
 * after the whole walk, because fields may arrive in any order. A structural error in a message
 * that is walked ends in an exception, so no partial name list is returned.
 */
#include "onnx_slot_reader.h"

#include <cstdint>
#include <set>
#include <stdexcept>

namespace brisca {
namespace lite_api_qalocr {

namespace {

// Field numbers of onnx.proto used here.
constexpr uint32_t kModelGraph = 7;
constexpr uint32_t kGraphInitializer = 5;
constexpr uint32_t kGraphInput = 11;
constexpr uint32_t kGraphOutput = 12;
constexpr uint32_t kGraphSparseInitializer = 15;
// A field number has meaning only inside its own message type: 1 is the name in a value info but
// the values tensor in a sparse tensor.
constexpr uint32_t kValueInfoName = 1;
constexpr uint32_t kTensorName = 8;
constexpr uint32_t kSparseTensorValues = 1;

enum WireType : uint32_t { kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kFixed32 = 5 };

[[noreturn]] void malformed(const char* what) {
    throw std::runtime_error(std::string("malformed ONNX model: ") + what);
}

// The payload pointer borrows from the buffer being read, so a field must not outlive the model
// bytes.
struct Field {
    uint32_t number = 0;
    uint32_t wire_type = 0;
    const unsigned char* bytes = nullptr;  // length-delimited payload
    size_t length = 0;
};

// Walks the fields of one message, every read checked against the message's end.
class WireReader {
public:
    WireReader(const unsigned char* begin, size_t size) : pos_(begin), end_(begin + size) {}

    // Returns false only when the position is exactly at the end. The key packs number and wire
    // type: 0x3A is 58, so 58 >> 3 gives field 7 and 58 & 7 gives type 2, a length-delimited
    // graph. The payload members are set for length-delimited fields only and otherwise keep
    // earlier values, so callers test the wire type before using them.
    bool next(Field& field) {
        if (pos_ == end_) return false;
        const uint64_t key = varint();
        field.number = static_cast<uint32_t>(key >> 3);
        field.wire_type = static_cast<uint32_t>(key & 7);
        // The upper bound is tested on the 64-bit key, since the narrowed number could have lost
        // high bits and look valid.
        if (field.number == 0 || (key >> 3) > 0x1FFFFFFF) malformed("bad field number");
        switch (field.wire_type) {
        case kVarint: varint(); break;
        case kFixed64: skip(8); break;
        case kFixed32: skip(4); break;
        case kLengthDelimited: {
            const uint64_t length = varint();
            // Comparing with the bytes left, before moving, keeps a huge length from pushing the
            // pointer past the buffer.
            if (length > static_cast<uint64_t>(end_ - pos_)) malformed("field runs past its message");
            field.bytes = pos_;
            field.length = static_cast<size_t>(length);
            pos_ += length;
            break;
        }
        default: malformed("unsupported wire type");
        }
        return true;
    }

private:
    uint64_t varint() {
        uint64_t value = 0;
        // Seven bits per byte, lowest group first: AC 02 gives 44 + (2 << 7) = 300. The shift
        // stops at 63, which allows ten bytes.
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos_ == end_) malformed("truncated varint");
            const unsigned char byte = *pos_++;
            value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return value;
        }
        malformed("varint longer than 10 bytes");
    }

    void skip(size_t n) {
        if (n > static_cast<size_t>(end_ - pos_)) malformed("truncated fixed-size field");
        pos_ += n;
    }

    const unsigned char* pos_;
    const unsigned char* end_;
};

// The string field `number` of a message; the last occurrence wins, as in protobuf.
std::string string_field(const unsigned char* data, size_t size, uint32_t number) {
    std::string value;
    WireReader reader(data, size);
    Field field;
    while (reader.next(field)) {
        if (field.number == number && field.wire_type == kLengthDelimited)
            value.assign(reinterpret_cast<const char*>(field.bytes), field.length);
    }
    // An absent field gives an empty string, just like a present but empty one.
    return value;
}

void read_graph(const Field& graph, std::vector<std::string>& inputs, std::vector<std::string>& outputs,
                std::set<std::string>& initializers) {
    WireReader reader(graph.bytes, graph.length);
    Field field;
    while (reader.next(field)) {
        if (field.wire_type != kLengthDelimited) continue;
        switch (field.number) {
        case kGraphInitializer: initializers.insert(string_field(field.bytes, field.length, kTensorName)); break;
        // A sparse initialiser has no name field of its own; its name sits on the nested values
        // tensor, hence the extra level.
        case kGraphSparseInitializer: {
            WireReader sparse(field.bytes, field.length);
            Field part;
            while (sparse.next(part)) {
                if (part.number == kSparseTensorValues && part.wire_type == kLengthDelimited)
                    initializers.insert(string_field(part.bytes, part.length, kTensorName));
            }
            break;
        }
        case kGraphInput: inputs.push_back(string_field(field.bytes, field.length, kValueInfoName)); break;
        case kGraphOutput: outputs.push_back(string_field(field.bytes, field.length, kValueInfoName)); break;
        default: break;
        }
    }
}

}  // namespace

OnnxSlotNames read_onnx_slot_names(const unsigned char* data, size_t size) {
    if (data == nullptr || size == 0) malformed("empty model");
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::set<std::string> initializers;
    bool has_graph = false;
    WireReader reader(data, size);
    Field field;
    while (reader.next(field)) {
        if (field.number == kModelGraph && field.wire_type == kLengthDelimited) {
            // Repeated occurrences of a message field merge; their repeated members append.
            read_graph(field, inputs, outputs, initializers);
            has_graph = true;
        }
    }
    if (!has_graph) malformed("no graph");
    if (outputs.empty()) malformed("the graph declares no output");
    OnnxSlotNames names;
    for (const std::string& name : inputs) {
        // Tested before the lookup, because an unnamed initialiser also puts an empty string into
        // the set.
        if (name.empty()) malformed("a graph input has no name");
        // A model may list its weights among the graph inputs too. With inputs x, w and
        // initialiser w, only x remains for the caller to fill.
        if (initializers.count(name) == 0) names.inputs.push_back(name);
    }
    for (const std::string& name : outputs) {
        if (name.empty()) malformed("a graph output has no name");
    }
    names.outputs = outputs;
    return names;
}

}  // namespace lite_api_qalocr
}  // namespace brisca
