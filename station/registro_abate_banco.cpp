/*
 * Writes slaughter registrations and their anomaly history to the database and answers the lookups
 * made around a registration. The sql functions build the statement texts, the constructor
 * prepares most of them once, and the methods then bind values and run them on the same
 * connection. The savepoint calls belong around insereRegistro: marcaInsercao before it,
 * desfazInsercao when it fails, with violacaoUnica telling from the error text which unique index
 * was hit. History rows are tied to a registration by its id and can be written again without
 * doubling.
 */
#include "station/registro_abate_banco.h"

#include "module/dialeto.h"
#include "module/nulavel.h"
#include "station/brinco.h"
#include "station/sql_estacao.h"
#include "station/valores_parametro.h"

namespace korim {

// Values are bound by name, so a new column needs its place in both lists here and a v() call with
// the same name in insereRegistro.
QString RegistroAbateBanco::sqlInsereRegistro(const Dialeto& d) {
    return sqlEstacao::blocoComando(
        d, QStringLiteral(
               "INSERT /*PRG #8445*/ INTO KORIM_PEC.REGISTRO_ABATE\n"
               "  (ID_REGISTRO_ABATE, DATA_ABATE, MANUAL, CODIGO_EMPRESA, NUMERO_BRINCO, CRACHA,\n"
               "   ID_LOTE_ABATE, SEQUENCIA_ABATE, ID_DIA, SEXO, ID_IDADE, IDADE_MESES, ID_RACA,\n"
               "   RESULTADO_CLASSIFICACAO, ID_LINHA_ABATE, ID_ESPECIE, ID_RECEBIMENTO_GADO, TAG_RFID,\n"
               "   ID_TIPIFICACAO, ID_QUALIDADE)\n"
               "VALUES\n"
               "  (:ID_REGISTRO_ABATE, :DATA_ABATE, :MANUAL, :CODIGO_EMPRESA, :NUMERO_BRINCO, :CRACHA,\n"
               "   :ID_LOTE_ABATE, :SEQUENCIA_ABATE, :ID_DIA, :SEXO, :ID_IDADE, :IDADE_MESES, :ID_RACA,\n"
               "   :RESULTADO_CLASSIFICACAO, :ID_LINHA_ABATE, :ID_ESPECIE, :ID_RECEBIMENTO_GADO, :TAG_RFID,\n"
               "   :ID_TIPIFICACAO, :ID_QUALIDADE)"));
}

QString RegistroAbateBanco::sqlAuxiliarUpd(const Dialeto& d) {
    // The same expression serves the inserted value and the duplicate test. If only one of them
    // fell back to 'CAL', a line without a control point would be stored under one value and
    // searched under another, and the repeat would not be recognised.
    const QString ponto = d.textoOuPadrao(QStringLiteral(":PONTO_CONTROLE"), QStringLiteral("'CAL'"));
    // The row's own id is drawn from SQ_HISTORICO_ANOMALIA inside the statement, so gravaHistorico
    // binds none.
    const QString insercao =
        QStringLiteral("INSERT INTO KORIM_PEC.HISTORICO_ANOMALIA\n"
                       "  (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, "
                       "MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE)\n"
                       "VALUES\n"
                       "  (") +
        d.proximoValor(QStringLiteral("KORIM_PEC.SQ_HISTORICO_ANOMALIA")) +
        QStringLiteral(", :ID_REGISTRO_ABATE, :RESULTADO_CLASSIFICACAO,\n"
                       "   :MOTIVO_DESCLASSIFICACAO, ") +
        ponto + u')';
    // One row per (registration, reason, control point): the first stays.
    return d.insercaoSemRepetir(insercao, QStringLiteral("KORIM_PEC.HISTORICO_ANOMALIA"),
                                QStringLiteral("ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE\n"
                                               "     AND MOTIVO_DESCLASSIFICACAO = :MOTIVO_DESCLASSIFICACAO\n"
                                               "     AND PONTO_CONTROLE = ") +
                                    ponto,
                                QStringLiteral("ID_REGISTRO_ABATE, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE"));
}

// The bind is spelled id_dade, and idadeCadastrada uses the same spelling; change both together.
QString RegistroAbateBanco::sqlIdadeCadastrada(const Dialeto&) {
    return QStringLiteral("SELECT 1 FROM KORIM_PEC.IDADE WHERE CODIGO_IDADE = :id_dade");
}

QString RegistroAbateBanco::sqlClassificacaoPesagem(const Dialeto&) {
    return QStringLiteral("SELECT 1 FROM KORIM_PEC.CLASSIFICACAO_PESAGEM\n"
                          " WHERE CODIGO_EMPRESA = :codigo_empresa\n"
                          "   AND ID_ESPECIE_GADO = :id_especie_gado");
}

QString RegistroAbateBanco::sqlSexoGenero(const Dialeto&) {
    return QStringLiteral(
        "SELECT SEXO sexo_genero FROM KORIM_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :id_especie_gado");
}

// Only the date and the document limit the search, not the company, so a document registered by
// another company on that day is found too.
QString RegistroAbateBanco::sqlDocumentoRegistrado(const Dialeto& d) {
    return QStringLiteral("SELECT R.ID_REGISTRO_ABATE,\n       ") +
           sqlEstacao::numeroComZeros(d, QStringLiteral("R.SEQUENCIA_ABATE"), 3) +
           QStringLiteral(" SEQUENCIA_ABATE\n"
                          "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
                          " WHERE R.DATA_ABATE = :DATA_ABATE\n"
                          "   AND R.ID_DIA = :ID_DIA");
}

// Scope 0 switches the company test off: with 0 the rows of all companies pass, with 2 only those
// of company 2. Under scope 0 the same sequence may exist in more than one company, and the reader
// takes the first row.
QString RegistroAbateBanco::sqlLoteDaSequencia(const Dialeto&) {
    return QStringLiteral("SELECT L.ID_LOTE_ABATE, L.SEQUENCIA SEQUENCIA_LOTE\n"
                          "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
                          "  JOIN KORIM_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE\n"
                          " WHERE R.DATA_ABATE = :DATA_ABATE\n"
                          "   AND (:CODIGO_EMPRESA = 0 OR R.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
                          "   AND R.SEQUENCIA_ABATE = :SEQUENCIA_ABATE");
}

// Has no binds and takes no dialect; the constructor does not prepare it.
QString RegistroAbateBanco::sqlTestaMetodo() {
    return QStringLiteral("select id_integracao_api from korim_mat.integracao_api where nome = 'ECOTRACE'");
}

// Keeps a pointer to the dialect, not a copy, so the dialect must outlive this object. Each
// statement is prepared here once and reused, which is why the methods below only bind and
// execute.
RegistroAbateBanco::RegistroAbateBanco(const QSqlDatabase& db, const Dialeto& d)
    : Q_InsereRegistro(db), Q_AuxiliarUpd(db), Q_TravaNumeracao(db), db_(db), dialeto_(&d), Q_Existe(db),
      Q_IdadeCadastrada(db), Q_ClassificacaoPesagem(db), Q_SexoGenero(db), Q_DocumentoRegistrado(db),
      Q_LoteDaSequencia(db) {
    Q_InsereRegistro.preparar(sqlInsereRegistro(d));
    Q_AuxiliarUpd.preparar(sqlAuxiliarUpd(d));
    Q_TravaNumeracao.preparar(d.travaNumeracao());
    Q_Existe.preparar(QStringLiteral(
        "SELECT 1 FROM KORIM_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :id_registro_abate"));
    Q_IdadeCadastrada.preparar(sqlIdadeCadastrada(d));
    Q_ClassificacaoPesagem.preparar(sqlClassificacaoPesagem(d));
    Q_SexoGenero.preparar(sqlSexoGenero(d));
    Q_DocumentoRegistrado.preparar(sqlDocumentoRegistrado(d));
    Q_LoteDaSequencia.preparar(sqlLoteDaSequencia(d));
}

// The lock key is the pair of date, turned into a number by chaveData, and scope. Callers that
// number the same range must pass the same scope, or they lock different keys.
void RegistroAbateBanco::travaNumeracao(const QDate& dataAbate, qint64 escopo) {
    Q_TravaNumeracao.vincular(QStringLiteral("CHAVE_DATA"), QVariant(qint32(chaveData(dataAbate))));
    Q_TravaNumeracao.vincular(QStringLiteral("ESCOPO"), QVariant(qint32(escopo)));
    Q_TravaNumeracao.executar();
    Q_TravaNumeracao.fechar();
}

// Needs an open transaction. Called again before another attempt, it sets the name anew, and the
// rollback goes to the latest one.
void RegistroAbateBanco::marcaInsercao() {
    Consulta q(db_);
    q.executar(QStringLiteral("SAVEPOINT INSERE_REGISTRO"));
}

// Undoes only the work since marcaInsercao and keeps the transaction with what came before it.
// PostgreSQL refuses further statements after an error until this rollback is done, so it must
// come before any other query.
void RegistroAbateBanco::desfazInsercao() {
    Consulta q(db_);
    q.executar(QStringLiteral("ROLLBACK TO SAVEPOINT INSERE_REGISTRO"));
}

// Recognises the index by its name in the message, so renaming an index in the database means
// changing this table too. The result nenhuma says only that none of these names appeared: the
// error may still be of another kind and must not be taken for success.
ViolacaoUnica RegistroAbateBanco::violacaoUnica(const QString& textoErro) {
    // PostgreSQL: duplicate key value violates unique constraint "registro_abate_sequencia";
    // Oracle: ORA-00001: unique constraint (KORIM_PEC.REGISTRO_ABATE_SEQUENCIA) violated.
    static const struct {
        const char16_t* indice;
        ViolacaoUnica violacao;
    } indices[] = {
        {u"registro_abate_dia_data", ViolacaoUnica::documento},
        {u"registro_abate_sequencia", ViolacaoUnica::sequencia},
        {u"registro_abate_cracha", ViolacaoUnica::cracha},
    };
    // Case is ignored because PostgreSQL reports the names in lower case and Oracle in upper case.
    // No name in the table contains another, so the order of the entries does not matter.
    for (const auto& i : indices)
        if (textoErro.contains(QString::fromUtf16(i.indice), Qt::CaseInsensitive))
            return i.violacao;
    return ViolacaoUnica::nenhuma;
}

// Takes the record by reference because calculaSequencia is expected to put the new number into
// that same record while the binds are being filled.
void RegistroAbateBanco::insereRegistro(TRegistroAbate& r, const TParametros& p, const QDate& dataAbate,
                                        qint32 brincoManual, const std::function<void()>& calculaSequencia) {
    Consulta& q = Q_InsereRegistro;
    const auto v = [&q](const char16_t* nome, const QVariant& valor) {
        q.vincular(QString::fromUtf16(nome), valor);
    };
    v(u"ID_REGISTRO_ABATE", parametroFlutuante(r.idRegistroAbate));
    v(u"DATA_ABATE", dataAbate);
    v(u"MANUAL", QVariant(static_cast<qlonglong>(brincoManual)));
    v(u"CODIGO_EMPRESA", parametroFlutuante(comoVariante(p.defaultCompany)));
    v(u"NUMERO_BRINCO", parametroTexto(r.numeroBrinco));
    // Sequence 0 stands for not numbered yet. This must run before CRACHA and SEQUENCIA_ABATE are
    // bound, since both read the number: if the callback sets 41, both binds work from 41; bound
    // earlier, they would still carry 0. A sequence already set is kept, and with an empty
    // callback the 0 goes in as it is.
    if (igual(r.sequenciaAbate, 0) && calculaSequencia)
        calculaSequencia();
    // Both conditions are needed. With label identification handled at this point, the animal has
    // no badge to read, so the badge number is derived from the sequence; in every other
    // combination the number held in the record is stored.
    const bool etiqueta = p.metodoIdentificaAnimalAbate == MetodoIdentificacao::etiqueta &&
                          p.pontoLeituraCracha == PontoLeituraCracha::aqui;
    v(u"CRACHA", etiqueta ? QVariant(crachaDaSequencia(r.sequenciaAbate)) : parametroTexto(r.numeroCracha));
    v(u"ID_LOTE_ABATE", parametroFlutuante(r.idLoteAbate));
    v(u"SEQUENCIA_ABATE", parametroFlutuante(r.sequenciaAbate));
    v(u"ID_DIA", parametroInteiro(r.DIA.idDIA));
    v(u"SEXO", parametroTexto(r.sexo.value));
    v(u"ID_IDADE", parametroFlutuante(r.idade.idFaixa));
    v(u"IDADE_MESES", parametroInteiro(r.idade.meses));
    v(u"ID_RACA", parametroInteiro(r.raca.idRaca));
    v(u"RESULTADO_CLASSIFICACAO", parametroTexto(r.resultadoClassificacao));
    v(u"ID_LINHA_ABATE", parametroFlutuante(r.idLinhaAbate));
    v(u"ID_ESPECIE", parametroFlutuante(r.especie.idEspecieGado));
    v(u"ID_RECEBIMENTO_GADO", parametroFlutuante(r.id_recebimento_gado));
    v(u"TAG_RFID", parametroTexto(r.tagRFID));
    v(u"ID_TIPIFICACAO", parametroFlutuante(r.Tipificacao.idTipificacao));
    v(u"ID_QUALIDADE", parametroFlutuante(r.Qualidade.idQualidade));
    q.executar();
    q.fechar();
}

// A repeat of registration, reason and control point leaves the stored row alone. If a second line
// brings the same three with another result, the first result stays.
void RegistroAbateBanco::gravaHistorico(const QVariant& idRegistroAbate,
                                        const LinhaHistoricoAnomalia& linha) {
    Q_AuxiliarUpd.vincular(QStringLiteral("ID_REGISTRO_ABATE"), parametroFlutuante(idRegistroAbate));
    Q_AuxiliarUpd.vincular(QStringLiteral("RESULTADO_CLASSIFICACAO"),
                           parametroTexto(linha.resultadoClassificacao));
    Q_AuxiliarUpd.vincular(QStringLiteral("MOTIVO_DESCLASSIFICACAO"),
                           parametroTexto(linha.motivoDesclassificacao));
    Q_AuxiliarUpd.vincular(QStringLiteral("PONTO_CONTROLE"), parametroTexto(linha.pontoControle));
    Q_AuxiliarUpd.executar();
    Q_AuxiliarUpd.fechar();
}

// Writes the lines in order, so among lines with the same reason and control point the earliest
// wins. An empty list writes nothing.
void RegistroAbateBanco::gravaHistorico(const QVariant& idRegistroAbate,
                                        const std::vector<LinhaHistoricoAnomalia>& linhas) {
    for (const LinhaHistoricoAnomalia& l : linhas)
        gravaHistorico(idRegistroAbate, l);
}

bool RegistroAbateBanco::existe(const QVariant& idRegistroAbate) {
    Consulta& q = Q_Existe;
    q.vincular(QStringLiteral("id_registro_abate"), parametroFlutuante(idRegistroAbate));
    q.executar();
    return q.primeiro();
}

// Compares the code as typed, before any id is known; the bracket's months play no part.
bool RegistroAbateBanco::idadeCadastrada(const QString& codigoDigitado) {
    Consulta& q = Q_IdadeCadastrada;
    q.vincular(QStringLiteral("id_dade"), codigoDigitado);
    q.executar();
    return q.primeiro();
}

// True as soon as one row exists for the pair of company and genus. A bind that is null matches no
// row, because = with null is not true in SQL.
bool RegistroAbateBanco::existeClassificacaoPesagem(const QVariant& empresa, const QVariant& idEspecieGado) {
    Consulta& q = Q_ClassificacaoPesagem;
    q.vincular(QStringLiteral("codigo_empresa"), parametroInteiro(empresa));
    q.vincular(QStringLiteral("id_especie_gado"), parametroInteiro(idEspecieGado));
    q.executar();
    return q.primeiro();
}

// Two kinds of absence are kept apart: nullopt means that the genus has no row, while a row with a
// null SEXO gives a filled optional holding a null value.
std::optional<QVariant> RegistroAbateBanco::sexoDoGenero(const QVariant& idEspecieGado) {
    Consulta& q = Q_SexoGenero;
    q.vincular(QStringLiteral("id_especie_gado"), parametroFlutuante(idEspecieGado));
    q.executar();
    if (!q.primeiro())
        return std::nullopt;
    return q.valor(QStringLiteral("sexo_genero"));
}

// Returns the sequence as text, in the three-digit format requested in sqlDocumentoRegistrado, so
// it is meant for display rather than arithmetic.
std::optional<QString> RegistroAbateBanco::sequenciaDoDocumentoRegistrado(const QDate& dataAbate,
                                                                          const QVariant& idDia) {
    Consulta& q = Q_DocumentoRegistrado;
    q.vincular(QStringLiteral("DATA_ABATE"), dataAbate);
    q.vincular(QStringLiteral("ID_DIA"), parametroFlutuante(idDia));
    q.executar();
    if (!q.primeiro())
        return std::nullopt;
    return comoTexto(q.valor(QStringLiteral("SEQUENCIA_ABATE")));
}

std::optional<LoteRegistrado> RegistroAbateBanco::loteDaSequenciaRegistrada(const QDate& dataAbate,
                                                                            qint64 escopo,
                                                                            const QVariant& sequencia) {
    Consulta& q = Q_LoteDaSequencia;
    // Closes the query on both ways out. The returned values are read before the guard is
    // destroyed, so the row is still available to them.
    FechaConsultaAoSair fecha(q);
    q.vincular(QStringLiteral("DATA_ABATE"), dataAbate);
    q.vincular(QStringLiteral("CODIGO_EMPRESA"), QVariant(qint32(escopo)));
    q.vincular(QStringLiteral("SEQUENCIA_ABATE"), parametroFlutuante(sequencia));
    q.executar();
    if (!q.primeiro())
        return std::nullopt;
    return LoteRegistrado{q.valor(QStringLiteral("ID_LOTE_ABATE")),
                          q.valor(QStringLiteral("SEQUENCIA_LOTE"))};
}

} // namespace korim
