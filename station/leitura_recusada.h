#pragma once

#include <QString>

namespace korim {

// No ear tag (at most 30 characters), badge (30), coded read ("BC" + tag, "DM" + reason) or RFID
// reader text (40 and a few) is longer than this; anything longer is line noise.
inline constexpr qsizetype kTamanhoMaximoLeitura = 64;

// Why a read (from a reader, the keyboard-emulating reader or the manual prompt) cannot be one:
// after its blanks are trimmed it holds a control or other invisible character (NUL included), or
// it is longer than kTamanhoMaximoLeitura. Empty when the read may go on. The text is the
// operator's message; it never repeats the read, whose bytes may not be printable.
QString motivoLeituraRecusada(const QString& leitura);

} // namespace korim
