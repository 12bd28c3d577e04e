#pragma once

// One network input or output: slot index, shape, element type, element buffer and
// level-of-detail offsets. Copies share the element buffer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace qal_lunvek {

class Tensor {
public:
    // index -1, no shape, element type void, a one-byte placeholder buffer holding 0.
    Tensor();
    // Element type int, no shape and no buffer until set_tensor.
    explicit Tensor(int index);
    Tensor(int index, const std::string& name);
    Tensor(const Tensor&) = default;
    Tensor& operator=(const Tensor&) = default;
    virtual ~Tensor() = default;

    // Run-time type of the elements (void for a default tensor).
    virtual const std::type_info& type_index() const { return *dtype; }

    // Gives the tensor element type T and `new_shape`. Keeps the buffer (and its contents) when
    // the element count is unchanged and the buffer still fits; otherwise allocates a new,
    // uncleared buffer of count * sizeof(T) bytes (one byte when the count is 0). Instances for
    // int, float, unsigned char and int64_t.
    template <typename T>
    void set_tensor(const std::vector<int64_t>& new_shape);

    // The element data (`buffer` when owns_data, else `external_data`); null before the first
    // set_tensor of a Tensor(index).
    template <typename T>
    T* data() const {
        return static_cast<T*>(owns_data ? static_cast<void*>(buffer.get()) : external_data);
    }

    // Bytes that data() may be read or written through: the owned buffer's size, 0 for external
    // data (its size is not known here).
    size_t byte_capacity() const { return owns_data ? buffer_bytes : 0; }

    // Element count of a shape: 0 for an empty shape, any dimension below 1, or a product of
    // 2^31 or more.
    static int64_t element_count(const std::vector<int64_t>& shape);

    std::string name;
    int32_t index = -1;
    std::vector<int64_t> shape;
    int64_t count = 0;
    bool owns_data = true;
    std::shared_ptr<unsigned char[]> buffer;
    void* external_data = nullptr;
    const std::type_info* dtype = &typeid(void);
    std::vector<std::vector<uint64_t>> lod;

private:
    void allocate(size_t bytes);

    size_t buffer_bytes = 0;
};

}  // namespace qal_lunvek
