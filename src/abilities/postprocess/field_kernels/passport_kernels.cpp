#include "abilities/postprocess/field_kernels/passport_kernels.h"

#include <iostream>

#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

// `text` cut to at most `bytes`, the cut moved back before a character it would split, so the
// field never exceeds its width.
std::string cut_at_boundary(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

}  // namespace

int passport_name_norm_kernel(std::vector<tesk::OcrResult>& name_chinese, std::vector<tesk::OcrResult>& name_english,
                              const std::vector<tesk::OcrResult>& first_line,
                              const std::vector<tesk::OcrResult>& second_line) {
    if (name_chinese.empty() || name_english.empty() || first_line.empty() || second_line.empty()) return -1;
    std::vector<std::string> surname;
    std::vector<std::string> given;
    boost_split(surname, first_line.front().text, "/", true, true);
    boost_split(given, second_line.front().text, "/", true, true);
    if (surname.size() != 2 || given.size() != 2) return 0;
    name_chinese.front().text = surname[0] + given[0];
    name_english.front().text = surname[1] + "," + given[1];
    return 0;
}

int passport_mrzcode_check_kernel(const tesk::OcrResult& country_code, const tesk::OcrResult& name_english,
                                  tesk::OcrResult& mrz_line) {
    const std::string& country = country_code.text;
    const std::string& name = name_english.text;
    std::cout << "Debug country_code_str:" << country << std::endl;
    std::cout << "Debug name_eng_str:" << name << std::endl;

    const size_t comma = name.find(',');
    const std::string surname = comma == std::string::npos ? std::string() : name.substr(0, comma);
    const std::string given = comma == std::string::npos ? std::string() : name.substr(comma + 1);
    // Cut first, then filled: a cut moved back before a character still leaves a full-width field.
    std::string name_field = cut_at_boundary(surname + "<<" + given, kMrzNameFieldBytes);
    name_field.append(kMrzNameFieldBytes - name_field.size(), '<');
    mrz_line.text = "PO" + country + name_field;
    return 0;
}

}  // namespace qal_lunvek
