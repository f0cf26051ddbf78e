/*
 * Turns dataset rows into the requests of each operation. The usual path selects the resource and
 * the HTTP method, builds a payload from the row through a field map, and hands it to
 * EnviaComTentativas. Barcode requests and the cancelling of dead weight authenticate here and
 * call EnviaRequisicao themselves. The operations differ in the rows they take: all of them in one
 * array, one request per row, or a single row. The accepted answer is left in FMSGRetorno, which
 * the next request may overwrite, so it has to be used at once.
 */
#include "integration/fmx_ecotrace.h"

#include "integration/fmx_recursos_api.h"
#include "integration/fmx_utils.h"
#include "integration/json_leitura.h"
#include "integration/mapeamento_dados_json.h"
#include "module/consulta.h"
#include "module/erro.h"
#include "module/nulavel.h"

#include <QStringList>

namespace korim {

namespace {

// The callers catch std::exception, so the cast recovers the QString message of an Erro; for other
// types what() is decoded as UTF-8.
QString mensagemDe(const std::exception& e) {
    if (const auto* erro = dynamic_cast<const Erro*>(&e))
        return erro->mensagem();
    return QString::fromUtf8(e.what());
}

// An opened dataset stands on its first row; a query just run stands before it.
void naLinhaAtual(Consulta& ds) {
    QSqlQuery& q = ds.query();
    // Moves only when the query has run and no row was read yet. On a valid row or past the end it
    // does nothing, so calling it again skips no row.
    if (q.isActive() && !q.isValid() && q.at() == QSql::BeforeFirstRow)
        q.next();
}

QString problemaNoJson(const QString& rotina) {
    return QStringLiteral("Problema com a geração do JSON em ") + rotina;
}

// The answer logged when a payload could not be built. The registration report writes "success" as
// the string "false"; the log reads both forms as a failure.
QString retornoSemJson(const QString& mensagem, bool sucessoComoTexto) {
    return QStringLiteral("{\"msg\":\"") + mensagem + QStringLiteral("\",\"success\":") +
           (sucessoComoTexto ? QStringLiteral("\"false\"}") : QStringLiteral("false}"));
}

QString naoFoiPossivelGerar(const QString& rotina) {
    return QStringLiteral("Não foi possível gerar o JSON em ") + rotina + u'.';
}

} // namespace

// A payload that throws while being built and one that comes out empty end alike: a log entry
// marked as failed, false returned and nothing sent.
bool TFMXEcoTrace::EnviaCorrelacionamentoAbateEcotraceMETODO(Consulta* ADataSet) {
    const QString rotina = QStringLiteral("EnviaCorrelacionamentoAbateMETODO");
    QString payload;
    try {
        RecursoAPI().EnviaCorrelacionamentoAbate();
        SelecionaMetodo(MetodoHttp::Post);
        if (ADataSet)
            naLinhaAtual(*ADataSet);
        payload = MontaJSONObjeto(ADataSet, MapaCorrelacionamentoAbate);
    } catch (const std::exception& e) {
        // Nothing was sent: the registration may go on without its report.
        GravaLogIntegracao(problemaNoJson(rotina), retornoSemJson(mensagemDe(e), true));
        return false;
    }
    if (payload.isEmpty()) {
        GravaLogIntegracao(problemaNoJson(rotina), retornoSemJson(naoFoiPossivelGerar(rotina), true));
        return false;
    }
    // Stored before sending, so it holds the payload even when every attempt fails.
    FCorrelacionamentoEnviado = payload;
    return EnviaComTentativas(TIntegracao::tiCorrelacionamento, payload, true);
}

// Besides returning the query string, it sets the three texts that GravaLogIntegracao joins as
// identifier, so it must run for a row before that row's request. Sequence 12, lot 7 and side 1 on
// 2024-03-15 give "in_dt_abate=2024-03-15&in_nr_sequencial=12&in_nr_lote_abate=7&in_nr_lado=1".
QString TFMXEcoTrace::MontaParametrosCodigoBarras(const QString& APayload) {
    const QJsonObject payload = json::lerObjeto(APayload);
    const auto texto = [&payload](const QString& chave) {
        const QString valor = json::textoDoMembro(payload, chave);
        // A JSON null is sent as the word null. A missing key is Undefined in Qt, not null, so it
        // keeps what textoDoMembro returned.
        return payload.value(chave).isNull() ? QStringLiteral("null") : valor;
    };
    const QString data = texto(QStringLiteral("in_dt_abate"));
    const QString sequencia = texto(QStringLiteral("in_nr_sequencial"));
    const QString lote = texto(QStringLiteral("in_nr_lote_abate"));
    const QString lado = texto(QStringLiteral("in_nr_lado"));
    FSeqCodBarras = QStringLiteral("Sequência: ") + sequencia;
    FLoteCodBarras = QStringLiteral(" Lote: ") + lote;
    FBandaCodBarras = QStringLiteral(" Banda: ") + lado;
    return QStringLiteral("in_dt_abate=") + data + QStringLiteral("&in_nr_sequencial=") + sequencia +
           QStringLiteral("&in_nr_lote_abate=") + lote + QStringLiteral("&in_nr_lado=") + lado;
}

// Goes through the dataset from its first row, one request per row, and returns true when at least
// one row was answered and recorded. A null or empty dataset gives false with no log entry.
bool TFMXEcoTrace::SolicitaCodigoBarrasEcotraceMETODO(Consulta* ADataSet) {
    if (!ADataSet || !ADataSet->primeiro())
        return false;
    bool algumaLinha = false;
    do {
        QString consulta;
        try {
            consulta = MontaParametrosCodigoBarras(MontaJSONObjeto(ADataSet, MapaCodigoBarras));
        } catch (const std::exception& e) {
            GravaLogIntegracao(
                QStringLiteral("Ocorreu uma exceção na rotina de \"SolicitaCodigoBarrasEcotraceMETODO\". "),
                MontaRetornoFalha(mensagemDe(e)));
            // Leaves the row loop, not just this row: the rows after one whose query cannot be
            // built are not requested, while the result of the earlier ones stands.
            break;
        }
        for (int tentativa = 1; tentativa <= Tentativas; ++tentativa) {
            QString registrado;
            try {
                // Each attempt takes a new token. The GET has to be selected after it, because the
                // authentication leaves the client in POST and ExecutaRequisicao decides by that
                // method whether the text is a query or a body.
                const QString token = AutenticacaoExceptionEcoTraceMETODO();
                SelecionaMetodo(MetodoHttp::Get);
                EnviaRequisicao(TIntegracao::tiCodigoDeBarra, token, consulta);
                // Filled only once an answer has arrived, which lets the catch below tell a failed
                // request from a failed weighing record.
                registrado = FMSGRetorno;
                // Comes before the log entry, so success is logged only after the weighing was
                // handled; if it throws, the next attempt repeats the request too.
                GravaPesagemCarcaca(FMSGRetorno, static_cast<int>(comoInteiro(
                                                     ADataSet->valor(QStringLiteral("ID_CARCACA_PESAGEM")))));
                GravaLogIntegracao(consulta, FMSGRetorno);
                algumaLinha = true;
                break;
            } catch (const std::exception& e) {
                // When the answer came but its weighing record failed, the answer is what is logged.
                GravaLogIntegracao(registrado.isEmpty() ? consulta : registrado,
                                   MontaRetornoFalha(mensagemDe(e)));
            }
        }
    } while (ADataSet->proximo());
    return algumaLinha;
}

// Sends the whole schedule as one array in a single request: two rows give "[{...},{...}]". An
// exception while building any row reaches the caller and nothing is sent.
bool TFMXEcoTrace::EscalaAbateEcotraceMETODO(Consulta* ADataSet, Consulta* ANotaFiscalDS) {
    const QString rotina = QStringLiteral("EscalaAbateEcotraceMETODO");
    RecursoAPI().EscalaAbate();
    QStringList objetos;
    if (ADataSet && ADataSet->primeiro()) {
        do {
            // Built again for each schedule row, so each object carries the notes read while its
            // own row is current.
            const QString notas = MontaJSONArray(ANotaFiscalDS, MapaNotasFiscais);
            objetos << MontaJSONObjeto(ADataSet, MapaEscalaAbate, notas, true);
        } while (ADataSet->proximo());
    }
    // Reached with a null dataset as well as with one that has no rows.
    if (objetos.isEmpty()) {
        GravaLogIntegracao(problemaNoJson(rotina), retornoSemJson(naoFoiPossivelGerar(rotina), false));
        return false;
    }
    // The service reads the schedule's texts as they are, not as \u escapes.
    const QString escala = u'[' + TFMXUtils::ReplaceHexToString(objetos.join(u',')) + u']';
    SelecionaMetodo(MetodoHttp::Post);
    return EnviaComTentativas(TIntegracao::tiEscalaAbate, escala, false);
}

// Sends one request per row, starting at the current row rather than going back to the first. A
// row that fails to be sent does not stop the others, and one success is enough for true.
bool TFMXEcoTrace::EnviaClassificaoAbateEcotraceMETODO(Consulta* ADataSet) {
    RecursoAPI().EnviaClassificacaoAbate();
    SelecionaMetodo(MetodoHttp::Post);
    if (!ADataSet)
        return false;
    naLinhaAtual(*ADataSet);
    bool algumaLinha = false;
    while (ADataSet->query().isValid()) {
        QString payload;
        try {
            payload = MontaJSONObjeto(ADataSet, MapaClassificacaoAbate);
        } catch (...) {
            // Steps past the failing row before rethrowing, so that a new call resumes at the next
            // one: if row 2 of 3 throws, the dataset is left on row 3. Without this, each call
            // would meet the same row again.
            ADataSet->proximo();
            throw;
        }
        if (EnviaComTentativas(TIntegracao::tiClassificacaoAbate, payload, false))
            algumaLinha = true;
        ADataSet->proximo();
    }
    return algumaLinha;
}

// Common path of the three weight operations, which send a single row each. ARecurso is the member
// function that selects the resource, and AUltimaLinha chooses between the last row and the
// current one.
bool TFMXEcoTrace::EnviaLinhaDePeso(TIntegracao AIntegracao, QString (TFMXRecursosAPI::*ARecurso)(),
                                    const TMapaDadosParaJSON& AMapa, Consulta* ADataSet,
                                    const QString& ARotina, bool AUltimaLinha) {
    (RecursoAPI().*ARecurso)();
    SelecionaMetodo(MetodoHttp::Post);
    if (ADataSet) {
        if (AUltimaLinha)
            ADataSet->query().last();
        else
            naLinhaAtual(*ADataSet);
    }
    // An exception from the builder goes to the caller; only an empty payload is logged here.
    const QString payload = MontaJSONObjeto(ADataSet, AMapa);
    if (payload.isEmpty()) {
        GravaLogIntegracao(problemaNoJson(ARotina), retornoSemJson(naoFoiPossivelGerar(ARotina), false));
        return false;
    }
    return EnviaComTentativas(AIntegracao, payload, false);
}

bool TFMXEcoTrace::AtualizaPesoResgateEcotraceMETODO(Consulta* ADataSet) {
    return EnviaLinhaDePeso(TIntegracao::tiPesoResgate, &TFMXRecursosAPI::AtualizaPesoResgate,
                            MapaAtualizaPesoResgate, ADataSet, QStringLiteral("AtualizaPesoResgateMETODO"),
                            false);
}

bool TFMXEcoTrace::AtualizaPesoEcotraceMETODO(Consulta* ADataSet) {
    return EnviaLinhaDePeso(TIntegracao::tiAtualizaPeso, &TFMXRecursosAPI::AtualizaPeso, MapaAtualizaPeso,
                            ADataSet, QStringLiteral("AtualizaPesoMETODO"), false);
}

// Sends the last row wherever the dataset stands: with rows 1 to 3 and row 1 current, row 3 goes
// out.
bool TFMXEcoTrace::CancelaPesoEcotraceMETODO(Consulta* ADataSet) {
    return EnviaLinhaDePeso(TIntegracao::tiCancelaPeso, &TFMXRecursosAPI::CancelaPeso, MapaCancelaPeso,
                            ADataSet, QStringLiteral("CancelaPesoMETODO"), true);
}

bool TFMXEcoTrace::CancelaPesoMortoEcotraceMETODO() {
    RecursoAPI().CancelaPesoMorto();
    SelecionaMetodo(MetodoHttp::Post);
    // This authentication does its own retries and logging, whereas the request after it is made
    // once. It leaves the client in POST, so the method selected above still holds.
    const QString token = AutenticacaoEcoTraceMETODO();
    if (!token.isEmpty())
        EnviaRequisicao(TIntegracao::tiCancelaPesoMorto, token, QString());
    else
        GravaLogIntegracao(QStringLiteral("Problema com a geração do Token"), FMSGRetorno);
    return true;
}

bool TFMXEcoTrace::ConsultaSequencialMETODO_IA(const QDateTime& ADataAbate, const QString& ASequencia,
                                               int ABanda, QString& ARetorno) {
    RecursoAPI().ConsultaSequencialIA();
    // Cleared first, so that a false result cannot leave the text of an earlier query with the
    // caller.
    ARetorno.clear();
    // For sequence 12, side 1 and 15 March 2024 the text is
    // "sequenceNr=12&sideNr=1&slaughterDt=2024-03-15".
    const QString consulta = QStringLiteral("sequenceNr=") + ASequencia + QStringLiteral("&sideNr=") +
                             QString::number(ABanda) + QStringLiteral("&slaughterDt=") +
                             ADataAbate.toString(QStringLiteral("yyyy-MM-dd"));
    if (!EnviaComTentativas(TIntegracao::tiConsultaSequencialIA, consulta, false))
        return false;
    ARetorno = FMSGRetorno;
    return true;
}

} // namespace korim
