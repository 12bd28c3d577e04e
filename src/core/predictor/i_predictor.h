#pragma once

// The predictor every model ability holds: initialised from model bytes in memory, then fed
// input tensors, run, and asked for output tensors. Options are plain string-keyed maps.

#include <map>
#include <string>
#include <vector>

#include "core/predictor/tensor.h"

namespace qal_lunvek {

class IPredictor {
public:
    virtual ~IPredictor();

    // Builds the network from buffers[0] (further buffers are ignored). Returns 0; 6 for an
    // empty list, a power mode outside 0..5 or an incomplete option set; 3 when the runtime
    // refuses the model or settings.
    virtual int init_from_buffer(const std::vector<std::string>& buffers, int threads, int power_mode) = 0;
    // Hands `tensor` to network input `tensor.index`. The runtime may read the tensor's own
    // buffer in place rather than copy it (the runtime-backed predictor does, keeping the buffer
    // alive): the next predict sees the elements as they are when it starts. Returns 0, 11 on
    // failure (unsupported element type, data smaller than the shape, a slot or shape the
    // runtime refuses), 3 before a successful init_from_buffer.
    virtual int feed(const Tensor& tensor) = 0;
    // Runs the network. Returns 0, 3 before a successful init_from_buffer, 5 when the run fails.
    virtual int predict() = 0;
    // Reshapes `tensor` to network output `tensor.index` and copies its elements in as the
    // tensor's current element type (int and float: the 4-byte float32 elements unchanged;
    // unsigned char: one byte per element). The buffer is kept when the element count is
    // unchanged, so a tensor reused across runs allocates nothing. Returns 0, 11 on failure (int64 or unsupported
    // element type, missing slot, no completed run), 3 before a successful init_from_buffer.
    virtual int fetch(Tensor& tensor) = 0;

    virtual void set_input_names(const std::vector<std::string>& names);
    virtual void set_output_names(const std::vector<std::string>& names);
    // Base form: warns and returns 11.
    virtual int uninit();

    // Store the option, replacing an earlier value of the key.
    virtual void set_bool_config(const std::string& key, const bool& value);
    virtual void set_int_config(const std::string& key, const int& value);
    virtual void set_string_config(const std::string& key, const std::string& value);
    // False when the key is absent (value untouched); else copy the value out and return true.
    virtual bool get_bool_config(const std::string& key, bool& value) const;
    virtual bool get_int_config(const std::string& key, int& value) const;
    virtual bool get_string_config(const std::string& key, std::string& value) const;

    std::string name;
    std::vector<std::string> input_names;
    std::vector<std::string> output_names;
    std::map<std::string, bool> bool_configs;
    std::map<std::string, int> int_configs;
    std::map<std::string, std::string> string_configs;
};

}  // namespace qal_lunvek
