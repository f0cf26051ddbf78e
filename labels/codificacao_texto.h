#pragma once

#include <QByteArray>
#include <QString>

namespace korim {

// Encodings a printer port is written in.
enum class Codificacao { Utf8, Ansi };

// The workstation's 8-bit code page: the system's ANSI code page on Windows, Windows-1252 elsewhere.
// Characters the code page lacks become its default character "?".
QByteArray paraAnsi(const QString& texto);
QString deAnsi(const QByteArray& bytes);
QByteArray codificar(const QString& texto, Codificacao codificacao);

// Windows-1252 itself, the fallback above; exposed so both directions can be checked on any platform.
QByteArray paraWindows1252(const QString& texto);
QString deWindows1252(const QByteArray& bytes);

// Leading and trailing blanks and control characters (everything up to U+0020) removed.
QString semBrancosNasPontas(const QString& texto);

} // namespace korim
