#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "abilities/linedetect/finance_recg_table.h"
#include "core/abstract_ability/abstract_ability.h"

namespace qal_lunvek {

extern const char* const kQrcodeAbilityName;

// Decodes the fields whose class is a QR class: each field is cut out of "direct_output_img"
// with its class margins, turned grey and scanned; every decoded code adds a copy of the field's
// record, with the decoded text, to "qrcode_result". No network, no model.
class QrcodeAbility : public AbstractAbility {
public:
    QrcodeAbility();
    ~QrcodeAbility() override = default;

    // Reads the switch "vertical_qrcode_recg_tag"; 0, or -1101 for an unreadable JSON file.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    // All three return 0; with the switch off they read and write nothing.
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    QALStatus process(PacketData& work) override;
    QALStatus post_process(const PacketData& work, PacketData& out) override;

    // The payloads of at most `max_codes` QR codes found in an 8-bit grey image, as the decoder
    // returns them (not necessarily UTF-8). Nothing for an empty or unreadable image.
    std::vector<std::string> recognize_with_zbar(cv::Mat grey, unsigned int max_codes);
    // A second decoder entry; nothing calls it, and it decodes nothing.
    std::vector<std::string> recognize_with_zxing(const cv::Mat& grey);

    bool is_enabled() const { return enabled; }

private:
    bool enabled = false;
    finance_recg_table recg_table;
};

}  // namespace qal_lunvek
