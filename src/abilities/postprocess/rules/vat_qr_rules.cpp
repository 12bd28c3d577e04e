// "relation_vat_qr_corret" (the rule's name as step files spell it) and
// "parse_province_city_from_invoice_code": invoice fields corrected from the decoded QR-code text,
// and the region of the invoice code.

#include <algorithm>
#include <iostream>
#include <map>

#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/kv_field_access.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "abilities/postprocess/rules/vat_fields.h"
#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

const char* const kTotalTax = "TotalTax";
const char* const kGoodsTax = "CommodityTax";
constexpr size_t kCheckCodeDigits = 20;
constexpr size_t kQrPieces = 7;
constexpr size_t kQrDateBytes = 8;
constexpr size_t kRegionBytes = 4;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(const std::string& text) { return std::all_of(text.begin(), text.end(), is_digit); }

// "***" or "*" when every goods tax before the first other text is starred ("*" with none), or
// "-1" when a figure comes first.
std::string total_tax_from_goods(const field_results& goods_taxes) {
    std::string value = "*";
    for (const tesk::OcrResult& tax : goods_taxes) {
        if (tax.text == "***" || tax.text == "*") {
            value = tax.text;
            continue;
        }
        if (!tax.text.empty()) value = "-1";
        break;
    }
    return value;
}

// The digits of `text`: a run shorter than the check code is dropped when another byte ends it;
// once the digits reach that length, later ones are added; the run at the end always stays.
std::string collected_digits(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (is_digit(c)) digits.push_back(c);
        else if (digits.size() < kCheckCodeDigits) digits.clear();
    }
    return digits;
}

// The check code a check-code text carries behind its label, or false.
bool labelled_check_code(const std::string& text, std::string& code) {
    const std::string digits = collected_digits(text);
    const bool enough = digits.size() >= kCheckCodeDigits;
    const bool taken = contains(text, "校验码") || (contains(text, "校验") && enough) ||
                       (contains(text, "码" + digits) && enough);
    if (taken) code = digits.substr(0, kCheckCodeDigits);
    return taken;
}

// Two decimals for an amount with one or none; a leading "." before a digit is read as "0.", while
// points alone ("." or "..") are no amount and stay.
std::string completed_amount(std::string amount) {
    if (amount.size() >= 2 && amount[0] == '.' && is_digit(amount[1])) amount.insert(0, "0");
    std::vector<std::string> parts;
    boost_split(parts, amount, ".", true, true);
    if (parts.size() == 2 && str2wstr(parts[1]).size() == 1) return parts[0] + "." + parts[1] + "0";
    if (parts.size() == 1) return parts[0] + ".00";
    return amount;
}

std::string type_of_code(const std::string& code, const std::string& current_type) {
    for (const char* special : {"通行费电子普票", "区块链发票", "通用机打电子发票"})
        if (current_type == special) return current_type;
    static const std::map<std::string, std::string> kTypes = {
        {"01", "专用发票"}, {"04", "普通发票"}, {"10", "电子普通发票"}, {"20", "电子专用发票"}};
    auto found = kTypes.find(code);
    return found != kTypes.end() ? found->second : code;
}

// YYYYMMDD as YYYY年MM月DD日; other texts as they are.
std::string written_date(const std::string& date) {
    if (date.size() != kQrDateBytes || !all_digits(date)) return date;
    return date.substr(0, 4) + "年" + date.substr(4, 2) + "月" + date.substr(6, 2) + "日";
}

void append_default_results(general_vertical_kv_ret& kv, const std::vector<std::string>& output) {
    for (const std::string& key : output) looked_up_field(kv, key).emplace_back();
}

// The region digits of an invoice code: bytes 1 to 4 of a 10-byte code, else bytes 2 to 5; none
// for a code of 5 bytes or fewer.
std::string region_code(const std::string& code) {
    if (code.size() <= 5) return "";
    return code.size() == 10 ? code.substr(0, kRegionBytes) : code.substr(1, kRegionBytes);
}

}  // namespace

int PostprocessAbility::relation_vat_qr_corret(const std::vector<std::string>& input,
                                               const std::vector<std::string>& output, PacketData& packet,
                                               const std::vector<std::string>&) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    if (input.size() != 3 || output.size() != 6 || kv == nullptr) return -1;
    ocr_result_lists loaded;
    load_input(input, kv, loaded);  // for its messages only
    std::cout << "in relation_vat_qr_corret ..." << std::endl;
    record_restorer restorer(*kv);  // only for a text that is not UTF-8
    auto field = [&](const std::string& name) -> field_results& { return looked_up_field(*kv, name); };

    if (field(kTotalTax).empty()) {
        const std::string value = total_tax_from_goods(field(kGoodsTax));
        std::cout << "TotalTax: " << value << std::endl;
        if (value != "-1") set_first(field(kTotalTax), value);
    }
    if (field(input[0]).empty() || field(input[1]).empty()) {
        std::cout << "Not find enough key, InvoiceType:" << field(input[0]).size() << " QRcode"
                  << field(input[1]).size() << ", skip this function" << std::endl;
        restorer.keep();
        return -1;
    }
    // A snapshot: the output may be the check-code field itself.
    const field_results check_texts = field(input[2]);
    for (const tesk::OcrResult& r : check_texts) {
        std::string code;
        if (!labelled_check_code(r.text, code)) continue;
        tesk::OcrResult taken = r;
        taken.text = code;
        field(output[5]).push_back(std::move(taken));
    }

    const std::string qr_text = first_text(field(input[1]));
    std::vector<std::string> pieces;
    boost_split(pieces, qr_text, ",", true, true);
    std::cout << "Got QRcode str: " << qr_text << std::endl;
    if (pieces.size() < kQrPieces) {
        restorer.keep();  // the total tax and check codes stay written
        return -1;
    }
    pieces[5] = written_date(pieces[5]);
    const std::string current_type = first_text(field(input[0]));
    for (size_t i = 0; i < 6; ++i) {
        std::string value = pieces[i + 1];
        if (i == 1 && value.size() != 10 && value.size() != 12) continue;
        if (i == 5 && value.size() != kCheckCodeDigits) continue;
        if (i == 3) value = completed_amount(value);
        if (i == 0) value = type_of_code(value, current_type);
        set_first(field(output[i]), value);
        std::cout << "In key: " << output[i] << " -> " << value << std::endl;
    }
    restorer.keep();
    return 0;
}

int PostprocessAbility::parse_province_city_from_invoice_code(const std::vector<std::string>& input,
                                                              const std::vector<std::string>& output,
                                                              PacketData& packet,
                                                              const std::vector<std::string>& conf_key) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    const general_vert_conf_map options =
        packet.get_element<general_vert_conf_map>("conf_content", general_vert_conf_map());
    if (input.size() != 1) {
        std::cout << "input key can only be one! (invoice_code)" << std::endl;
        return -1;
    }
    if (output.size() != 2) {
        std::cout << "output key can only be two! (province & city)" << std::endl;
        return -1;
    }
    if (kv == nullptr) return -1;
    auto codes = kv->fields.find(input[0]);
    if (codes == kv->fields.end() || codes->second.empty()) {
        if (codes == kv->fields.end()) print_missing_field(input[0]);
        else print_empty_field(input[0]);
        append_default_results(*kv, output);
        return 0;
    }
    const std::string code = codes->second.front().text;
    // No option key names no table: the same as an empty one.
    general_vert_conf_set option;
    if (!conf_key.empty()) {
        auto found = options.find(conf_key[0]);
        if (found != options.end()) option = found->second;
    }
    std::cout << "single_set size: " << option.single_set.size() << "; pair_set size: " << option.pair_set.size()
              << std::endl;
    std::map<std::string, std::string> locations;
    for (const auto& pair : option.pair_set) locations[pair.first] = pair.second;  // a later line wins
    if (locations.empty()) {
        std::cout << "location_map is empty!" << std::endl;
        return 0;
    }
    std::string province;
    std::string city;
    const std::string region = region_code(code);
    auto location = region.size() == kRegionBytes ? locations.find(region) : locations.end();
    if (location != locations.end()) {
        const std::string& value = location->second;
        const size_t bar = value.find('|');
        province = bar == std::string::npos ? value : value.substr(0, bar);
        city = bar == std::string::npos ? value : value.substr(bar + 1);
    }
    set_first(looked_up_field(*kv, output[0]), province);
    set_first(looked_up_field(*kv, output[1]), city);
    return 0;
}

}  // namespace qal_lunvek
