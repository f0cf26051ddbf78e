// The log of the outside service: every attempt and its outcome, never a password, a token or the
// data of a query.
#include "integration/fmx_ecotrace.h"
#include "module/erro.h"
#include "tests/integration/apoio_integracao.h"
#include "tools/simulador/simulador_em_segundo_plano.h"

#include <QMutex>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace korim;
using korim::simulador::Comportamento;
using korim::simulador::SimuladorEmSegundoPlano;

namespace {

// Qt calls the installed handler on whichever thread logs, so appending a message and copying the
// list both take this lock.
QMutex mutexColeta;
// qInstallMessageHandler takes a plain function pointer that carries no object, so the list has to
// be reachable without one. As a local static it is built on first use.
QStringList& coletadas() {
    static QStringList m;
    return m;
}
// Keeps the text alone, without level or source position. Nothing is passed on to the previous
// handler, so messages are not printed while this one is installed.
void coletar(QtMsgType, const QMessageLogContext&, const QString& mensagem) {
    const QMutexLocker trava(&mutexColeta);
    coletadas().append(mensagem);
}

// The messages the process logs while it lives.
class ColetaRegistro {
public:
    // The list is emptied before the handler goes in; the other way round, a message logged
    // between the two steps would be lost.
    ColetaRegistro() {
        coletadas().clear();
        anterior_ = qInstallMessageHandler(coletar);
    }
    ~ColetaRegistro() { qInstallMessageHandler(anterior_); }
    // A copy would put the old handler back when it died, ending the collection while the first
    // object still counted on it.
    ColetaRegistro(const ColetaRegistro&) = delete;
    ColetaRegistro& operator=(const ColetaRegistro&) = delete;
    // The copy is made before the lock is released, so the test can walk through it while other
    // threads go on logging.
    QStringList mensagens() const {
        const QMutexLocker trava(&mutexColeta);
        return coletadas();
    }

private:
    QtMessageHandler anterior_ = nullptr;
};

const QString Payload = QStringLiteral("{\"v_dt_abate\":\"2025-05-22\",\"v_nr_lote_abate\":\"5512-3\"}");
const QString Senha = QStringLiteral("s3nh@-secreta");

class RegistroServico : public teste::TesteComBanco {
protected:
    // The base set-up runs first because the registration is handed banco. User and password are
    // the same in the registration and in the simulator, which lets the authentications in the
    // test succeed.
    void SetUp() override {
        teste::TesteComBanco::SetUp();
        teste::cadastrarEcoTrace(banco, sim.urlBase(), QStringLiteral("frigorifico@exemplo"), Senha);
        sim->definirCredenciais(QStringLiteral("12345678000195"), QStringLiteral("frigorifico@exemplo"),
                                Senha);
    }
    std::unique_ptr<teste::EcoTraceTeste> cliente() {
        auto c = std::make_unique<teste::EcoTraceTeste>(QStringLiteral("127.0.0.1"), sim.porta());
        c->setCodigoEmpresaAutenticacao(1);
        c->setSQLConexao(db->DBXConnection());
        c->setIdentificador(QStringLiteral("Lote 5512-3 - Sequêncial 87"));
        return c;
    }
    // Built with the fixture, before SetUp() runs, so its address is already there for the
    // registration.
    SimuladorEmSegundoPlano sim;
};

TEST_F(RegistroServico, TentativasEResultadosSemSegredos) {
    ColetaRegistro coleta;
    auto c = cliente();
    c->SelecionaMetodo(MetodoHttp::Post);
    const QString token = c->AutenticacaoExceptionEcoTraceMETODO();
    c->EnviaRequisicao(TIntegracao::tiCorrelacionamento, token, Payload);
    // A query goes in the address: the log keeps the address without it.
    const QString tokenBearer = c->AutenticacaoExceptionEcoTraceMETODO_IA();
    const QString consulta = QStringLiteral("sequenceNr=0087&sideNr=2&slaughterDt=2025-05-22");
    c->EnviaRequisicao(TIntegracao::tiConsultaSequencialIA, tokenBearer, consulta);
    // Refused once, then taken.
    Comportamento instavel;
    // With vezes at 1 a single answer is refused and a later attempt goes through, so
    // EnviaComTentativas still returns true. The error text in the body is expected back in the
    // line "tentativa 1 de 3 falhou: instável".
    instavel.status = 500;
    instavel.corpo = QByteArray("{\"error\":\"inst\xc3\xa1vel\"}");
    instavel.vezes = 1;
    sim->configurar(QStringLiteral("EnviaCorrelacionamentoAbate"), instavel);
    EXPECT_TRUE(c->EnviaComTentativas(TIntegracao::tiCorrelacionamento, Payload, true));
    // No answer at all.
    sim.recusarConexoes(true);
    // Here the attempts already stop at the authentication, as the last two expected lines show;
    // Erro comes once the third has failed.
    EXPECT_THROW(c->EnviaComTentativas(TIntegracao::tiCorrelacionamento, Payload, true), Erro);

    const QStringList mensagens = coleta.mensagens();
    // The dots of the address would otherwise match any character in the patterns below.
    const QString base = QRegularExpression::escape(sim.urlBase());
    // Durations vary, hence \d+. The GET pattern wants the colon right after ConsultaSequencial,
    // so an address logged with its query does not match.
    const QString esperadas[] = {
        QStringLiteral("^Serviço: POST %1/Ecotrace/Autenticacao: HTTP 200\\b.* em \\d+ ms$").arg(base),
        QStringLiteral("^Serviço: POST %1/Ecotrace/EnviaCorrelacionamentoAbate: HTTP 200\\b.* em \\d+ ms$")
            .arg(base),
        QStringLiteral("^Serviço: GET %1/\\S*ConsultaSequencial: HTTP 200\\b.* em \\d+ ms$").arg(base),
        QStringLiteral(
            "^Serviço: POST %1/Ecotrace/EnviaCorrelacionamentoAbate: recusado, HTTP 500\\b.* em \\d+ ms$")
            .arg(base),
        QStringLiteral("^Serviço: tentativa 1 de 3 falhou: instável$"),
        QStringLiteral("^Serviço: POST %1/Ecotrace/Autenticacao: sem resposta em \\d+ ms: Socket Error: .+$")
            .arg(base),
        QStringLiteral("^Serviço: tentativa 3 de 3 falhou: Autenticação falhou: Socket Error - Servidor não "
                       "Localizado$"),
    };
    // Each pattern needs at least one matching message, in any order, and further messages are
    // allowed. A failure prints the whole log.
    for (const QString& e : esperadas)
        EXPECT_FALSE(mensagens.filter(QRegularExpression(e)).isEmpty())
            << e.toStdString() << "\n"
            << mensagens.join(u'\n').toStdString();
    // Every text contains the empty string, so an empty token would make the search below fail on
    // each message and hide the real cause.
    ASSERT_FALSE(token.isEmpty());
    ASSERT_FALSE(tokenBearer.isEmpty());
    for (const QString& m : mensagens)
        for (const QString& segredo : {Senha, token, tokenBearer, consulta})
            EXPECT_FALSE(m.contains(segredo)) << m.toStdString();
}

} // namespace
