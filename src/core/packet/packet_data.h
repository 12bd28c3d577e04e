#pragma once

// Typed key/value packet passed between the engine, the pipeline and the abilities.
// Values are stored type-erased and immutable; copies of a packet share their elements, so
// copying or merging packets never copies a stored value.

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace qal_lunvek {

class Element {
public:
    virtual ~Element() = default;
};

// The value lives in the holder itself: storing an element costs one allocation.
template <typename T>
class ElementHolder final : public Element {
public:
    explicit ElementHolder(const T& v) : value(v) {}
    explicit ElementHolder(T&& v) : value(std::move(v)) {}
    ElementHolder(const ElementHolder&) = delete;
    ElementHolder& operator=(const ElementHolder&) = delete;

    const T value;
};

class PacketData {
public:
    // Stores a copy of `value` under `name`, replacing whatever the name held.
    template <typename T>
    void set_element(const std::string& name, const T& value) {
        std::shared_ptr<Element> holder = std::make_shared<ElementHolder<T>>(value);
        elements[name] = std::move(holder);
    }

    // Stores `value` under `name` by moving it in (no copy), replacing whatever the name held.
    template <typename T>
    void move_element(const std::string& name, T&& value) {
        static_assert(!std::is_reference<T>::value, "move_element takes an rvalue");
        elements[name] = std::make_shared<ElementHolder<T>>(std::move(value));
    }

    // A copy of the value under `name` when it holds exactly a T; `default_value` otherwise.
    // Type identity is compared through type_info equality, which holds across shared-library
    // boundaries (the address of a type's name need not).
    template <typename T>
    const T get_element(const std::string& name, T default_value) const {
        const T* stored = find_element<T>(name);
        return stored != nullptr ? *stored : default_value;
    }

    // The value under `name` when it holds exactly a T, without a copy; null otherwise. The
    // pointer stays valid while this packet, or a packet sharing the entry, keeps it.
    template <typename T>
    const T* find_element(const std::string& name) const {
        auto it = elements.find(name);
        if (it == elements.end() || !it->second) return nullptr;
        const Element& element = *it->second;
        if (typeid(element) != typeid(ElementHolder<T>)) return nullptr;
        return &static_cast<const ElementHolder<T>&>(element).value;
    }

    // The value under `name` when it holds exactly a T, else `fallback`; never a copy, so the
    // fallback must outlive the reference (pass a named object, never a temporary).
    template <typename T>
    const T& element_or(const std::string& name, const T& fallback) const {
        const T* stored = find_element<T>(name);
        return stored != nullptr ? *stored : fallback;
    }

    // Stores under `name` the T that `from` holds under `from_name`, shared rather than copied,
    // or a copy of `default_value` when `from` holds no T there: the same value as
    // set_element(name, from.get_element(from_name, default_value)), without its two copies.
    template <typename T>
    void pass_element(const PacketData& from, const std::string& from_name, const std::string& name,
                      const T& default_value) {
        auto it = from.elements.find(from_name);
        if (it != from.elements.end() && it->second && typeid(*it->second) == typeid(ElementHolder<T>)) {
            elements[name] = it->second;
            return;
        }
        set_element<T>(name, default_value);
    }

    // True when `name` is present, whatever its element's type.
    bool has_element(const std::string& name) const { return elements.find(name) != elements.end(); }

    // Shares every entry of `other` into this packet under the same names, replacing entries
    // of the same name. No value is copied.
    void share_entries_from(const PacketData& other) {
        for (const auto& entry : other.elements) elements[entry.first] = entry.second;
    }

    // Shares one entry of `other`, when present, into this packet. Returns whether it was there.
    bool share_entry_from(const PacketData& other, const std::string& name) {
        auto it = other.elements.find(name);
        if (it == other.elements.end()) return false;
        elements[name] = it->second;
        return true;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        out.reserve(elements.size());
        for (const auto& entry : elements) out.push_back(entry.first);
        return out;
    }

    size_t size() const { return elements.size(); }
    bool empty() const { return elements.empty(); }

private:
    std::map<std::string, std::shared_ptr<Element>> elements;
};

}  // namespace qal_lunvek
