#pragma once

// Process-wide registry of named values of any copyable type. The first registration of a name
// wins for the life of the process; entries are never replaced or removed, so references handed
// out by get_any stay valid until exit.

#include <pthread.h>

#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace qal_lunvek {

class QuorAny {
public:
    struct Base {
        virtual ~Base() = default;
        virtual std::unique_ptr<Base> clone() const = 0;
    };

    template <typename T>
    struct Derived final : Base {
        explicit Derived(const T& v) : value(v) {}
        std::unique_ptr<Base> clone() const override { return std::unique_ptr<Base>(new Derived<T>(value)); }
        T value;
    };

    QuorAny() = default;
    QuorAny(std::unique_ptr<Base> held, const std::type_info& held_type) : content(std::move(held)), type(&held_type) {}
    QuorAny(const QuorAny& other) : content(other.content ? other.content->clone() : nullptr), type(other.type) {}
    QuorAny(QuorAny&&) noexcept = default;
    QuorAny& operator=(const QuorAny& other) {
        if (this != &other) {
            content = other.content ? other.content->clone() : nullptr;
            type = other.type;
        }
        return *this;
    }
    QuorAny& operator=(QuorAny&&) noexcept = default;

    template <typename T>
    static QuorAny make(const T& value) {
        return QuorAny(std::unique_ptr<Base>(new Derived<T>(value)), typeid(T));
    }

    bool empty() const { return content == nullptr; }

    // The held T; throws std::logic_error("quor any bad cast") when the box holds another type.
    // Types are compared by type_info equality, which also holds across shared libraries.
    template <typename T>
    T& any_cast() {
        if (content == nullptr || *type != typeid(T)) {
            std::cout << "quor any cann't cast from " << type->name() << " to " << typeid(T).name() << std::endl;
            throw std::logic_error("quor any bad cast");
        }
        return static_cast<Derived<T>*>(content.get())->value;
    }

private:
    std::unique_ptr<Base> content;
    const std::type_info* type = &typeid(void);
};

class GlobalVarCollector {
public:
    static GlobalVarCollector* global() {
        static GlobalVarCollector m_collect;
        return &m_collect;
    }

    // Stores a copy of `value` unless `name` is taken (then prints "<name> already registor").
    template <typename T>
    void registor(const std::string& name, const T& value) {
        QuorAny box = QuorAny::make<T>(value);  // copied before the lock: T's copy may be slow
        WriteLock lock(&rwlock);
        if (vars.find(name) != vars.end()) {
            std::cout << name << " already registor" << std::endl;
            return;
        }
        vars.emplace(name, std::move(box));
    }

    // The T registered under `name`. A name never registered raises the bad-cast error and stays
    // free for a later registration.
    template <typename T>
    T& get_any(const std::string& name) {
        QuorAny* box = nullptr;
        {
            ReadLock lock(&rwlock);
            auto it = vars.find(name);
            if (it != vars.end()) box = &it->second;
        }
        if (box == nullptr) {
            QuorAny missing;
            return missing.any_cast<T>();  // prints the cast line and throws
        }
        return box->any_cast<T>();
    }

    // Whether a value is registered under `name`.
    bool is_registered(const std::string& name) {
        ReadLock lock(&rwlock);
        return vars.find(name) != vars.end();
    }

    GlobalVarCollector(const GlobalVarCollector&) = delete;
    GlobalVarCollector& operator=(const GlobalVarCollector&) = delete;

private:
    GlobalVarCollector() { pthread_rwlock_init(&rwlock, nullptr); }
    ~GlobalVarCollector() { pthread_rwlock_destroy(&rwlock); }

    struct ReadLock {
        explicit ReadLock(pthread_rwlock_t* l) : lock(l) { pthread_rwlock_rdlock(lock); }
        ~ReadLock() { pthread_rwlock_unlock(lock); }
        pthread_rwlock_t* lock;
    };
    struct WriteLock {
        explicit WriteLock(pthread_rwlock_t* l) : lock(l) { pthread_rwlock_wrlock(lock); }
        ~WriteLock() { pthread_rwlock_unlock(lock); }
        pthread_rwlock_t* lock;
    };

    pthread_rwlock_t rwlock;
    std::map<std::string, QuorAny> vars;
};

}  // namespace qal_lunvek
