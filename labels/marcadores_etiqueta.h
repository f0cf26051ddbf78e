#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace korim {

// One column of a label row: its name as the database reports it and its value.
struct ColunaEtiqueta {
    QString nome;
    QVariant valor;
};

// A value as text, as a label prints it: null is empty; numbers in the workstation's regional form
// (no group separator); dates "dd/MM/yyyy", with " hh:mm:ss" when the time is not midnight.
QString textoValorEtiqueta(const QVariant& valor);

// Fills a ZPL template with one row. Column by column, in result order, over the text as replaced so
// far: when "<<COLUNA>>" occurs with the column name's exact case, every occurrence of it, in any
// case, becomes the value as text; then the same for "<<UNICODE COLUNA>>", whose value holds UTF-16
// little-endian code units as hexadecimal digits. Markers naming no column stay as written.
QString preencherModelo(const QString& modelo, const QList<ColunaEtiqueta>& colunas);

} // namespace korim
