#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

// The rules of the numeric edit, apart from the widget.
namespace korim::numedit {

// Text and selection as the edit holds them: the selection's start (the caret when nothing is
// selected) and its length.
struct EstadoTexto {
    QString texto;
    int selInicio = 0;
    int selTamanho = 0;
};

// The number a text holds: its digits and its first decimal separator, everything else dropped;
// negative when the text begins with "-" and holds more than a bare zero. "-1.234,5" with "," reads
// -1234.5; "-" reads 0.
double valorDoTexto(const QString& texto, QChar separador);

// Fixed notation with the given decimals, no thousands separators ("1234567,50").
QString textoFixo(double valor, int decimais, const QLocale& local);
// With thousands separators ("1.234.567,50").
QString textoComSeparadores(double valor, int decimais, const QLocale& local);

// Filters one typed character (Backspace is 8; Ctrl+C, Ctrl+V, Ctrl+X are 3, 22, 24) before the edit
// types it. May change the text and caret (sign toggle, cut before a separator, last decimal dropped
// to make room); sets key to null when the key is consumed. Returns true when the key deserves a beep.
bool filtrarTecla(EstadoTexto& estado, QChar& key, int decimais, QChar separador);

} // namespace korim::numedit
