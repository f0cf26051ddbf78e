// korim-host --check on a workstation set up as the line has it, then with one item broken at a time:
// every item passes on the good set-up (exit 0); a broken one fails with its cause and what to do
// (exit 1), and nothing else does.
#include "tests/host/apoio_biblioteca.h"
#include "tests/host/processo_host.h"
#include "tests/labels/fila_cups.h"
#include "tests/peripherals/pseudo_terminal.h"
#include "tests/support/banco_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace korim::teste;

namespace {

const QString estacao = QStringLiteral("ESTACAO-CHECK");

// The service simulator on a free port of its own, ended by its process id.
class Simulador {
public:
    Simulador() {
        processo_.setProgram(QStringLiteral(KORIM_SIMULADOR));
        processo_.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
        processo_.start();
        if (!processo_.waitForStarted(10000))
            return;
        QString saida;
        const QRegularExpression endereco(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)"));
        QRegularExpressionMatch m;
        while (!(m = endereco.match(saida)).hasMatch() && processo_.waitForReadyRead(10000))
            saida +=
                QString::fromLocal8Bit(processo_.readAllStandardOutput() + processo_.readAllStandardError());
        porta_ = m.captured(1);
    }
    ~Simulador() {
        processo_.kill();
        processo_.waitForFinished(5000);
    }
    const QString& porta() const { return porta_; }

private:
    QProcess processo_;
    QString porta_;
};

// One workstation: the demo day, this station's row with reader 1 serial on a pseudo-terminal, hide
// labels printed to a file, the service pointed at the simulator, the private print scheduler's queue
// as the current printer.
struct Estacao {
    BancoTeste banco;
    QString configuracao;
    QProcessEnvironment ambiente = ambienteHost();
    QTemporaryDir trabalho;

    Estacao(const ParPseudoTerminal& leitor, const Simulador& simulador) {
        carregaDemo(banco);
        configuracao = banco.textoConfiguracao();
        banco.admin(
            QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, porta_leitor, "
                           "tipo_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, "
                           "bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, ativa_leitor_2, "
                           "terminal_sem_porta_serial) VALUES ('%1', 1, '%2', 'S', chr(13), 9600, 8, 1, "
                           "'NENHUM', 'NENHUM', 0, 0)")
                .arg(estacao, leitor.leitor()));
        portaCouro(trabalho.filePath(QStringLiteral("couro.prn")));
        banco.admin(QStringLiteral("UPDATE korim_mat.integracao_api SET url = 'http://127.0.0.1:%1'")
                        .arg(simulador.porta()));
        ambiente.insert(QStringLiteral("ClientName"), estacao);
        ambiente.insert(QStringLiteral("KORIM_WORK_DIR"), trabalho.path());
    }

    void portaCouro(const QString& porta) const {
        banco.admin(QStringLiteral("UPDATE korim_pec.parametros SET imprimir_etiqueta_couro_p1 = 1, "
                                   "porta_impressao_ponto1_couro = '%1' WHERE codigo_empresa = 1")
                        .arg(porta));
    }

    ExecucaoHost verificar() const {
        return executarHost({QStringLiteral("--check"), QStringLiteral("--settings"),
                             arquivoConfiguracao(configuracao), QStringLiteral("--library"),
                             QStringLiteral(KORIM_BIBLIOTECA)},
                            ambiente, 120000);
    }
};

const QStringList itensDaEstacao{
    QStringLiteral("Arquivo de configuração"),
    QStringLiteral("Biblioteca da estação"),
    QStringLiteral("Login no banco de dados"),
    QStringLiteral("Esquema do banco"),
    QStringLiteral("Papel KORIM_USER"),
    QStringLiteral("Parâmetros da empresa"),
    QStringLiteral("Estação ESTACAO-CHECK"),
    QStringLiteral("Leitor 1 (código de barras)"),
    QStringLiteral("Leitor 2 (RFID)"),
    QStringLiteral("Impressora do sistema (etiqueta de identificação)"),
    QStringLiteral("Impressora da etiqueta de couro"),
    QStringLiteral("Serviço de rastreabilidade"),
};

QStringList linhas(const ExecucaoHost& r) {
    return r.saida.split(u'\n', Qt::SkipEmptyParts);
}

QString relato(const ExecucaoHost& r) {
    return r.saida + QStringLiteral("\n-- stderr --\n") + (r.linhasErro + r.linhasLog).join(u'\n');
}

class VerificacaoEstacao : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fila = new FilaCupsPrivada;
        leitor = new ParPseudoTerminal;
        simulador = new Simulador;
    }
    static void TearDownTestSuite() {
        delete simulador;
        delete leitor;
        delete fila;
    }
    void SetUp() override {
        ASSERT_TRUE(fila->problema().isEmpty()) << fila->problema().toStdString();
        ASSERT_TRUE(leitor->pronto());
        ASSERT_FALSE(simulador->porta().isEmpty()) << "the simulator did not start";
    }
    void TearDown() override { fila->restaurar(); }

    static inline FilaCupsPrivada* fila = nullptr;
    static inline ParPseudoTerminal* leitor = nullptr;
    static inline Simulador* simulador = nullptr;
};

} // namespace

TEST_F(VerificacaoEstacao, EstacaoMontadaPassaEmTudo) {
    Estacao e(*leitor, *simulador);
    const ExecucaoHost r = e.verificar();
    EXPECT_EQ(r.codigo, 0) << relato(r).toStdString();
    const QStringList l = linhas(r);
    ASSERT_EQ(l.size(), itensDaEstacao.size()) << relato(r).toStdString();
    for (int i = 0; i < l.size(); ++i)
        EXPECT_TRUE(l.at(i).startsWith(itensDaEstacao.at(i) + QStringLiteral(": OK")))
            << l.at(i).toStdString();
    EXPECT_TRUE(l.at(7).contains(leitor->leitor())) << l.at(7).toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("autenticado em http://127.0.0.1:") + simulador->porta()));
    // Nothing printed and nothing left behind: the check opens the channels and writes nothing.
    EXPECT_TRUE(fila->recebido().isEmpty());
    EXPECT_FALSE(QFile::exists(e.trabalho.filePath(QStringLiteral("couro.prn"))));
}

TEST_F(VerificacaoEstacao, CadaItemQuebradoFalhaSozinhoComCausaECorrecao) {
    struct Caso {
        const char* nome;
        std::function<void(Estacao&)> quebrar;
        QString item;               // the one item that fails
        QString causa;              // part of its cause
        QStringList naoVerificados; // items that wait on it
    };
    ParPseudoTerminal desligado;
    ASSERT_TRUE(desligado.pronto());
    const QString portaDesligada = desligado.leitor();
    desligado.encerrar();

    const Caso casos[] = {
        {"login errado",
         [](Estacao& e) {
             e.configuracao.replace(QStringLiteral("PASSWORD=") + senhaTeste(),
                                    QStringLiteral("PASSWORD=senha-trocada-123"));
         },
         QStringLiteral("Login no banco de dados"),
         QStringLiteral("password authentication failed"),
         {QStringLiteral("Esquema do banco"), QStringLiteral("Papel KORIM_USER"),
          QStringLiteral("Parâmetros da empresa"), QStringLiteral("Estação ESTACAO-CHECK"),
          QStringLiteral("Leitor 1 (código de barras)"), QStringLiteral("Serviço de rastreabilidade")}},
        {"senha do papel errada",
         [](Estacao& e) {
             e.ambiente.insert(QStringLiteral("KORIM_ROLE_PASSWORD"), QStringLiteral("papel-errado-456"));
         },
         QStringLiteral("Papel KORIM_USER"),
         QStringLiteral("KORIM_USER"),
         {QStringLiteral("Parâmetros da empresa"), QStringLiteral("Serviço de rastreabilidade")}},
        {"senha do papel ausente",
         [](Estacao& e) { e.ambiente.insert(QStringLiteral("KORIM_ROLE_PASSWORD"), QString()); },
         QStringLiteral("Papel KORIM_USER"),
         QStringLiteral("não definida"),
         {QStringLiteral("Parâmetros da empresa")}},
        {"banco sem o esquema",
         [](Estacao& e) {
             const QString vazio = e.banco.nome() + QStringLiteral("_vazio");
             e.banco.admin(QStringLiteral("CREATE DATABASE %1").arg(vazio));
             e.configuracao.replace(QStringLiteral("/") + e.banco.nome() + u'\n',
                                    QStringLiteral("/") + vazio + u'\n');
         },
         QStringLiteral("Esquema do banco"),
         QStringLiteral("korim_pcp.parametro_balanca"),
         {QStringLiteral("Papel KORIM_USER"), QStringLiteral("Estação ESTACAO-CHECK")}},
        {"estação sem a sua linha",
         [](Estacao& e) { e.ambiente.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO-NOVA")); },
         QStringLiteral("Estação ESTACAO-NOVA"),
         QStringLiteral("korim_pcp.parametro_balanca"),
         {QStringLiteral("Leitor 1 (código de barras)")}},
        {"leitor desligado",
         [&](Estacao& e) {
             e.banco.admin(QStringLiteral("UPDATE korim_pcp.parametro_balanca SET porta_leitor = '%1'")
                               .arg(portaDesligada));
         },
         QStringLiteral("Leitor 1 (código de barras)"),
         portaDesligada.toUpper(),
         {}},
        {"porta da impressora inexistente",
         [](Estacao& e) { e.portaCouro(QStringLiteral("/dev/korim-impressora-inexistente")); },
         QStringLiteral("Impressora da etiqueta de couro"),
         QStringLiteral("/dev/korim-impressora-inexistente"),
         {}},
        {"sem impressora padrão",
         [&](Estacao&) { fila->semPadrao(); },
         QStringLiteral("Impressora do sistema (etiqueta de identificação)"),
         QStringLiteral("impressora padrão"),
         {}},
        {"serviço fora do ar",
         [](Estacao& e) {
             e.banco.admin(QStringLiteral("UPDATE korim_mat.integracao_api SET url = 'http://127.0.0.1:1'"));
         },
         QStringLiteral("Serviço de rastreabilidade"),
         QStringLiteral("Autenticação falhou"),
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Estacao e(*leitor, *simulador);
        c.quebrar(e);
        const ExecucaoHost r = e.verificar();
        fila->restaurar();
        EXPECT_EQ(r.codigo, 1) << relato(r).toStdString();
        // Every item has its line, in the same order, whatever failed.
        QStringList nomes;
        for (const QString& l : linhas(r))
            nomes << l.section(QStringLiteral(": "), 0, 0);
        // (the station's item is named after the station the case runs as)
        if (nomes.size() > 6 && nomes.at(6).startsWith(QStringLiteral("Estação ")))
            nomes.replace(6, QStringLiteral("Estação ESTACAO-CHECK"));
        EXPECT_EQ(nomes, itensDaEstacao) << relato(r).toStdString();
        const QStringList falhas = linhas(r).filter(QStringLiteral(": FALHA — "));
        ASSERT_EQ(falhas.size(), 1) << relato(r).toStdString();
        const QString& falha = falhas.constFirst();
        EXPECT_TRUE(falha.startsWith(c.item + QStringLiteral(": FALHA — "))) << falha.toStdString();
        EXPECT_TRUE(falha.contains(c.causa)) << falha.toStdString() << "\n  lacks: " << c.causa.toStdString();
        EXPECT_TRUE(falha.contains(QStringLiteral(" — O que fazer: "))) << falha.toStdString();
        for (const QString& item : c.naoVerificados)
            EXPECT_EQ(linhas(r)
                          .filter(QRegularExpression(
                              QStringLiteral("^%1: NÃO VERIFICADO — ").arg(QRegularExpression::escape(item))))
                          .size(),
                      1)
                << item.toStdString() << "\n"
                << relato(r).toStdString();
        // No secret reaches the report.
        for (const QString& segredo :
             {QStringLiteral("senha-trocada-123"), QStringLiteral("papel-errado-456")})
            EXPECT_FALSE(relato(r).contains(segredo)) << segredo.toStdString();
        if (QString::fromLatin1(c.nome) == QStringLiteral("banco sem o esquema"))
            e.banco.admin(QStringLiteral("DROP DATABASE %1_vazio WITH (FORCE)").arg(e.banco.nome()));
    }
}

// The host's own two items: without the settings or the library nothing else can be checked.
TEST(VerificacaoHost, SemArquivoOuSemBiblioteca) {
    const QString config = arquivoConfiguracao(QStringLiteral(
        "SERVER NAME=127.0.0.1:1/korim\nUSER NAME=korim_app\nPASSWORD=x\nDRIVER NAME=PostgreSQL\n"));
    struct Caso {
        QStringList argumentos;
        QString linha; // the last line of the report
    };
    const Caso casos[] = {
        {{QStringLiteral("--settings"), QStringLiteral("/nonexistent/korim/estacao.conf")},
         QStringLiteral("Arquivo de configuração: FALHA — arquivo de configuração não encontrado")},
        {{QStringLiteral("--settings"), config, QStringLiteral("--library"),
          QStringLiteral("/nonexistent/libpontocontrole1.so")},
         QStringLiteral("Biblioteca da estação: FALHA — não foi possível carregar a biblioteca")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        const ExecucaoHost r =
            executarHost(QStringList{QStringLiteral("--check")} + c.argumentos, ambienteHost(), 30000);
        EXPECT_EQ(r.codigo, 1);
        const QStringList l = linhas(r);
        ASSERT_FALSE(l.isEmpty()) << relato(r).toStdString();
        EXPECT_TRUE(l.constLast().startsWith(c.linha)) << l.constLast().toStdString();
        EXPECT_TRUE(l.constLast().contains(QStringLiteral(" — O que fazer: ")))
            << l.constLast().toStdString();
    }
}
