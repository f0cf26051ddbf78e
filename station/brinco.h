#pragma once

#include "station/anomalias.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace korim {

// What the SISBOV short-code lookup found for a 6-character read.
struct ResultadoSisbov {
    enum class Situacao {
        NaoAchado, // neither lookup found a document
        Achado,    // numeroDia is the document number
        Ambiguo,   // several unregistered documents share the newest slaughter date: the read is dropped
    };
    Situacao situacao = Situacao::NaoAchado;
    QString numeroDia;
};
using BuscaSisbov = std::function<ResultadoSisbov(const QString& codigo)>;

struct BrincoNormalizado {
    QString texto;
    bool abandonada = false; // the short code matched several documents: notice and drop the read
};

// A read turned into an ear tag. Only while the station waits for the ear tag (state 113); in other
// states the trimmed read comes back unchanged and `busca` is not asked.
BrincoNormalizado NormalizaBrinco(const QString& leitura, bool aguardandoBrinco,
                                  const TSiglaRastreabilidade& siglas, const BuscaSisbov& busca);

// The notice shown when a short code is ambiguous.
QString mensagemSisbovAmbiguo();

// A typed ear tag goes on when, trimmed, it is not "?" nor empty and is digits only or exactly one of
// the lot's no-tag texts.
bool brincoDigitadoValido(const QString& texto, const TSiglaRastreabilidade& siglas);
// A typed badge goes on when, trimmed, it is not "?" nor empty.
bool crachaDigitadoValido(const QString& texto);

// An RFID read: trimmed; 34 characters or more keep characters 8 to 22, else more than 15 keep the first 15.
QString normalizaTagRFID(const QString& leitura);

// The badge column of an animal identified by a printed label: the slaughter sequence with at least
// four digits ("0007", "12345").
QString crachaDaSequencia(const QVariant& sequenciaAbate);

} // namespace korim
