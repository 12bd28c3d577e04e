#pragma once

// Reads the slot order of an ONNX model straight from its protobuf encoding: the graph's
// inputs (initialisers excluded) and outputs, in declared order.

#include <cstddef>
#include <string>
#include <vector>

namespace brisca {
namespace lite_api_qalocr {

struct OnnxSlotNames {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

// Throws std::runtime_error for bytes that are not a well-formed ModelProto with a graph.
OnnxSlotNames read_onnx_slot_names(const unsigned char* data, size_t size);

}  // namespace lite_api_qalocr
}  // namespace brisca
