// Short messages for a GSM modem in PDU mode: the text in the GSM 7-bit
// default alphabet (with its extension table), packed, in SMS-SUBMIT PDUs;
// a text longer than one message goes as concatenated parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

inline constexpr int kSmsSingleSeptets = 160;
inline constexpr int kSmsPartSeptets = 153;
inline constexpr uint8_t kGsmEscape = 0x1B;
// The reference number every concatenated message carries.
inline constexpr int kSmsConcatReference = 3;

// The septets of a UTF-8 text: characters of the extension table as the
// escape septet and their code; "°" as "deg", "²" as "2", "‰" as "pm", "µ"
// as "u"; any other character outside the alphabet as a blank.
std::vector<uint8_t> GsmSeptets(std::string_view utf8);

// Septets packed least significant bit first, as upper-case hex digits.
std::string PackSeptets(const std::vector<uint8_t>& septets);

// The destination address field: the number of digits (2 hex digits), "91"
// (international), the digits in swapped pairs padded with "F". A leading
// "+" and blanks are dropped; empty when no digit remains or another
// character is found.
std::string SmsAddress(std::string_view number);

struct SmsPdu {
    std::string Hex;  // the PDU without the service-centre field
    int Length = 0;   // its octets: the number AT+CMGS is given
};

// One PDU for a text of up to 160 septets, else one per part of up to 153
// septets (an escape pair is never split between two parts). Empty when
// the number is not usable.
std::vector<SmsPdu> EncodeSms(std::string_view number, std::string_view utf8Text);

}  // namespace vx
