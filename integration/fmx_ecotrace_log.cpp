/*
 * Records the exchanges with the service in the database: a log entry for a reported answer and a
 * weighing row for a barcode answer. Both statements are written through the Dialeto of the
 * connection's driver. The two writers treat failure in opposite ways: GravaLogIntegracao swallows
 * it with a warning, while GravaPesagemCarcaca lets it reach the caller, which logs it and tries
 * again. FIsDBX tells a client bound to a connection from one bound by database name, and changes
 * both how an answer is read and whether weighings are kept.
 */
#include "integration/fmx_ecotrace.h"

#include "integration/consultas_conexao.h"
#include "integration/fmx_recursos_api.h"
#include "integration/json_leitura.h"
#include "integration/texto_banco.h"
#include "integration/vinculo_banco.h"
#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/erro.h"

#include <QDateTime>

namespace korim {

// The names after the colons are those GravaLogIntegracao binds, so an argument renamed or added
// here must change there too.
QString TFMXEcoTrace::sqlLogIntegracao(const Dialeto& d) {
    return d.bloco(QStringLiteral("korim_mat.pkg_integracao_log.inserir_log_ecotrace"),
                   QStringLiteral(":id_integracao_recurso, :datahora, :identificador, :chave, :situacao, "
                                  ":json_envio, :json_retorno, :mensagem_retorno"));
}

// DATA_ABATE is bound as text already in day/month/year order, which FormataDataBR produces.
QString TFMXEcoTrace::sqlPesagemCarcaca(const Dialeto& d) {
    // The date is read by its own pattern, whatever the session's date style.
    return d.blocoComando(QStringLiteral(
        "INSERT INTO KORIM_PEC.CARCACA_PESAGEM_ECOTRACE (ID_CARCACA_PESAGEM, CODIGO_BARRA, DATA_ABATE, "
        "SEQUENCIAL, "
        "NUMERO_LOTE_ABATE, TIPO_SELO, PESO_VIVO, PESO_CARCACA, PESO_PAGADORIA, NUMERO_LADO) VALUES "
        "(:ID_CARCACA_PESAGEM, :CODIGO_BARRA, TO_DATE(:DATA_ABATE, 'DD/MM/YYYY'), :SEQUENCIAL, "
        ":NUMERO_LOTE_ABATE, :TIPO_SELO, :PESO_VIVO, :PESO_CARCACA, :PESO_PAGADORIA, :NUMERO_LADO)"));
}

// Picks the parts by position and does not look at the separators: "2024/03/15" and "2024-03-15"
// both give "15/03/2024". The length is not checked, so an empty text gives "//".
QString TFMXEcoTrace::FormataDataBR(const QString& AData) {
    return AData.mid(8, 2) + u'/' + AData.mid(5, 2) + u'/' + AData.left(4);
}

// The limit counts QString characters (UTF-16 units), not bytes, and applies to the text alone: a
// cut result is longer than LimiteTrechoLog by the length of the notice.
QString TFMXEcoTrace::TrechoParaLog(const QString& ATexto) {
    if (ATexto.size() <= LimiteTrechoLog)
        return ATexto;
    // The arg calls act on the notice only, before it is joined, so a "%1" inside the logged text
    // is left as it is.
    return ATexto.left(LimiteTrechoLog) + QStringLiteral(" [... cortado: gravados %1 de %2 caracteres]")
                                              .arg(LimiteTrechoLog)
                                              .arg(ATexto.size());
}

// Reads "msg" and "success" from a JSON answer; any other text is a failure with the text itself
// as message. Without "msg", a client bound to a connection logs the whole answer, while one bound
// by name needs "error" or writes no entry. A blank answer or an unbound client writes nothing
// either.
void TFMXEcoTrace::GravaLogIntegracao(const QString& AEnviado, const QString& ARetorno) noexcept {
    if (ARetorno.trimmed().isEmpty() || !Vinculado())
        return;
    try {
        const bool porNome = !FIsDBX;
        QString mensagem;
        QString sucesso;
        // A null of string type, so that json_retorno is stored as NULL when the answer is not a
        // JSON object.
        QVariant retornoJson = QVariant(QMetaType::fromType<QString>());
        if (const auto objeto = json::tentarLerObjeto(ARetorno)) {
            retornoJson = TrechoParaLog(ARetorno);
            if (objeto->contains(QStringLiteral("msg")))
                mensagem = json::textoDe(objeto->value(QStringLiteral("msg")));
            else if (!porNome)
                mensagem = ARetorno;
            else if (objeto->contains(QStringLiteral("error")))
                mensagem = json::textoDe(objeto->value(QStringLiteral("error")));
            else
                return;
            if (objeto->contains(QStringLiteral("success"))) {
                sucesso = json::textoDe(objeto->value(QStringLiteral("success")));
                // A flag that is present but has no text counts as a failure; left empty, it would
                // pass the comparison below as executed.
                if (sucesso.isEmpty())
                    sucesso = QStringLiteral("false");
            } else if (porNome) {
                // Bound by name, an answer without the flag gets no entry, even when a message was
                // found above.
                return;
            }
            // Bound to a connection, an answer without the flag can only be a 2xx answer of the
            // service (every failure text carries it), so it counts as executed.
        } else {
            mensagem = ARetorno;
            sucesso = QStringLiteral("false");
        }
        // Only the exact text "false" is a failure; any other value of the flag is recorded as
        // "Executada".
        const bool falhou = sucesso == QStringLiteral("false");
        const QString situacao = falhou ? QStringLiteral("Falha na Execução") : QStringLiteral("Executada");
        // For a barcode the identifier joins the parts left by MontaParametrosCodigoBarras, for
        // example "Sequência: 12 Banda: 1 Lote: 7". They belong to the last row built, so the log
        // must be written before the next row is prepared.
        const QString identificador = FIntegracao == TIntegracao::tiCodigoDeBarra
                                          ? FSeqCodBarras + FBandaCodBarras + FLoteCodBarras
                                          : FIdentificador;
        // Replaces whatever was read from "msg", which in a barcode answer holds the weighing
        // record; the answer itself still goes to json_retorno.
        if (FIntegracao == TIntegracao::tiCodigoDeBarra && !falhou)
            mensagem = QStringLiteral("Código Solicitado com Sucesso");
        // The same number is bound to both id_integracao_recurso and chave, and is 0 while no
        // resource object exists.
        const int idRecurso = FRecursoAPI ? FRecursoAPI->ULTIMOIDINTEGRACAO() : 0;

        const QSqlDatabase banco = BancoDoVinculo();
        // Every report writes its entry: the statement stays prepared with the connection.
        Consulta& log =
            ConsultasDaConexao::preparada(banco, sqlLogIntegracao(*Dialeto::paraDriver(banco.driverName())));
        // The prepared query outlives this call, so its use has to end here on every way out, a
        // throw from executar included.
        FechaConsultaAoSair fecha(log);
        log.vincular(QStringLiteral("id_integracao_recurso"), idRecurso);
        log.vincular(QStringLiteral("datahora"),
                     QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy  HH:mm:ss")));
        // The answer's texts are the service's: a NUL in them would abort the caller's transaction.
        log.vincular(QStringLiteral("identificador"), textoSeguroParaBanco(identificador));
        log.vincular(QStringLiteral("chave"), idRecurso);
        log.vincular(QStringLiteral("situacao"), situacao);
        log.vincular(QStringLiteral("json_envio"), textoSeguroParaBanco(AEnviado));
        // The null is bound untouched; a non-JSON answer is then found in mensagem_retorno alone.
        log.vincular(QStringLiteral("json_retorno"),
                     retornoJson.isNull() ? retornoJson
                                          : QVariant(textoSeguroParaBanco(retornoJson.toString())));
        log.vincular(QStringLiteral("mensagem_retorno"), textoSeguroParaBanco(TrechoParaLog(mensagem)));
        log.executar();
    } catch (const std::exception& e) {
        // The log never interrupts the exchange it records.
        qWarning("Entrada do log de integração não gravada: %s", e.what());
    } catch (...) {
        // The method is noexcept: an exception of a type outside std::exception would end the
        // program if it were not caught here.
        qWarning("Entrada do log de integração não gravada: falha desconhecida");
    }
}

// Exceptions are left to the caller on purpose of its loop: SolicitaCodigoBarrasEcotraceMETODO
// logs the answer with the failure and makes the next attempt.
void TFMXEcoTrace::GravaPesagemCarcaca(const QString& ARetorno, int AIdCarcacaPesagem) {
    // Only a client bound by database name keeps weighing records.
    if (FIsDBX || FDataBaseNameLog.isEmpty())
        return;
    const QJsonObject resposta = json::lerObjeto(ARetorno);
    const QJsonValue msg = resposta.value(QStringLiteral("msg"));
    // "msg" may be an object or a text that itself holds JSON: {"msg":{"nr_lado":1}} and
    // {"msg":"{\"nr_lado\":1}"} lead to the same record.
    const QJsonObject registro = msg.isObject()
                                     ? msg.toObject()
                                     : json::lerObjeto(json::textoDoMembro(resposta, QStringLiteral("msg")));

    // The time is dropped and the separators unified before the parts are reordered:
    // "2024-03-15T00:00:00" becomes "2024-03-15", then "2024/03/15", and is bound as "15/03/2024".
    QString data = json::textoDoMembro(registro, QStringLiteral("dt_abate"));
    const qsizetype t = data.indexOf(u'T');
    if (t >= 0)
        data.truncate(t);
    data.replace(u'-', u'/');
    const auto membro = [&](const char16_t* chave) {
        return json::textoDoMembro(registro, QString::fromUtf16(chave));
    };
    const QString codigoBarra = membro(u"cod_barra");
    const QString sequencial = membro(u"nr_sequencial");
    const QString lote = membro(u"nr_lote_abate");
    const QString tipoSelo = membro(u"tipo_selo");
    const QString pesoVivo = membro(u"pesoVivo");
    // The carcass weight is the one value with a default: when the key is missing, the number 0 is
    // bound.
    const QVariant pesoCarcaca =
        registro.contains(QStringLiteral("pesoCarcaca")) ? QVariant(membro(u"pesoCarcaca")) : QVariant(0);
    const QString pesoPagadoria = membro(u"pesoPagadoria");
    const QString lado = membro(u"nr_lado");

    const QSqlDatabase banco = bancoPorNome(FDataBaseNameLog);
    Consulta insercao(banco);
    insercao.preparar(sqlPesagemCarcaca(*Dialeto::paraDriver(banco.driverName())));
    insercao.vincular(QStringLiteral("ID_CARCACA_PESAGEM"), AIdCarcacaPesagem);
    insercao.vincular(QStringLiteral("CODIGO_BARRA"), codigoBarra);
    insercao.vincular(QStringLiteral("DATA_ABATE"), FormataDataBR(data));
    insercao.vincular(QStringLiteral("SEQUENCIAL"), sequencial);
    insercao.vincular(QStringLiteral("NUMERO_LOTE_ABATE"), lote);
    insercao.vincular(QStringLiteral("TIPO_SELO"), tipoSelo);
    insercao.vincular(QStringLiteral("PESO_VIVO"), pesoVivo);
    insercao.vincular(QStringLiteral("PESO_CARCACA"), pesoCarcaca);
    insercao.vincular(QStringLiteral("PESO_PAGADORIA"), pesoPagadoria);
    insercao.vincular(QStringLiteral("NUMERO_LADO"), lado);
    insercao.executar();
}

} // namespace korim
