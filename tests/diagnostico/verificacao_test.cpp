// korim-host --check on a workstation set up as the line has it, then with one item broken at a time:
// every item passes on the good set-up (exit 0); a broken one fails with its cause and the fix that
// applies (exit 1), nothing else fails, and what needs it says so. A settings file that cannot be read
// stops nothing that can run without it; what only root can arrange (files and devices another user
// may not open) runs the host as nobody.
#include "diagnostico/itens_banco.h"
#include "module/configuracao_conexao.h"
#include "tests/host/apoio_biblioteca.h"
#include "tests/host/processo_host.h"
#include "tests/labels/fila_cups.h"
#include "tests/peripherals/pseudo_terminal.h"
#include "tests/support/banco_teste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korim::teste;

namespace {

// Goes into both the inserted row and the ClientName the host runs with, so the two agree. The
// item name "Estação ESTACAO-CHECK" is spelled out in the lists below and has to change along with
// it.
const QString estacao = QStringLiteral("ESTACAO-CHECK");

// The service simulator on a free port of its own, ended by its process id.
class Simulador {
public:
    // Starts the program with port 0 and learns the real port from the address it prints. If the
    // program cannot start, or no address turns up, porta_ stays empty. The constructor reports
    // nothing itself; the fixture's SetUp turns the empty port into a failure.
    Simulador() {
        processo_.setProgram(QStringLiteral(KORIM_SIMULADOR));
        processo_.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
        processo_.start();
        if (!processo_.waitForStarted(10000))
            return;
        QString saida;
        const QRegularExpression endereco(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)"));
        QRegularExpressionMatch m;
        // The text read so far is matched before waiting again, so the loop stops at the first
        // address and does not wait for further output. It also ends when ten seconds pass with
        // nothing new or the process has gone.
        while (!(m = endereco.match(saida)).hasMatch() && processo_.waitForReadyRead(10000))
            saida +=
                QString::fromLocal8Bit(processo_.readAllStandardOutput() + processo_.readAllStandardError());
        // Without a match, captured(1) gives an empty string, the value that stands for a
        // simulator that did not start.
        porta_ = m.captured(1);
    }
    // The wait after kill lets the process be reaped before processo_ is destroyed; a QProcess
    // destroyed while its program still runs complains and blocks.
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
    // A database per Estacao, so what one case deletes or drops is not seen by the next.
    BancoTeste banco;
    // The settings text, not a file. Cases edit it freely, and verificar writes it out at the
    // moment of the run, so an edit made after that call has no effect on the report.
    QString configuracao;
    QProcessEnvironment ambiente = ambienteHost();
    QTemporaryDir trabalho;

    // The order matters: the demo data goes in first, because portaCouro and the UPDATE of the
    // service address change existing rows and would silently change none in an empty table.
    Estacao(const ParPseudoTerminal& leitor, const Simulador& simulador) {
        carregaDemo(banco);
        configuracao = banco.textoConfiguracao();
        // Reader 1 is serial ('S') at 9600 bits per second, 8 data bits, 1 stop bit, no parity and
        // no flow control, with chr(13), a carriage return, as the end of a reading. Reader 2 is
        // switched off with ativa_leitor_2 = 0, and its item still has to report OK on the good
        // set-up.
        banco.admin(
            QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, porta_leitor, "
                           "tipo_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, "
                           "bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, ativa_leitor_2, "
                           "terminal_sem_porta_serial) VALUES ('%1', 1, '%2', 'S', chr(13), 9600, 8, 1, "
                           "'NENHUM', 'NENHUM', 0, 0)")
                .arg(estacao, leitor.leitor()));
        // The file does not exist yet. The good set-up's test relies on that: finding it after the
        // check would mean the check had created it.
        portaCouro(trabalho.filePath(QStringLiteral("couro.prn")));
        // There is no WHERE, so every row of the table gets the simulator's address, whichever one
        // the host reads.
        banco.admin(QStringLiteral("UPDATE korim_mat.integracao_api SET url = 'http://127.0.0.1:%1'")
                        .arg(simulador.porta()));
        // ClientName tells the host which station it is; it must equal the estacao inserted above
        // or the station's row is not found. One of the cases below breaks exactly this.
        ambiente.insert(QStringLiteral("ClientName"), estacao);
        ambiente.insert(QStringLiteral("KORIM_WORK_DIR"), trabalho.path());
    }

    // Sets the print flag together with the port, so the hide-label item has something to check
    // whatever the demo data held. It can be called again to replace the port: the last call
    // before verificar counts.
    void portaCouro(const QString& porta) const {
        banco.admin(QStringLiteral("UPDATE korim_pec.parametros SET imprimir_etiqueta_couro_p1 = 1, "
                                   "porta_impressao_ponto1_couro = '%1' WHERE codigo_empresa = 1")
                        .arg(porta));
    }

    // Runs the host with --check on the station as it stands now. When arquivo is set,
    // configuracao is ignored, so a test that wants both must write configuracao into that file
    // itself.
    ExecucaoHost verificar() const {
        return executarHostPor(prefixo,
                               {QStringLiteral("--check"), QStringLiteral("--settings"),
                                arquivo.isEmpty() ? arquivoConfiguracao(configuracao) : arquivo,
                                QStringLiteral("--library"), QStringLiteral(KORIM_BIBLIOTECA)},
                               ambiente, 120000);
    }

    QStringList prefixo; // how the host is started (another user); empty: as this process
    QString arquivo;     // the settings file; empty: one written from `configuracao`
};

// The items in the order the report prints them. The tests compare by position as well as by name:
// index 6 is the station and index 7 is reader 1, so inserting an item before those shifts the
// indexes used below.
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

// Empty parts are dropped so that the newline ending the report does not count as one more item;
// the number of lines can then be compared with the number of items.
QStringList linhas(const ExecucaoHost& r) {
    return r.saida.split(u'\n', Qt::SkipEmptyParts);
}

// The report with stderr and the log lines, used as the message of failed assertions. The search
// for leaked passwords also runs over this text, so it covers all three outputs and not just the
// report.
QString relato(const ExecucaoHost& r) {
    return r.saida + QStringLiteral("\n-- stderr --\n") + (r.linhasErro + r.linhasLog).join(u'\n');
}

// Holds the print queue, the pseudo-terminal and the simulator once for the whole suite, while
// each test builds its own Estacao on top of them. The queue is the shared piece that cases alter,
// hence the restore after each test.
class VerificacaoEstacao : public ::testing::Test {
protected:
    // No assertion is made here. Each helper keeps its own state of failure, which SetUp looks at
    // before every test, so a helper that did not come up fails each test with its reason.
    static void SetUpTestSuite() {
        fila = new FilaCupsPrivada;
        leitor = new ParPseudoTerminal;
        simulador = new Simulador;
    }
    // Deleted in the reverse order of creation.
    static void TearDownTestSuite() {
        delete simulador;
        delete leitor;
        delete fila;
    }
    // A fatal failure here keeps the test body from running, so the bodies may use the three
    // helpers without checking them again.
    void SetUp() override {
        ASSERT_TRUE(fila->problema().isEmpty()) << fila->problema().toStdString();
        ASSERT_TRUE(leitor->pronto());
        ASSERT_FALSE(simulador->porta().isEmpty()) << "the simulator did not start";
    }
    void TearDown() override { fila->restaurar(); }

    // Pointers rather than objects, so that the queue, terminal and simulator start with the suite
    // and not when the program loads, and do not start at all when no test of this fixture is
    // selected.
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
    // Has to be an ASSERT: the loop below indexes both lists with the same i, and a shorter report
    // or a longer one would otherwise be read out of range.
    ASSERT_EQ(l.size(), itensDaEstacao.size()) << relato(r).toStdString();
    for (int i = 0; i < l.size(); ++i)
        EXPECT_TRUE(l.at(i).startsWith(itensDaEstacao.at(i) + QStringLiteral(": OK")))
            << l.at(i).toStdString();
    EXPECT_TRUE(l.at(7).contains(leitor->leitor())) << l.at(7).toStdString();
    // Asks for the simulator's own port in the text, which shows that the address came from the
    // updated integracao_api row and that the login there succeeded, not merely that something
    // answered.
    EXPECT_TRUE(r.saida.contains(QStringLiteral("autenticado em http://127.0.0.1:") + simulador->porta()));
    // Nothing printed and nothing left behind: the check opens the channels and writes nothing.
    EXPECT_TRUE(fila->recebido().isEmpty());
    EXPECT_FALSE(QFile::exists(e.trabalho.filePath(QStringLiteral("couro.prn"))));
}

// Each case gets a fresh station, breaks one thing, runs the check and compares the whole report:
// exit code, item names and order, the single failure with its cause and advice, and the items
// that must say they were not checked. To add a case, add an entry to the table; the loop needs no
// change.
TEST_F(VerificacaoEstacao, CadaItemQuebradoFalhaSozinhoComCausaECorrecao) {
    struct Caso {
        const char* nome;
        // Runs before verificar and may change the settings text, the environment, the database or
        // the shared print queue. The queue is put back by the loop; the rest goes away with the
        // Estacao.
        std::function<void(Estacao&)> quebrar;
        QString item;               // the one item that fails
        QString causa;              // part of its cause
        QStringList naoVerificados; // items that wait on it
        QString correcao;           // part of what it says to do
    };
    // Opened just to obtain a device path that was real, then closed, so that the path names a
    // reader no longer there. The path is copied before encerrar.
    ParPseudoTerminal desligado;
    ASSERT_TRUE(desligado.pronto());
    const QString portaDesligada = desligado.leitor();
    desligado.encerrar();

    // CUPS takes a CUPS_SERVER that starts with a slash as the path of a local socket; nothing can
    // be listening on this one.
    const QString semCups = QStringLiteral("/nonexistent/korim/cups.sock");
    // The advice depends on the machine that runs the test: with cupsd installed the fix is to
    // start it, without it the fix is to install it. The expectation makes the same choice.
    const QString cupsAusente = QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd"))
                                    ? QStringLiteral("sudo systemctl start cups")
                                    : QStringLiteral("sudo apt-get install cups");
    // Shared by the cases where the login fails. Only the items listed are required to say they
    // were not checked; for the others the loop asks for a line and for no failure.
    const QStringList depoisDoLogin{QStringLiteral("Esquema do banco"),
                                    QStringLiteral("Papel KORIM_USER"),
                                    QStringLiteral("Parâmetros da empresa"),
                                    QStringLiteral("Estação ESTACAO-CHECK"),
                                    QStringLiteral("Leitor 1 (código de barras)"),
                                    QStringLiteral("Impressora da etiqueta de couro"),
                                    QStringLiteral("Serviço de rastreabilidade")};

    // Fields follow Caso: name, the break, the failing item, part of the cause, the waiting items,
    // part of the advice. Causes and advice are fragments, so the report may say more around them.
    const Caso casos[] = {
        {"login errado",
         [](Estacao& e) {
             // If the text did not hold this password the replace would change nothing, the check
             // would pass, and the exit code expected below would expose the case. The new value
             // is also one of the secrets searched for in the output.
             e.configuracao.replace(QStringLiteral("PASSWORD=") + senhaTeste(),
                                    QStringLiteral("PASSWORD=senha-trocada-123"));
         },
         QStringLiteral("Login no banco de dados"), QStringLiteral("password authentication failed"),
         depoisDoLogin, QStringLiteral("confira USER NAME (%1) e PASSWORD").arg(usuarioTeste())},
        {"servidor que não responde",
         [](Estacao& e) {
             // The pattern stops at the newline, so only the SERVER NAME line is replaced. Port 1
             // is expected to have no listener, while the database name is kept, which leaves the
             // server as the one thing wrong.
             e.configuracao.replace(QRegularExpression(QStringLiteral("SERVER NAME=[^\n]*")),
                                    QStringLiteral("SERVER NAME=127.0.0.1:1/") + e.banco.nome());
         },
         QStringLiteral("Login no banco de dados"), QStringLiteral("127.0.0.1"), depoisDoLogin,
         QStringLiteral("listen_addresses")},
        {"banco que não existe",
         [](Estacao& e) {
             // The slash before and the newline after tie the match to the end of the SERVER NAME
             // line, so host and port stay as they were. The newline is part of the match and must
             // be put back, or the next setting would join this line.
             e.configuracao.replace(QStringLiteral("/") + e.banco.nome() + u'\n',
                                    QStringLiteral("/korim_nao_criado\n"));
         },
         QStringLiteral("Login no banco de dados"), QStringLiteral("korim_nao_criado"), depoisDoLogin,
         QStringLiteral("sudo -u postgres createdb korim_nao_criado")},
        {"senha do papel errada",
         [](Estacao& e) {
             // The login itself stays right, so the failure has to come at the role, after the
             // login and the schema have passed.
             e.ambiente.insert(QStringLiteral("KORIM_ROLE_PASSWORD"), QStringLiteral("papel-errado-456"));
         },
         QStringLiteral("Papel KORIM_USER"),
         QStringLiteral("KORIM_USER"),
         {QStringLiteral("Parâmetros da empresa"), QStringLiteral("Serviço de rastreabilidade")},
         QStringLiteral("korim-admin papel senha")},
        {"senha do papel ausente",
         [](Estacao& e) { e.ambiente.insert(QStringLiteral("KORIM_ROLE_PASSWORD"), QString()); },
         QStringLiteral("Papel KORIM_USER"),
         QStringLiteral("não definida"),
         {QStringLiteral("Parâmetros da empresa")},
         QStringLiteral("defina a senha do papel em")},
        {"banco sem o esquema",
         [](Estacao& e) {
             // The name is built from the test database's own, so it does not clash with another
             // run: a database named abc gives abc_vazio. Logins in PostgreSQL belong to the
             // server and not to one database, so the login still works here and the first failure
             // is the missing schema.
             const QString vazio = e.banco.nome() + QStringLiteral("_vazio");
             e.banco.admin(QStringLiteral("CREATE DATABASE %1").arg(vazio));
             e.configuracao.replace(QStringLiteral("/") + e.banco.nome() + u'\n',
                                    QStringLiteral("/") + vazio + u'\n');
         },
         QStringLiteral("Esquema do banco"),
         QStringLiteral("korim_pcp.parametro_balanca"),
         {QStringLiteral("Papel KORIM_USER"), QStringLiteral("Estação ESTACAO-CHECK")},
         QStringLiteral("korim-admin esquema instalar")},
        {"esquema antigo, sem uma tabela",
         [](Estacao& e) { e.banco.admin(QStringLiteral("DROP TABLE korim_ven.layout_exp CASCADE")); },
         QStringLiteral("Esquema do banco"),
         QStringLiteral("faltam korim_ven.layout_exp no banco"),
         {QStringLiteral("Papel KORIM_USER"), QStringLiteral("Estação ESTACAO-CHECK")},
         QStringLiteral("korim-admin esquema atualizar")},
        {"empresa sem a sua linha",
         [](Estacao& e) {
             // Removes the company's row and leaves the station's, so the two items can be told
             // apart: the company fails while the station is still read.
             e.banco.admin(QStringLiteral("DELETE FROM korim_pec.parametros WHERE codigo_empresa = 1"));
         },
         QStringLiteral("Parâmetros da empresa"),
         QStringLiteral("a empresa 1 não tem linha em korim_pec.parametros"),
         // the workstation's row is read all the same; the hide label waits for the company's
         {QStringLiteral("Impressora da etiqueta de couro")},
         QStringLiteral("korim-admin empresa definir 1 CAMPO=VALOR")},
        {"estação sem a sua linha",
         [](Estacao& e) { e.ambiente.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO-NOVA")); },
         QStringLiteral("Estação ESTACAO-NOVA"),
         QStringLiteral("korim_pcp.parametro_balanca"),
         {QStringLiteral("Leitor 1 (código de barras)")},
         QStringLiteral("korim-admin estacao adicionar ESTACAO-NOVA --empresa 1 porta_leitor=/dev/")},
        {"leitor desligado",
         [&](Estacao& e) {
             // The cause is looked for in capitals: a device /dev/pts/7 must show in the failure
             // as /DEV/PTS/7. On the good set-up the path is expected as it was written.
             e.banco.admin(QStringLiteral("UPDATE korim_pcp.parametro_balanca SET porta_leitor = '%1'")
                               .arg(portaDesligada));
         },
         QStringLiteral("Leitor 1 (código de barras)"),
         portaDesligada.toUpper(),
         {},
         QStringLiteral("confira o cabo ou o adaptador do leitor")},
        {"porta da impressora inexistente",
         [](Estacao& e) { e.portaCouro(QStringLiteral("/dev/korim-impressora-inexistente")); },
         QStringLiteral("Impressora da etiqueta de couro"),
         QStringLiteral("/dev/korim-impressora-inexistente"),
         {},
         QStringLiteral("ligue e conecte a impressora")},
        {"sem impressora padrão",
         [&](Estacao&) { fila->semPadrao(); },
         QStringLiteral("Impressora do sistema (etiqueta de identificação)"),
         QStringLiteral("impressora padrão"),
         {},
         QStringLiteral("sudo lpadmin -p Etiquetas -v DISPOSITIVO -E && sudo lpadmin -d Etiquetas")},
        {"fila parada",
         [&](Estacao&) { fila->administrar(QStringLiteral("cupsdisable"), {FilaCupsPrivada::fila}); },
         QStringLiteral("Impressora do sistema (etiqueta de identificação)"),
         QStringLiteral("A fila Etiquetas está parada"),
         {},
         QStringLiteral("sudo cupsenable Etiquetas && sudo cupsaccept Etiquetas")},
        {"fila que recusa trabalhos",
         [&](Estacao&) { fila->administrar(QStringLiteral("cupsreject"), {FilaCupsPrivada::fila}); },
         QStringLiteral("Impressora do sistema (etiqueta de identificação)"),
         QStringLiteral("não está aceitando trabalhos"),
         {},
         QStringLiteral("sudo cupsenable Etiquetas && sudo cupsaccept Etiquetas")},
        {"servidor de impressão parado",
         [&](Estacao& e) { e.ambiente.insert(QStringLiteral("CUPS_SERVER"), semCups); },
         QStringLiteral("Impressora do sistema (etiqueta de identificação)"),
         QStringLiteral("Servidor de impressão %1 indisponível").arg(semCups),
         {},
         cupsAusente},
        {"serviço fora do ar",
         [](Estacao& e) {
             // Replaces the simulator's address with port 1, where no service is expected. The
             // simulator itself keeps running, since the other tests share it.
             e.banco.admin(QStringLiteral("UPDATE korim_mat.integracao_api SET url = 'http://127.0.0.1:1'"));
         },
         QStringLiteral("Serviço de rastreabilidade"),
         QStringLiteral("Autenticação falhou"),
         {},
         QStringLiteral("confira se o serviço está no ar")},
    };
    // The Estacao is built inside the loop, so its database, folder and environment are new for
    // every case and end with it.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Estacao e(*leitor, *simulador);
        // Must come before verificar, which writes the settings file and hands over the
        // environment as they are at that moment.
        c.quebrar(e);
        const ExecucaoHost r = e.verificar();
        // Done right after the run and before any assertion, since the queue is shared with the
        // next case and the ASSERT below can leave the function.
        fila->restaurar();
        EXPECT_EQ(r.codigo, 1) << relato(r).toStdString();
        // Every item has its line, in the same order, whatever failed.
        QStringList nomes;
        // Keeps what stands before the first ": ". A line "Login no banco de dados: FALHA — ..."
        // gives "Login no banco de dados".
        for (const QString& l : linhas(r))
            nomes << l.section(QStringLiteral(": "), 0, 0);
        // (the station's item is named after the station the case runs as)
        if (nomes.size() > 6 && nomes.at(6).startsWith(QStringLiteral("Estação ")))
            nomes.replace(6, QStringLiteral("Estação ESTACAO-CHECK"));
        // One comparison covers the names, their number and their order. The station's name was
        // made uniform just above, because one case runs as ESTACAO-NOVA and its line carries that
        // name.
        EXPECT_EQ(nomes, itensDaEstacao) << relato(r).toStdString();
        // The separator with its colon and dash is matched, not the bare word, so a cause that
        // happens to contain FALHA is not counted as a failed item.
        const QStringList falhas = linhas(r).filter(QStringLiteral(": FALHA — "));
        // Exactly one failure: items that depend on the broken one must say NÃO VERIFICADO and not
        // fail as well. It is an ASSERT because constFirst needs a list that is not empty.
        ASSERT_EQ(falhas.size(), 1) << relato(r).toStdString();
        const QString& falha = falhas.constFirst();
        EXPECT_TRUE(falha.startsWith(c.item + QStringLiteral(": FALHA — "))) << falha.toStdString();
        EXPECT_TRUE(falha.contains(c.causa)) << falha.toStdString() << "\n  lacks: " << c.causa.toStdString();
        // Takes everything after the first " — O que fazer: ", so the fix must stand in the advice
        // and not in the cause. A line without that separator gives an empty text and fails.
        EXPECT_TRUE(falha.section(QStringLiteral(" — O que fazer: "), 1).contains(c.correcao))
            << falha.toStdString() << "\n  lacks: " << c.correcao.toStdString();
        // The names go through escape because some hold parentheses, as in "Leitor 1 (código de
        // barras)", which a pattern would read as a group. The ^ ties the match to the line's own
        // item, since the same name can also appear after "depende de: " on another line.
        for (const QString& item : c.naoVerificados)
            EXPECT_EQ(linhas(r)
                          .filter(QRegularExpression(QStringLiteral("^%1: NÃO VERIFICADO — depende de: ")
                                                         .arg(QRegularExpression::escape(item))))
                          .size(),
                      1)
                << item.toStdString() << "\n"
                << relato(r).toStdString();
        // No secret reaches the report.
        for (const QString& segredo :
             {QStringLiteral("senha-trocada-123"), QStringLiteral("papel-errado-456")})
            EXPECT_FALSE(relato(r).contains(segredo)) << segredo.toStdString();
        // This database was created by the case itself, beside the one the Estacao holds, so it is
        // dropped here. FORCE ends connections still open to it, which would otherwise make the
        // DROP fail.
        if (QString::fromLatin1(c.nome) == QStringLiteral("banco sem o esquema"))
            e.banco.admin(QStringLiteral("DROP DATABASE %1_vazio WITH (FORCE)").arg(e.banco.nome()));
    }
}

namespace {

const QString itemArquivo = QStringLiteral("Arquivo de configuração");

// The line of `item` in the report; empty when there is none.
QString linhaDe(const ExecucaoHost& r, const QString& item) {
    // The ": " after the name is part of the match, so an item whose name merely begins with the
    // one asked for is not taken.
    for (const QString& l : linhas(r))
        if (l.startsWith(item + QStringLiteral(": ")))
            return l;
    // An empty text makes the callers' startsWith and contains checks fail with a message. A
    // caller that checks for the absence of something has to test for empty first.
    return QString();
}

// A report whose settings file failed: the failure says the fix, and the check went on: the library
// loaded, the printers were checked, the database's items ran or say what they wait for.
void confereArquivoComFalha(const ExecucaoHost& r, const QString& causa, const QString& correcao,
                            bool comTexto) {
    // With --check a bad settings file is a failed item, exit 1. Starting the station with the
    // same file ends with 2, as a later test expects.
    EXPECT_EQ(r.codigo, 1) << relato(r).toStdString();
    const QStringList l = linhas(r);
    // Stops here when lines are missing, since the checks below index the first two directly.
    ASSERT_GE(l.size(), 12) << relato(r).toStdString();
    EXPECT_TRUE(l.at(0).startsWith(itemArquivo + QStringLiteral(": FALHA — "))) << l.at(0).toStdString();
    // Section 0 is the part before the advice and section 1 the part after it, so a cause found in
    // the advice, or the other way round, does not count.
    EXPECT_TRUE(l.at(0).section(QStringLiteral(" — O que fazer: "), 0, 0).contains(causa))
        << l.at(0).toStdString() << "\n  lacks: " << causa.toStdString();
    EXPECT_TRUE(l.at(0).section(QStringLiteral(" — O que fazer: "), 1).contains(correcao))
        << l.at(0).toStdString() << "\n  lacks: " << correcao.toStdString();
    EXPECT_TRUE(l.at(1).startsWith(QStringLiteral("Biblioteca da estação: OK"))) << relato(r).toStdString();
    // The login line tells whether the host used the text. An accessible-to-others file was read,
    // so the login is tried and fails on port 1; a missing, unreadable or malformed one leaves
    // nothing to log in with, and the line names the file as what it waits for.
    const QString login = linhaDe(r, QStringLiteral("Login no banco de dados"));
    if (comTexto)
        // The file was read: the login ran with it (and fails on a server that is not there).
        EXPECT_TRUE(login.startsWith(QStringLiteral("Login no banco de dados: FALHA — ")))
            << login.toStdString();
    else
        EXPECT_EQ(login,
                  QStringLiteral("Login no banco de dados: NÃO VERIFICADO — depende de: ") + itemArquivo);
    // What needs no database is checked all the same.
    const QString impressora =
        linhaDe(r, QStringLiteral("Impressora do sistema (etiqueta de identificação)"));
    // Needed before the next check: an empty line would also lack NÃO VERIFICADO and pass it.
    // Whether the printer is OK or fails is left open, because that depends on the machine.
    EXPECT_FALSE(impressora.isEmpty()) << relato(r).toStdString();
    EXPECT_FALSE(impressora.contains(QStringLiteral("NÃO VERIFICADO"))) << impressora.toStdString();
    // These wait in both situations, whether the login failed or was not tried. The text after
    // "depende de: " is not compared, since what it names differs between the two.
    for (const QString& item :
         {QStringLiteral("Esquema do banco"), QStringLiteral("Papel KORIM_USER"),
          QStringLiteral("Parâmetros da empresa"), QStringLiteral("Leitor 1 (código de barras)"),
          QStringLiteral("Leitor 2 (RFID)"), QStringLiteral("Impressora da etiqueta de couro"),
          QStringLiteral("Serviço de rastreabilidade")})
        EXPECT_TRUE(linhaDe(r, item).contains(QStringLiteral(": NÃO VERIFICADO — depende de: ")))
            << item.toStdString() << "\n"
            << relato(r).toStdString();
}

// Writes the text as UTF-8, sets the exact permissions and returns the path for use in place. A
// failed write is recorded with ADD_FAILURE because an ASSERT cannot be used in a function that
// returns a value.
QString escreverArquivo(const QString& caminho, const QString& texto, QFile::Permissions permissoes) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0)
        ADD_FAILURE() << "cannot write " << caminho.toStdString();
    f.close();
    // Set explicitly after writing, so the result does not depend on the umask of whoever runs the
    // tests; the permissions are what several cases are about.
    f.setPermissions(permissoes);
    return caminho;
}

// Well formed, so reading it succeeds, but it points at port 1, where the login fails. This lets a
// test tell "text read" from "text not read" without needing a database.
const QString semServidor =
    QStringLiteral("SERVER NAME=127.0.0.1:1/korim\nUSER NAME=korim_app\nPASSWORD=x\nDEFAULT "
                   "COMPANY=1\nDRIVER NAME=PostgreSQL\n");
// Mode 0600, the one the check accepts for a user's own file; the next constant adds reading for
// group and others, 0644, which it reports.
const QFile::Permissions doDono = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions paraTodos = doDono | QFile::ReadGroup | QFile::ReadOther;

} // namespace

// Whatever is wrong with the settings file, every item still has its line.
TEST(VerificacaoHost, ArquivoDeConfiguracaoComFalhaNaoParaAVerificacao) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString aberto =
        escreverArquivo(pasta.filePath(QStringLiteral("aberto.conf")), semServidor, paraTodos);
    const QString malformado =
        escreverArquivo(pasta.filePath(QStringLiteral("malformado.conf")),
                        QStringLiteral("SERVER NAME=x/y\nesta linha não tem igual\n"), doDono);
    // Both folders are left uncreated, so a host started without --settings finds no file of the
    // user's in them, whatever the tester has in the real home.
    QProcessEnvironment semArquivos = ambienteHost();
    semArquivos.insert(QStringLiteral("HOME"), pasta.filePath(QStringLiteral("casa")));
    semArquivos.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta.filePath(QStringLiteral("config")));
    // The environment does not move this path, so when the machine has the file the search would
    // succeed and the last case cannot be set up.
    const bool haArquivoDoSistema = QFileInfo::exists(QStringLiteral("/etc/korim/estacao.conf"));

    struct Caso {
        QStringList argumentos;
        QProcessEnvironment ambiente;
        QString causa;
        QString correcao;
        bool comTexto; // the text was read (the check goes on with it)
    };
    // The second case expects different advice by who runs the test: root is told "sudo chmod
    // o-rwx", another user "chmod 0600". It is also the one case whose text is still used, hence
    // true at the end.
    const Caso casos[] = {
        {{QStringLiteral("--settings"), QStringLiteral("/nonexistent/korim/estacao.conf")},
         ambienteHost(),
         QStringLiteral("arquivo de configuração não encontrado"),
         QStringLiteral("sudoedit /nonexistent/korim/estacao.conf"),
         false},
        {{QStringLiteral("--settings"), aberto},
         ambienteHost(),
         QStringLiteral("acessível a outros usuários: ") + aberto,
         (::geteuid() == 0 ? QStringLiteral("sudo chmod o-rwx ") : QStringLiteral("chmod 0600 ")) + aberto,
         true},
        {{QStringLiteral("--settings"), malformado},
         ambienteHost(),
         QStringLiteral("linha 2: esperado NOME=valor"),
         QStringLiteral("corrija o arquivo ") + malformado,
         false},
        {{},
         semArquivos,
         QStringLiteral("não encontrado"),
         QStringLiteral("sudoedit /etc/korim/estacao.conf"),
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        // No arguments marks the case that searches the default places; the others name their file
        // and run on every machine.
        if (c.argumentos.isEmpty() && haArquivoDoSistema) {
            std::cout
                << "skipped a case: /etc/korim/estacao.conf exists here, so some file is always found\n";
            continue;
        }
        // The ASSERTs inside leave just that function, so a case that fails does not keep the
        // remaining ones from running.
        confereArquivoComFalha(
            executarHost(QStringList{QStringLiteral("--check")} + c.argumentos +
                             QStringList{QStringLiteral("--library"), QStringLiteral(KORIM_BIBLIOTECA)},
                         c.ambiente, 60000),
            c.causa, c.correcao, c.comTexto);
    }
}

// Without the library none of its items can run: they say so in one line.
TEST(VerificacaoHost, SemBiblioteca) {
    // The settings file is good, so its item passes and the library is the one thing missing. No
    // login is tried, so the unreachable server in the text plays no part.
    const ExecucaoHost r = executarHost({QStringLiteral("--check"), QStringLiteral("--settings"),
                                         arquivoConfiguracao(semServidor), QStringLiteral("--library"),
                                         QStringLiteral("/nonexistent/libpontocontrole1.so")},
                                        ambienteHost(), 30000);
    EXPECT_EQ(r.codigo, 1);
    // The first two lines are compared with themselves, so this fixes the number of lines at three
    // and the wording of the third; the first two are checked below. value() gives an empty text
    // past the end, so a short report fails here instead of reading out of range.
    EXPECT_EQ(
        linhas(r),
        (QStringList{linhas(r).value(0), linhas(r).value(1),
                     QStringLiteral("Itens da estação: NÃO VERIFICADO — depende de: Biblioteca da estação")}))
        << relato(r).toStdString();
    EXPECT_TRUE(linhas(r).value(0).startsWith(itemArquivo + QStringLiteral(": OK")))
        << relato(r).toStdString();
    const QString biblioteca = linhas(r).value(1);
    EXPECT_TRUE(biblioteca.startsWith(
        QStringLiteral("Biblioteca da estação: FALHA — não foi possível carregar a biblioteca")))
        << biblioteca.toStdString();
    EXPECT_TRUE(biblioteca.section(QStringLiteral(" — O que fazer: "), 1)
                    .contains(QStringLiteral("--library CAMINHO")))
        << biblioteca.toStdString();
}

namespace {

// The user `nobody`, for what root cannot be refused: a home of its own (also its configuration and
// runtime folders) under a folder it may enter; files for it are written there.
class OutroUsuario {
public:
    // Leaves pronto_ false on any early return or failed call, so callers must check pronto()
    // before using the rest. Giving the folder away with chown needs root, which the tests check
    // before building one.
    OutroUsuario() {
        const passwd* pw = ::getpwnam("nobody");
        if (!pw || !pasta_.isValid())
            return;
        uid_ = pw->pw_uid;
        gid_ = pw->pw_gid;
        // QTemporaryDir makes its folder for the owner alone. Mode 0755 lets nobody pass through
        // to the files inside, while their own permissions still decide who reads them.
        QFile::setPermissions(pasta_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther);
        casa_ = pasta_.filePath(QStringLiteral("casa"));
        QDir().mkpath(casa_);
        // Owned by the user with mode 0700, as a runtime folder has to be; ambiente() uses this
        // same folder for XDG_RUNTIME_DIR.
        pronto_ = ::chown(QFile::encodeName(casa_).constData(), uid_, gid_) == 0 &&
                  ::chmod(QFile::encodeName(casa_).constData(), 0700) == 0;
    }
    bool pronto() const { return pronto_; }
    const QString& casa() const { return casa_; }
    gid_t grupo() const { return gid_; }

    // A file with this owner, group and mode, in a folder anyone may enter.
    QString arquivo(const QString& nome, const QString& texto, uid_t dono, gid_t grupo, mode_t modo) const {
        // Written first as the test's own user with mode 0600, then given its owner and group, and
        // last its mode. The checks are EXPECT and not ASSERT because the function returns a
        // value.
        const QString caminho = escreverArquivo(pasta_.filePath(nome), texto, doDono);
        EXPECT_EQ(::chown(QFile::encodeName(caminho).constData(), dono, grupo), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(caminho).constData(), modo), 0);
        return caminho;
    }
    uid_t uid() const { return uid_; }

    // setpriv as nobody with `grupo` its only group (no supplementary ones: a session that began
    // before the user was given any).
    QStringList prefixo(gid_t grupo) const {
        // The host's program and arguments follow this list, and "--" keeps setpriv from taking
        // them as its own options. The supplementary groups are cleared because those of root
        // would otherwise pass to the host and could open the very files it should be refused.
        return {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(uid_),
                QStringLiteral("--regid=%1").arg(grupo), QStringLiteral("--clear-groups"),
                QStringLiteral("--")};
    }
    // Works on a copy of the given environment and replaces the entries that point to root's own
    // places. Other entries, such as ClientName, are kept.
    QProcessEnvironment ambiente(QProcessEnvironment e) const {
        e.insert(QStringLiteral("HOME"), casa_);
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), casa_);
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa_);
        e.insert(QStringLiteral("USER"), QStringLiteral("nobody"));
        return e;
    }

private:
    QTemporaryDir pasta_;
    QString casa_;
    // Zero is root's id until the constructor fills it in, one more reason to check pronto()
    // first.
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool pronto_ = false;
};

// Returns -1 for a group the machine lacks, not 0, because 0 is a real group, root's.
gid_t idGrupo(const char* nome) {
    const group* g = ::getgrnam(nome);
    return g ? g->gr_gid : gid_t(-1);
}

} // namespace

// An operator who may not read the workstation's settings is told how to get in: the group, by the
// operator's own name, or a new session when the group came after this one began.
TEST(VerificacaoOutroUsuario, ArquivoQueOOperadorNaoLe) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the check runs as nobody over files owned by root";
    const OutroUsuario u;
    ASSERT_TRUE(u.pronto());
    const gid_t daemon = idGrupo("daemon");
    ASSERT_NE(daemon, gid_t(-1));
    // The cases need two groups that differ: one that nobody belongs to and one that it does not.
    // Were they the same, the first case would give read access to the file instead of refusing
    // it.
    ASSERT_NE(daemon, u.grupo());

    struct Caso {
        const char* nome;
        uid_t dono;
        gid_t grupo;
        mode_t modo;
        // The one group the process runs with. It can differ from the group the system's user
        // database gives the user, and that difference is what the second case tests.
        gid_t grupoDaSessao;
        QString causa;
        QString correcao; // "%1" is the file
        bool comTexto;
    };
    // In the first case the file is root:daemon 0640 and nobody is not in daemon, so the advice is
    // to join it. In the second the file has nobody's own group but the process runs with daemon,
    // so a new session is enough. In the third the group cannot read at all, so group and mode
    // must change too. In the fourth the file is readable and too open, so its text is still used.
    const Caso casos[] = {
        {"fora do grupo do arquivo", 0, daemon, 0640, u.grupo(), QStringLiteral("ilegível"),
         QStringLiteral("sudo adduser nobody daemon; depois saia da sessão e entre de novo"), false},
        {"no grupo, mas a sessão é anterior", 0, u.grupo(), 0640, daemon, QStringLiteral("ilegível"),
         QStringLiteral("saia da sessão e entre de novo (ou newgrp nogroup)"), false},
        {"grupo sem leitura", 0, 0, 0600, u.grupo(), QStringLiteral("ilegível"),
         QStringLiteral("sudo chgrp korim %1 && sudo chmod g+r %1 && sudo adduser nobody korim"), false},
        {"arquivo do próprio usuário aberto a outros", u.uid(), u.grupo(), 0644, u.grupo(),
         QStringLiteral("acessível a outros usuários"), QStringLiteral("chmod 0600 %1"), true},
    };
    // Numbers the files, estacao-1.conf and on, so no case writes over a file whose owner and mode
    // an earlier one has set.
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo =
            u.arquivo(QStringLiteral("estacao-%1.conf").arg(++n), semServidor, c.dono, c.grupo, c.modo);
        // arg fills every %1 in the text, both of them in the chgrp and chmod advice. Texts
        // without the mark are left alone, since arg would warn about a missing place.
        const QString correcao =
            c.correcao.contains(QStringLiteral("%1")) ? c.correcao.arg(arquivo) : c.correcao;
        confereArquivoComFalha(
            executarHostPor(u.prefixo(c.grupoDaSessao),
                            {QStringLiteral("--check"), QStringLiteral("--settings"), arquivo,
                             QStringLiteral("--library"), QStringLiteral(KORIM_BIBLIOTECA)},
                            u.ambiente(ambienteHost()), 60000),
            c.causa, correcao, c.comTexto);
        // The station refuses to start with the same fix (a usage/settings exit).
        const ExecucaoHost inicio =
            executarHostPor(u.prefixo(c.grupoDaSessao),
                            {QStringLiteral("--settings"), arquivo, QStringLiteral("--library"),
                             QStringLiteral(KORIM_BIBLIOTECA)},
                            u.ambiente(ambienteHost()), 60000);
        EXPECT_EQ(inicio.codigo, 2) << relato(inicio).toStdString();
        // Started without --check there is no report, so the advice is looked for in the error
        // lines.
        EXPECT_TRUE(inicio.linhasErro.join(u'\n').contains(correcao))
            << relato(inicio).toStdString() << "\n  lacks: " << correcao.toStdString();
    }
}

// A serial reader this user may not open: join the device's group.
TEST_F(VerificacaoEstacao, LeitorQueOOperadorNaoAbre) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the check runs as nobody over a device owned by root";
    const OutroUsuario u;
    ASSERT_TRUE(u.pronto());
    const gid_t dialout = idGrupo("dialout");
    ASSERT_NE(dialout, gid_t(-1));
    // A terminal of its own, because the owner and mode of the device are changed below and the
    // suite's shared reader must stay usable by the other tests.
    ParPseudoTerminal proprio;
    ASSERT_TRUE(proprio.pronto());
    // Resolves any link, so that chown, chmod and the database row all speak of the device itself.
    // The result is empty when the path does not exist, which the next line catches.
    const QString dispositivo = QFileInfo(proprio.leitor()).canonicalFilePath();
    ASSERT_FALSE(dispositivo.isEmpty());
    // Owner root, group dialout, mode 0660 after the next line: nobody, running with its own group
    // alone, falls under "others" and is refused.
    ASSERT_EQ(::chown(QFile::encodeName(dispositivo).constData(), 0, dialout), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dispositivo).constData(), 0660), 0);

    Estacao e(proprio, *simulador);
    // Replaces the path the Estacao put in the row with the resolved one, the device whose
    // permissions were just changed.
    e.banco.admin(
        QStringLiteral("UPDATE korim_pcp.parametro_balanca SET porta_leitor = '%1'").arg(dispositivo));
    // The station's own folder belongs to root and is closed to nobody. Left there, the label file
    // would fail as well and the count of one failure at the end would not hold.
    e.portaCouro(u.casa() + QStringLiteral("/couro.prn"));
    // Owned by nobody with mode 0600, so that the settings item passes. It takes configuracao as
    // it is now; later edits to that text would not reach the host.
    e.arquivo = u.arquivo(QStringLiteral("estacao.conf"), e.configuracao, u.uid(), u.grupo(), 0600);
    e.prefixo = u.prefixo(u.grupo());
    // Built on the station's environment so that ClientName stays. The work folder is then set
    // again on the next line, because the value kept from the station is the folder nobody cannot
    // enter.
    e.ambiente = u.ambiente(e.ambiente);
    e.ambiente.insert(QStringLiteral("KORIM_WORK_DIR"), u.casa());
    const ExecucaoHost r = e.verificar();
    EXPECT_EQ(r.codigo, 1) << relato(r).toStdString();
    const QString leitor1 = linhaDe(r, QStringLiteral("Leitor 1 (código de barras)"));
    EXPECT_TRUE(leitor1.startsWith(QStringLiteral("Leitor 1 (código de barras): FALHA — ")))
        << relato(r).toStdString();
    // Compared from the start of the advice, so joining the group is the first thing the operator
    // is told.
    EXPECT_TRUE(
        leitor1.section(QStringLiteral(" — O que fazer: "), 1)
            .startsWith(QStringLiteral("sudo adduser nobody dialout; depois saia da sessão e entre de novo")))
        << leitor1.toStdString();
    // Shows that the refused device is the one thing wrong: settings, label file and the rest
    // still pass or wait for user nobody.
    EXPECT_EQ(linhas(r).filter(QStringLiteral(": FALHA — ")).size(), 1) << relato(r).toStdString();
}

// Refusals the private cluster does not make (it takes passwords on its socket and over TCP): the
// server's own texts, in English and in Portuguese, each with its fix.
TEST(CorrecaoLogin, CadaRecusaDoServidorDizOQueFazer) {
    // Calls correcaoLogin directly with a server's message and the connection settings; no host or
    // database runs here.
    korim::ConfiguracaoConexao c;
    c.serverName = QStringLiteral("/var/run/postgresql:5432/korim");
    c.userName = QStringLiteral("korim_app");
    // Peer and password refusals appear with Portuguese wording as well, since the server answers
    // in its own language. The expected texts are fragments; the two peer cases each look for a
    // different half of the advice.
    const struct {
        const char* causa;
        const char* correcao;
    } casos[] = {
        {"connection to server on socket \"/var/run/postgresql/.s.PGSQL.5432\" failed: FATAL:  Peer "
         "authentication failed for user \"korim_app\"",
         "use o endereço TCP em SERVER NAME (127.0.0.1:5432/korim"},
        {"FATAL:  autenticação do tipo peer falhou para usuário \"korim_app\"",
         "ou acrescente uma linha host para o login korim_app no pg_hba.conf do servidor"},
        {"FATAL:  Ident authentication failed for user \"korim_app\"", "use o endereço TCP em SERVER NAME"},
        {"FATAL:  no pg_hba.conf entry for host \"10.0.0.5\", user \"korim_app\", database \"korim\", no "
         "encryption",
         "acrescente uma linha host para o login korim_app vindo desta estação no pg_hba.conf"},
        {"FATAL:  role \"korim_app\" does not exist", "korim-admin login criar korim_app"},
        {"FATAL:  autenticação do tipo senha falhou para o usuário \"korim_app\"",
         "confira USER NAME (korim_app) e PASSWORD"},
    };
    for (const auto& caso : casos) {
        const QString correcao = korim::diagnostico::correcaoLogin(QString::fromUtf8(caso.causa), c);
        EXPECT_TRUE(correcao.contains(QString::fromUtf8(caso.correcao)))
            << caso.causa << "\n  gives: " << correcao.toStdString();
    }
}
