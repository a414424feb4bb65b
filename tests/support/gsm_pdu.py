"""Reads SMS-SUBMIT PDUs (GSM 03.40, 7-bit default alphabet of GSM 03.38)
for the tests, written from the standards without the program's encoder."""

BASIC = ("@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞ\x1bÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
         "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà")
EXT = {0x0A: "\f", 0x14: "^", 0x28: "{", 0x29: "}", 0x2F: "\\", 0x3C: "[", 0x3D: "~",
       0x3E: "]", 0x40: "|", 0x65: "€"}
assert len(BASIC) == 128


def decode(pdu):
    """(number, reference, parts, part, text) of a PDU in hex without SMSC."""
    o = bytes.fromhex(pdu)
    i = 0
    first = o[i]; i += 1
    assert first & 3 == 1, "SMS-SUBMIT"
    i += 1  # message reference
    digits = o[i]; assert o[i + 1] == 0x91; i += 2
    number = "".join(f"{b & 15}{b >> 4}" for b in o[i:i + (digits + 1) // 2])[:digits]
    i += (digits + 1) // 2
    assert o[i] == 0 and o[i + 1] == 0; i += 2
    udl = o[i]; i += 1
    ref = parts = part = None
    skip_bits = 0
    if first & 0x40:
        udhl = o[i]
        assert o[i + 1:i + 3] == b"\x00\x03", o[i:i + 6].hex()
        ref, parts, part = o[i + 3], o[i + 4], o[i + 5]
        skip_bits = (udhl + 1) * 8
    bits = int.from_bytes(o[i:], "little")
    start = (skip_bits + 6) // 7 if skip_bits else 0
    septets = [(bits >> (7 * k)) & 0x7F for k in range(start, udl)]
    text, esc = "", False
    for s in septets:
        if esc:
            text += EXT[s]; esc = False
        elif s == 0x1B:
            esc = True
        else:
            text += BASIC[s]
    return number, ref, parts, part, text


def messages(pdus):
    """The texts of logged PDUs ("00" + PDU each), long ones joined, per number."""
    out = []
    pending = {}
    for line in pdus:
        assert line.startswith("00"), line
        number, ref, parts, part, text = decode(line[2:])
        if parts is None:
            out.append((number, text))
            continue
        got = pending.setdefault((number, ref), {})
        got[part] = text
        if len(got) == parts:
            out.append((number, "".join(got[k] for k in range(1, parts + 1))))
            del pending[(number, ref)]
    assert not pending, pending
    return out
