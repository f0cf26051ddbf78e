#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace korim::painel {

// One registration of the day as the end-of-shift file lists it.
struct RegistroDia {
    qint64 id = 0;
    std::optional<qint64> lote;
    std::optional<int> loteSequencia;
    std::optional<int> sequencia;
    std::optional<QString> brinco;
    std::optional<QString> cracha;
    std::optional<QString> classificacao;
    QString motivos; // descriptions of the reasons of disqualification, each once, ", " between
    std::optional<QString> estacao;
    QDateTime hora;
};

// The day's registrations as a spreadsheet opens them: UTF-8 with a byte order mark (without it a
// spreadsheet reads the accents as Windows-1252), fields separated by ";" (what a Brazilian
// spreadsheet expects, the comma being its decimal mark), every field quoted with its quotes
// doubled, CRLF line ends, a header line first. A text that a spreadsheet would run as a formula
// (starting with =, +, -, @, a tab or a carriage return) gets a leading apostrophe.
QByteArray csvDoDia(const QList<RegistroDia>& registros);

// One field as above, quotes included.
QString campoCsv(const QString& valor);

} // namespace korim::painel
