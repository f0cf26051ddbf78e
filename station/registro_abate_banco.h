#pragma once

#include "module/consulta.h"
#include "station/historico_anomalias.h"
#include "station/parametros.h"
#include "station/registro_abate.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace korim {

class Dialeto;

// The unique index a failed insert of a registration ran into.
enum class ViolacaoUnica {
    nenhuma,
    documento, // a document is registered once per date
    sequencia, // one sequence per date and numbering scope
    cracha,    // a badge is used once per date and numbering scope
};

// The lot of a registration: its id and its position in the slaughter schedule.
struct LoteRegistrado {
    QVariant idLoteAbate;
    QVariant sequenciaLote;
};

// The statements of the confirm step: checks, the registration insert and its anomaly history.
class RegistroAbateBanco {
public:
    RegistroAbateBanco(const QSqlDatabase& db, const Dialeto& dialeto);

    Consulta Q_InsereRegistro;
    Consulta Q_AuxiliarUpd;
    Consulta Q_TravaNumeracao;

    // Inside the confirm transaction, before the sequence is computed: waits until no other station
    // holds the numbering scope (date, company of the numbering or 0) and keeps it until the
    // transaction ends, so that two stations never compute the same sequence.
    void travaNumeracao(const QDate& dataAbate, qint64 escopo);
    // A savepoint before the insert, so that a unique violation leaves the transaction usable.
    void marcaInsercao();
    void desfazInsercao();
    // Which unique index the driver's text of a failed insert names (PostgreSQL and Oracle both
    // name the index).
    static ViolacaoUnica violacaoUnica(const QString& textoErro);

    // Binds the registration in the documented order and runs the insert. When the sequence is 0
    // once the ear tag is bound, `calculaSequencia` runs (it fills registro.sequenciaAbate) before
    // the badge and the sequence are bound.
    void insereRegistro(TRegistroAbate& registro, const TParametros& parametros, const QDate& dataAbate,
                        qint32 brincoManual, const std::function<void()>& calculaSequencia);
    // One history row; an existing row of the same registration, reason and control point is kept.
    void gravaHistorico(const QVariant& idRegistroAbate, const LinhaHistoricoAnomalia& linha);
    void gravaHistorico(const QVariant& idRegistroAbate, const std::vector<LinhaHistoricoAnomalia>& linhas);

    // Checks, each on a statement of its own prepared once and kept.
    bool idadeCadastrada(const QString& codigoDigitado);
    bool existeClassificacaoPesagem(const QVariant& empresa, const QVariant& idEspecieGado);
    // SEXO of the genus; no value when the genus has no row.
    std::optional<QVariant> sexoDoGenero(const QVariant& idEspecieGado);
    // Is the registration still there (after the label step may have deleted it)?
    bool existe(const QVariant& idRegistroAbate);
    // The sequence, padded to at least three digits, of the registration already holding this
    // document on the date.
    std::optional<QString> sequenciaDoDocumentoRegistrado(const QDate& dataAbate, const QVariant& idDia);
    // The lot of the registration holding this sequence on the date, in the numbering scope (the
    // company, or 0 for all companies).
    std::optional<LoteRegistrado> loteDaSequenciaRegistrada(const QDate& dataAbate, qint64 escopo,
                                                            const QVariant& sequencia);

    static QString sqlInsereRegistro(const Dialeto& d);
    static QString sqlAuxiliarUpd(const Dialeto& d);
    static QString sqlIdadeCadastrada(const Dialeto& d);
    static QString sqlClassificacaoPesagem(const Dialeto& d);
    static QString sqlSexoGenero(const Dialeto& d);
    static QString sqlDocumentoRegistrado(const Dialeto& d);
    static QString sqlLoteDaSequencia(const Dialeto& d);
    static QString sqlTestaMetodo();
    static int chaveData(const QDate& data) { return data.year() * 10000 + data.month() * 100 + data.day(); }

private:
    QSqlDatabase db_;
    const Dialeto* dialeto_ = nullptr;
    Consulta Q_Existe;
    Consulta Q_IdadeCadastrada;
    Consulta Q_ClassificacaoPesagem;
    Consulta Q_SexoGenero;
    Consulta Q_DocumentoRegistrado;
    Consulta Q_LoteDaSequencia;
};

} // namespace korim
