/*
 * Binds the service client to a database and drives its requests through repeated attempts. A
 * binding, by connection or by name, builds the resource registry that the send step needs.
 * EnviaComTentativas then hands ExecutaTentativas one attempt: get a token, let EnviaRequisicao
 * look up the resource and send, log the answer. Failures travel as exceptions up to
 * ExecutaTentativas, which logs them and either tries again, returns false or raises the last one.
 */
#include "integration/fmx_ecotrace.h"
#include "integration/aviso_tentativas.h"

#include "integration/fmx_autenticacao.h"
#include "integration/fmx_recursos_api.h"
#include "integration/vinculo_banco.h"
#include "module/erro.h"

namespace korim {

namespace {
// Kept in capitals: the credentials query compares it with the upper-cased NOME.
const QString NomeApi = QStringLiteral("ECOTRACE");
}

QString detalheFalhaTransporte(const QString& textoFalha) {
    // Upper-casing the text first makes the match ignore case.
    if (textoFalha.toUpper().contains(QStringLiteral("SOCKET ERROR")))
        return QStringLiteral("Socket Error - Servidor não Localizado");
    return textoFalha;
}

// The new client is unbound: RecursoAPI and BancoDoVinculo raise until one of the two binding
// setters has run.
TFMXEcoTrace::TFMXEcoTrace(const QString&, int)
    : FRestClient(std::make_unique<ClienteHttp>(TempoConexaoMs, TempoLeituraMs)),
      FRESTClient(std::make_unique<ClienteRest>()) {}

// Defined here, not in the header, because destroying the registry pointer needs the complete
// TFMXRecursosAPI type, which the header only declares.
TFMXEcoTrace::~TFMXEcoTrace() = default;

void TFMXEcoTrace::setSQLConexao(const QSqlDatabase& v) {
    if (FIsDBX && mesmaConexao(v, FSQLConnection))
        return;
    FDataBaseNameLog.clear();
    FSQLConnection = v;
    FIsDBX = true;
    criaRegistro();
}

void TFMXEcoTrace::setDataBaseNameLog(const QString& v) {
    // The registry test matters on a new client: its name is already empty, so binding to an empty
    // name would otherwise return here without a registry.
    if (!FIsDBX && v == FDataBaseNameLog && FRecursoAPI)
        return;
    FDataBaseNameLog = v;
    FSQLConnection = QSqlDatabase();
    FIsDBX = false;
    criaRegistro();
}

void TFMXEcoTrace::criaRegistro() {
    // The old registry goes first, so if building the new one raises, none is left that points at
    // the previous binding.
    FRecursoAPI.reset();
    if (FIsDBX)
        FRecursoAPI = std::make_unique<TFMXRecursosAPI>(FSQLConnection, NomeApi, FIdApiIntegracao);
    else
        FRecursoAPI = std::make_unique<TFMXRecursosAPI>(FDataBaseNameLog, NomeApi, FIdApiIntegracao);
}

bool TFMXEcoTrace::Vinculado() const {
    // isValid tells that the connection has a driver, not that it is open.
    return FIsDBX ? FSQLConnection.isValid() : !FDataBaseNameLog.isEmpty();
}

QSqlDatabase TFMXEcoTrace::BancoDoVinculo() const {
    if (!Vinculado())
        throw Erro(QStringLiteral("O cliente EcoTrace não está ligado a um banco de dados"));
    return bancoDoVinculo(FIsDBX, FSQLConnection, FDataBaseNameLog);
}

TFMXRecursosAPI& TFMXEcoTrace::RecursoAPI() {
    if (!FRecursoAPI)
        throw Erro(QStringLiteral("O cliente EcoTrace não está ligado a um banco de dados"));
    return *FRecursoAPI;
}

// Each call builds a new object and so reads the credentials from the database again; a changed
// password or URL is picked up by the next call.
std::unique_ptr<TFMXAutenticacao> TFMXEcoTrace::Credenciais(int AIDAPI) const {
    if (FIsDBX)
        return std::make_unique<TFMXAutenticacao>(BancoDoVinculo(), FCodigoEmpresaAutenticacao, NomeApi,
                                                  AIDAPI);
    // The name branch does not pass through BancoDoVinculo, so it makes the unbound check itself.
    if (FDataBaseNameLog.isEmpty())
        throw Erro(QStringLiteral("O cliente EcoTrace não está ligado a um banco de dados"));
    return std::make_unique<TFMXAutenticacao>(FDataBaseNameLog, FCodigoEmpresaAutenticacao, NomeApi, AIDAPI);
}

QString TFMXEcoTrace::MontaRetornoFalha(const QString& AMensagem) {
    return QStringLiteral("{\"msg\":\"") + AMensagem + QStringLiteral("\",\"success\":false}");
}

void TFMXEcoTrace::EnviaRequisicao(TIntegracao AIntegracao, const QString& AToken, const QString& ATexto) {
    try {
        // Set before the lookup, so the kind is already current if the lookup raises.
        FIntegracao = AIntegracao;
        TFMXRecursosAPI& registro = RecursoAPI();
        // The lookup has to precede the request, since both request cores send to FServico.
        switch (AIntegracao) {
        case TIntegracao::tiCorrelacionamento:
            FServico = registro.EnviaCorrelacionamentoAbate();
            break;
        case TIntegracao::tiClassificacaoAbate:
            FServico = registro.EnviaClassificacaoAbate();
            break;
        case TIntegracao::tiCodigoDeBarra:
            FServico = registro.SolicitaCodigoBarras();
            break;
        case TIntegracao::tiPesoResgate:
            FServico = registro.AtualizaPesoResgate();
            break;
        case TIntegracao::tiEscalaAbate:
            FServico = registro.EscalaAbate();
            break;
        case TIntegracao::tiCancelaPeso:
            FServico = registro.CancelaPeso();
            break;
        case TIntegracao::tiCancelaPesoMorto:
            FServico = registro.CancelaPesoMorto();
            break;
        case TIntegracao::tiAtualizaPeso:
            FServico = registro.AtualizaPeso();
            break;
        case TIntegracao::tiConsultaSequencialIA:
            FServico = registro.ConsultaSequencialIA();
            break;
        }
        // The sequence query is the one kind sent with a bearer token; its text is a query string.
        if (AIntegracao == TIntegracao::tiConsultaSequencialIA)
            ExecutaRequisicaoBearer(AToken, ATexto);
        else
            ExecutaRequisicao(AToken, ATexto);
    } catch (const Erro& e) {
        // The registration report hands a plain error with the same message to its caller.
        if (AIntegracao == TIntegracao::tiCorrelacionamento)
            throw Erro(e.mensagem());
        // Other kinds keep the original exception and its type.
        throw;
    } catch (const std::exception& e) {
        // For the registration report, library exceptions also become Erro, so its caller needs to
        // handle one type.
        if (AIntegracao == TIntegracao::tiCorrelacionamento)
            throw Erro(QString::fromUtf8(e.what()));
        throw;
    }
}

bool TFMXEcoTrace::ExecutaTentativas(const QString& AEnviado, const std::function<void()>& ATentativa,
                                     bool ARelancaUltimaFalha) {
    // With Tentativas at 3, failures 1 and 2 are logged and the loop goes on; failure 3 is logged,
    // then raised or turned into false. The first success returns at once.
    for (int tentativa = 1; tentativa <= Tentativas; ++tentativa) {
        AvisoTentativas::avisar(tentativa, Tentativas);
        QString mensagem;
        try {
            ATentativa();
            return true;
        } catch (const Erro& e) {
            mensagem = e.mensagem();
            qWarning("Serviço: tentativa %d de %d falhou: %s", tentativa, Tentativas,
                     qUtf8Printable(mensagem));
            // Logged before the rethrow so that the last failure leaves an entry too.
            // GravaLogIntegracao never raises, so it cannot replace the failure being handled.
            GravaLogIntegracao(AEnviado, MontaRetornoFalha(mensagem));
            if (tentativa == Tentativas && ARelancaUltimaFalha)
                throw;
        } catch (const std::exception& e) {
            mensagem = QString::fromUtf8(e.what());
            qWarning("Serviço: tentativa %d de %d falhou: %s", tentativa, Tentativas,
                     qUtf8Printable(mensagem));
            GravaLogIntegracao(AEnviado, MontaRetornoFalha(mensagem));
            if (tentativa == Tentativas && ARelancaUltimaFalha)
                throw;
        }
    }
    // Reached when every attempt failed and the caller did not ask for the last failure to be
    // raised.
    return false;
}

bool TFMXEcoTrace::EnviaComTentativas(TIntegracao AIntegracao, const QString& ATexto,
                                      bool ARelancaUltimaFalha) {
    // Capturing by reference holds because ExecutaTentativas runs the attempt before it returns
    // and does not keep it.
    return ExecutaTentativas(
        ATexto,
        [&] {
            // A token is obtained inside each attempt, so a failed authentication uses up one of
            // the three and a retry never reuses an earlier token.
            const QString token = AIntegracao == TIntegracao::tiConsultaSequencialIA
                                      ? AutenticacaoExceptionEcoTraceMETODO_IA()
                                      : AutenticacaoExceptionEcoTraceMETODO();
            EnviaRequisicao(AIntegracao, token, ATexto);
            // Runs when the send did not raise. As logging cannot raise, a log problem does not
            // cause an accepted request to be sent again.
            GravaLogIntegracao(ATexto, FMSGRetorno);
        },
        ARelancaUltimaFalha);
}

} // namespace korim
