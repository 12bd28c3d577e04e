/*
 * Finds QR codes in the detected text fields of one image and publishes their payloads as extra
 * records. init reads an on/off switch, and while it is off the other steps return at once.
 * pre_process keeps the class table in a member and shares the field list and the image into the
 * work packet; process relies on both, so it must run after pre_process on the same object.
 * process then filters fields by class, crops, greys and scans them, and post_process hands the
 * list on.
 */
#include "abilities/qrcode/qrcode_ability.h"

#include <zbar.h>

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "abilities/ocr_public/field_class_lookup.h"
#include "core/abstract_ability/ability_json_config.h"
#include "core/image_process/perspective_crop.h"
#include "core/records/ocr_result.h"

namespace qal_lunvek {

const char* const kQrcodeAbilityName = "qrcode";
const char* const kQrcodeAbilityClassName = "QrcodeAbility";

namespace {
// More codes than this in one field crop are not expected; the rest are ignored.
constexpr unsigned int kMaxCodesPerField = 8;
}  // namespace

QrcodeAbility::QrcodeAbility() : AbstractAbility(kQrcodeAbilityName) {}

// The base class init is not called, so no model file is needed here.
QALStatus QrcodeAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    QALStatus status = config.load(name, dir, params);
    if (status != QAL_OK) return status;
    // An absent "hook_map", block or member leaves the switch as it was; any other value is read
    // through the integer view (a text, an array or an object is 0: off).
    const cJSON* block = config.hook_member("_vertical_preprocess");
    // The block points into the tree owned by the local config, so it must be read before this
    // method returns. A number is truncated first: 0.9 becomes 0 and means off.
    if (block != nullptr && cJSON_IsObject(block)) {
        const cJSON* tag = cJSON_GetObjectItem(block, "vertical_qrcode_recg_tag");
        if (tag != nullptr) enabled = json_integer_view(tag) != 0;
    }
    return QAL_OK;
}

QALStatus QrcodeAbility::pre_process(const PacketData& in, PacketData& work) {
    if (!enabled) return QAL_OK;
    recg_table = in.get_element<finance_recg_table>("finance_recg_table", finance_recg_table());
    work.share_entry_from(in, "linedetect_result");
    work.share_entry_from(in, "direct_output_img");
    return QAL_OK;
}

QALStatus QrcodeAbility::process(PacketData& work) {
    if (!enabled) return QAL_OK;
    const std::vector<tesk::OcrResult> no_fields;
    const std::vector<tesk::OcrResult>& fields = work.element_or("linedetect_result", no_fields);
    const cv::Mat image = work.get_element<cv::Mat>("direct_output_img", cv::Mat());
    std::vector<tesk::OcrResult> results;
    for (const tesk::OcrResult& field : fields) {
        std::string class_name;
        if (!field_class_name(recg_table, field.det_id, class_name)) continue;
        const auto& qr = recg_table.qrcode_tags;
        // Fields with no known class, or whose class is not listed in qrcode_tags, are skipped
        // before the costly crop.
        if (std::find(qr.begin(), qr.end(), class_name) == qr.end()) continue;
        const expand_ratio_vector margins = field_margins(recg_table, class_name);
        const float x = margins.expand_ratio_x;
        const float y = margins.expand_ratio_y;

        tesk::OcrResult copy = field;
        copy.crop_coords = copy.coords;
        cv::Mat crop, inverse;
        get_warpped_image_general(crop, inverse, image, copy, x, x, y, y, 0);
        copy.slice_img = crop.clone();
        if (crop.empty() || crop.rows < 1 || crop.cols < 1) continue;

        cv::Mat grey;
        if (crop.channels() == 3) {
            cv::cvtColor(crop, grey, cv::COLOR_BGR2GRAY);
        } else if (crop.channels() == 1) {
            grey = crop;
        } else {
            // Only 3-channel and 1-channel crops can be scanned; a 4-channel crop, for example,
            // drops this field and the loop goes on.
            continue;
        }
        // A field with two codes yields two records that differ only in their text; a field with
        // none yields no record.
        for (const std::string& text : recognize_with_zbar(grey, kMaxCodesPerField)) {
            tesk::OcrResult decoded = copy;
            decoded.text = text;
            results.push_back(decoded);
        }
    }
    work.move_element("qrcode_result", std::move(results));
    return QAL_OK;
}

QALStatus QrcodeAbility::post_process(const PacketData& work, PacketData& out) {
    if (!enabled) return QAL_OK;
    out.pass_element<std::vector<tesk::OcrResult>>(work, "qrcode_result", "qrcode_result", {});
    return QAL_OK;
}

std::vector<std::string> QrcodeAbility::recognize_with_zbar(cv::Mat grey, unsigned int max_codes) {
    std::vector<std::string> texts;
    if (grey.empty() || grey.type() != CV_8UC1 || max_codes == 0) return texts;
    // The scanner gets one bare pointer with no row stride, so rows must follow each other without
    // padding. A view into a larger image is copied first; grey is a by-value header, so the
    // caller's Mat is not changed.
    if (!grey.isContinuous()) grey = grey.clone();
    zbar::ImageScanner scanner;
    // Order matters: ZBAR_NONE addresses every symbology, so this turns all of them off, and the
    // next call turns QR back on. Swapped, nothing would be decoded.
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // The payload's bytes as encoded, without the decoder's guess at a character set.
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
    // Y800 is one byte per pixel, so total() is also the byte count: 200 columns by 100 rows give
    // 20000.
    zbar::Image image(static_cast<unsigned>(grey.cols), static_cast<unsigned>(grey.rows), "Y800", grey.data,
                      grey.total());
    if (scanner.scan(image) <= 0) return texts;
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end() && texts.size() < max_codes; ++symbol)
        texts.push_back(symbol->get_data());
    image.set_data(nullptr, 0);  // the pixels belong to `grey`
    return texts;
}

std::vector<std::string> QrcodeAbility::recognize_with_zxing(const cv::Mat&) { return {}; }

}  // namespace qal_lunvek
