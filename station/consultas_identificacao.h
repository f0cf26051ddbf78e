#pragma once

#include "module/consulta.h"
#include "station/anomalias.h"
#include "station/brinco.h"
#include "station/registro_abate.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace korim {

class Dialeto;

// What the pen registration of the animal says (Q_VerificaDiaCurral).
struct DadosCurral {
    QVariant sexo;
    QVariant codigoIdade;
    QVariant idadeMeses;
    QVariant idRaca;
    QVariant idIdade;
    QVariant descricaoRaca;
};

// Disqualifying pre-slaughter anomalies of a document for the lot's destination (Q_Desclassificacao).
struct DesclassificacaoPreAbate {
    TListaPreAbate itens; // siglaMotivo = MOTIVO, resultadoClassificacao = RESULTADO_CLASSIFICACAO
    QString descricao;    // the reasons' descriptions, comma-separated, at most 100 characters
};

// The statements of the ear tag, badge and RFID reads, prepared once and reused on every read.
class ConsultasIdentificacao {
public:
    ConsultasIdentificacao(const QSqlDatabase& db, const Dialeto& dialeto);

    Consulta Q_14Digitos;         // :SISBOV
    Consulta Q_SISBOV;            // :DATA_ABATE, :EMPRESA, :SISBOV
    Consulta Q_SISBOVLote;        // :LOTE, :SISBOV
    Consulta Q_VerificaDia;       // :LOTE, :DIA
    Consulta Q_Idade;             // :MES, :IDADE_MESES, :CODIGO_IDADE
    Consulta Q_RegistroAbate;     // :TIPO ("DIA" or "BRINCO"), :ID_DIA, :NUMERO_BRINCO, :DATA_ABATE, :LOTE
    Consulta Q_Desclassificacao;  // :DIA, :SIGLA_DESTINO, :ID_LOTE_ABATE
    Consulta Q_VerificaDiaCurral; // :LOTE, :DIA
    Consulta Q_VerificaCracha;    // :BRINCO, :DATA
    Consulta Q_VerificaIdentificadorRFIDLote; // :LOTE, :TAG_RFID

    // The document number behind a 6-character SISBOV short code (Q_14Digitos, then Q_SISBOV and,
    // when that finds several, Q_SISBOVLote).
    ResultadoSisbov buscaSisbov(const QString& codigo, const QDate& dataAbate, const QVariant& empresa,
                                const QVariant& lote);
    // The animal's document among the lot's documents: fills idDIA, sexo, idade.meses and Raca of
    // `dia` from the first row, or sets them all to null. True when one was found.
    bool verificaDia(const QVariant& lote, const QString& brinco, TDia& dia);
    // The bracket holding the months (Q_Idade by months): idFaixa and codigoFaixa, or null.
    bool faixaPorMeses(const QVariant& meses, TIdade& idade);
    // The bracket of a code (Q_Idade by code): idFaixa, faixaInicial, faixaFinal, or null.
    bool faixaPorCodigo(const QVariant& codigo, TIdade& idade);
    // A registration of the date with the same document, in any lot.
    bool documentoJaRegistrado(const QVariant& idDia, const QDate& dataAbate, const QVariant& lote);
    // A registration of the date and lot with the same ear tag, not counting the destination's no-tag texts.
    bool brincoJaRegistrado(const QString& numeroBrinco, const QDate& dataAbate, const QVariant& lote);
    DesclassificacaoPreAbate desclassificacoes(const QVariant& idDia, const QVariant& siglaDestino,
                                               const QVariant& lote);
    std::optional<DadosCurral> verificaDiaCurral(const QVariant& lote, const QString& brinco);
    // A registration of the date already carries this badge.
    bool crachaJaLido(const QString& cracha, const QDate& dataAbate);
    // A registration of the lot (any date) already carries this RFID tag.
    bool tagRFIDJaLida(const QVariant& lote, const QString& tag);

    // Statement texts.
    static QString sql14Digitos(const Dialeto& d);
    static QString sqlSISBOV(const Dialeto& d);
    static QString sqlSISBOVLote(const Dialeto& d);
    static QString sqlVerificaDia(const Dialeto& d);
    static QString sqlIdade(const Dialeto& d);
    static QString sqlRegistroAbate(const Dialeto& d);
    static QString sqlDesclassificacao(const Dialeto& d);
    static QString sqlVerificaDiaCurral(const Dialeto& d);
    static QString sqlVerificaCracha(const Dialeto& d);
    static QString sqlVerificaIdentificadorRFIDLote(const Dialeto& d);
};

} // namespace korim
