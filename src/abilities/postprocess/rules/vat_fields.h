#pragma once

// How the VAT invoice rules reach the record: fields looked up with insertion (a field the rule
// reads or writes exists afterwards, maybe empty), first-text writes, moves between fields, and a
// guard that puts the record back when a rule fails half-way.

#include <string>
#include <utility>
#include <vector>

#include "core/records/ocr_result.h"

namespace qal_lunvek {

using field_results = std::vector<tesk::OcrResult>;

// The field's list, created empty when the record has no such field.
field_results& looked_up_field(general_vertical_kv_ret& kv, const std::string& name);

// The text of the list's first result; "" for an empty list.
std::string first_text(const field_results& list);

// (Texts are taken by value: they may be results of the same list.)
// Appends a default result, then sets the text of the first result (the appended one only when
// the list was empty).
void set_first(field_results& list, std::string text);

// Sets the text of the first result, appending a default result to an empty list first.
void set_first_text(field_results& list, std::string text);

// Sets the text of result `index` when the list has one there; a write past the end is skipped.
void set_text_at(field_results& list, size_t index, std::string text);

// Field `to` takes the list of field `from`, which is emptied; both are created when absent. The
// same name on both sides keeps its list.
void move_field(general_vertical_kv_ret& kv, const std::string& from, const std::string& to);

// Whether the bytes of `part` occur in `text`.
bool contains(const std::string& text, const std::string& part);

// Puts the record back as it stood at construction unless keep() was called: a rule that throws
// or stops on an error leaves no half-made change.
class record_restorer {
public:
    explicit record_restorer(general_vertical_kv_ret& kv) : kv_(kv), before_(kv) {}
    ~record_restorer() {
        if (!kept_) kv_ = std::move(before_);
    }
    record_restorer(const record_restorer&) = delete;
    record_restorer& operator=(const record_restorer&) = delete;
    void keep() { kept_ = true; }

private:
    general_vertical_kv_ret& kv_;
    general_vertical_kv_ret before_;
    bool kept_ = false;
};

}  // namespace qal_lunvek
