#pragma once

// Correction of the goods names of VAT invoices: catering names are brought to their five fixed
// forms, fuel names to their grade, ending and emission-standard forms. Texts are UTF-8.

#include <string>

namespace qal_lunvek {

// `text` without the bytes "0" to "9" and "."; every other byte stays, in order.
std::string remove_digit(std::string text);

// The corrected goods name: emission-standard spellings ("VII", "V1", "Ⅵ"... to "VI"), catering
// names without figures and moved to the nearest catering form within one edit, ethanol-gasoline
// names moved to the nearest fuel form within two edits, other gasoline names given their grade
// mark "#", their Beijing standard "京标" and a closed emission-standard bracket. Never fails on
// valid UTF-8 and keeps it valid; throws std::range_error on invalid UTF-8 only where a step
// has to read single characters.
std::string parse_commodity_name(std::string text);

}  // namespace qal_lunvek
