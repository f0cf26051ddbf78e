// The scripted shift end to end: korim-host drives the real station window of the built library on
// the demo slaughter day, with reader 1 on a pseudo-terminal and the service simulator answering.
#include "host/resumo_turno.h"
#include "tests/host/apoio_biblioteca.h"
#include "tests/host/processo_host.h"
#include "tests/host/simulador_processo.h"
#include "tests/labels/fila_cups.h"
#include "tests/peripherals/pseudo_terminal.h"
#include "tests/support/banco_teste.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korim::teste;

namespace {

// One animal of the demo day's lot 2, confirmed, then the window closed.
QString roteiroUmAnimalDoLote2() {
    return QStringLiteral(R"(
abrir
lote 2
tecla F3
animal
tecla F2
digitar 0105540033083655
tecla Enter
mensagem Brinco OK
tecla F4
digitar 004101
tecla F9
digitar BOI
tecla F10
digitar REC-05
tecla F12
mensagem CONFIRMADO!
fechar
)");
}

const QString estacao = QStringLiteral("ESTACAO-HOST");

QProcessEnvironment ambienteEstacao(const QTemporaryDir& trabalho) {
    QProcessEnvironment e = ambienteHost();
    e.insert(QStringLiteral("ClientName"), estacao);
    e.insert(QStringLiteral("KORIM_WORK_DIR"), trabalho.path());
    return e;
}

QStringList argumentos(const BancoTeste& banco, const QString& roteiro) {
    return {QStringLiteral("--settings"), arquivoConfiguracao(banco.textoConfiguracao()),
            QStringLiteral("--library"),  QStringLiteral(KORIM_BIBLIOTECA),
            QStringLiteral("--script"),   arquivoConfiguracao(roteiro)};
}

QString relato(const ExecucaoHost& r) {
    return r.saida + (r.linhasLog + r.linhasErro).join(u'\n');
}

} // namespace

TEST(HostTurno, LeitorSerialTeclasEConfirmaGravamOsAnimais) {
    BancoTeste banco;
    carregaDemo(banco);
    SimuladorProcesso simulador(QStringLiteral(KORIM_SIMULADOR), banco);
    ParPseudoTerminal leitor;
    ASSERT_TRUE(leitor.pronto());
    // Reader 1 of this workstation is a serial barcode reader on the pseudo-terminal, CR-terminated.
    banco.admin(
        QStringLiteral(
            "INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, porta_leitor, tipo_leitor, "
            "string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, "
            "bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, ativa_leitor_2, "
            "terminal_sem_porta_serial) VALUES ('%1', 1, '%2', 'S', NULL, chr(13), 9600, 8, 1, "
            "'NENHUM', 'NENHUM', 0, 0)")
            .arg(estacao, leitor.leitor()));
    QTemporaryDir trabalho;

    const QString roteiro =
        QStringLiteral(R"(
abrir
serial %1 "" "\r"
lote 2
tecla F3
campo lblDescricaoLote 2

animal primeiro
ler-serial 0105540033083655
mensagem Brinco OK
campo edtSexo M
# the badge is typed in its field (F4 puts the focus there)
tecla F4
digitar 004101
tecla F9
campo edtCracha 004101
digitar BOI
tecla F10
digitar REC-05
tecla F1
digitar C
tecla F11
digitar 3
ler-serial 900000
mensagem CONFIRMADO!

animal segundo, vacinação vencida
ler-serial 0105540033085777
mensagem VACINAÇÃO AFTOSA VENCIDA
tecla F4
digitar 004101
tecla Enter
mensagem Crachá já lido nesta data de abate (%2) !
tecla F4
digitar 004102
tecla F9
digitar BOI
tecla F12
mensagem CONFIRMADO!

animal o primeiro de novo
ler-serial 0105540033083655
mensagem Brinco já foi lido
fechar
)")
            .arg(leitor.dispositivo(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const ExecucaoHost r = executarHost(argumentos(banco, roteiro), ambienteEstacao(trabalho));
    ASSERT_EQ(r.codigo, 0) << relato(r).toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Registros gravados neste turno: 2")))
        << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Roteiro cumprido sem falhas.")));

    // What the station wrote: the ear tags came from the reader (not typed), the second animal is NE with
    // its pre-slaughter anomaly at the pen control point.
    const QString linhas =
        banco
            .adminValor(QStringLiteral(
                "SELECT string_agg(concat_ws('/', numero_brinco, cracha, sexo, resultado_classificacao, "
                "manual, "
                "id_lote_abate, id_especie, id_tipificacao, id_qualidade), ' ' ORDER BY sequencia_abate) "
                "FROM korim_pec.registro_abate WHERE id_lote_abate = 9102"))
            .toString();
    // Typification and quality stay in the working record from one animal to the next.
    EXPECT_EQ(linhas.toStdString(),
              "105540033083655/004101/M/EX/0/9102/1/1/3 105540033085777/004102/M/NE/0/9102/1/1/3");
    EXPECT_EQ(banco
                  .adminValor(QStringLiteral(
                      "SELECT string_agg(h.motivo_desclassificacao || '@' || h.ponto_controle, ',') "
                      "FROM korim_pec.historico_anomalia h JOIN korim_pec.registro_abate r USING "
                      "(id_registro_abate) "
                      "WHERE r.numero_brinco = '105540033085777'"))
                  .toString()
                  .toStdString(),
              "VACINA@CUR");
}

TEST(HostTurno, FalhasDoRoteiroSaoRelatadasEDaoSaidaNaoZero) {
    BancoTeste banco;
    carregaDemo(banco);
    QTemporaryDir trabalho;
    // The lot search comes up without an answer queued; an expectation that does not hold; an answer
    // no dialog takes. The shift goes on after each and ends with status 6.
    const QString roteiro = QStringLiteral("abrir nao-modal\n"
                                           "tecla F3\n"
                                           "mensagem Isto não está na tela\n"
                                           "responder 01/01/2030\n"
                                           "tecla F2\n"
                                           "mensagem Selecione o Lote para informar o Brinco!\n");
    const ExecucaoHost r = executarHost(argumentos(banco, roteiro), ambienteEstacao(trabalho));
    EXPECT_EQ(r.codigo, 6) << relato(r).toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("diálogo «Pesquisa Lote»"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("pesquisa de lote sem resposta no roteiro")));
    EXPECT_TRUE(
        r.saida.contains(QStringLiteral("linha 3 (mensagem Isto não está na tela): mensagem: esperado")));
    EXPECT_TRUE(r.saida.contains(QStringLiteral("resposta da linha 4 não usada por nenhum diálogo")));
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Falhas do roteiro: 3"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Registros gravados neste turno: 0")));
}

TEST(HostTurno, AberturaModalRecusadaPeloRelogioDoServidor) {
    BancoTeste banco;
    carregaDemo(banco);
    deslocaRelogioServidor(banco, 4 * 3600);
    QTemporaryDir trabalho;
    const QString roteiro =
        QStringLiteral("abrir modal\n"
                       "dialogo Data/hora do servidor é muito diferente do computador local.\n");
    const ExecucaoHost r = executarHost(argumentos(banco, roteiro), ambienteEstacao(trabalho));
    EXPECT_EQ(r.codigo, 0) << relato(r).toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("a estação não abriu"))) << r.saida.toStdString();
}

// The summary counts the labels a file holds: complete ZPL labels, whatever the size of the pieces
// the file is read in.
TEST(HostTurnoEtiquetas, ContaAsEtiquetasZplCompletas) {
    struct Caso {
        const char* nome;
        QByteArray bytes;
        int etiquetas;
    };
    const Caso casos[] = {
        {"vazio", "", 0},
        {"duas etiquetas", "^XA^CI28^FO30,25^FDSEQ 1^FS^XZ\n^XA^FDSEQ 2^FS^XZ\n", 2},
        {"comandos em minúsculas", "^xa^fdSEQ 3^fs^xz", 1},
        {"a última sem ^XZ não conta", "^XA^FD1^FS^XZ^XA^FD2^FS", 1},
        {"^XZ sem ^XA", "^FD1^FS^XZ", 0},
        {"^XA repetido abre uma só", "^XA^XA^FD1^FS^XZ", 1},
        {"XA e XZ sem circunflexo no texto", "^XA^FDXAXZ ~XZ^FS^XZ", 1},
        {"gráfico antes da etiqueta", "~DGR:COURO.GRF,00008,001,183C7EFFFF7E3C18^XA^XGR:COURO.GRF,1,1^FS^XZ",
         1},
    };
    for (const Caso& c : casos) {
        korim::host::ContagemEtiquetasZpl inteira;
        inteira.ler(c.bytes);
        EXPECT_EQ(inteira.etiquetas(), c.etiquetas) << c.nome;
        korim::host::ContagemEtiquetasZpl aosBytes;
        for (qsizetype i = 0; i < c.bytes.size(); ++i)
            aosBytes.ler(QByteArrayView(c.bytes.constData() + i, 1));
        EXPECT_EQ(aosBytes.etiquetas(), c.etiquetas) << c.nome << " (byte a byte)";
    }
}

// The shift's summary names each label file it is told of and how many labels it holds: the hide
// label port of the station (a file), a file printed before, and one no label reached.
TEST(HostTurno, ResumoNomeiaOsArquivosDeEtiquetasESuasContagens) {
    BancoTeste banco;
    carregaDemo(banco);
    SimuladorProcesso simulador(QStringLiteral(KORIM_SIMULADOR), banco);
    QTemporaryDir trabalho;
    ASSERT_TRUE(trabalho.isValid());
    const QString couro = trabalho.filePath(QStringLiteral("etiqueta_couro.prn"));
    const QString anterior = trabalho.filePath(QStringLiteral("anterior.prn"));
    const QString ausente = trabalho.filePath(QStringLiteral("etiqueta_identificacao.prn"));
    {
        QFile f(anterior);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("^XA^FD1^FS^XZ\n^XA^FD2^FS^XZ\n^XA^FD3^FS^XZ\n");
    }
    // Lot 2's order asks for hide labels; the station sends them to a file.
    banco.admin(QStringLiteral("UPDATE korim_pec.parametros SET porta_impressao_ponto1_couro = '%1' "
                               "WHERE codigo_empresa = 1;"
                               "UPDATE korim_pec.ordem_compra_gado SET imprimir_etiqueta_couro = 1 "
                               "WHERE id_ordem_compra_gado = 5513")
                    .arg(couro));
    const QString roteiro = roteiroUmAnimalDoLote2();
    QProcessEnvironment ambiente = ambienteEstacao(trabalho);
    ambiente.insert(QStringLiteral("KORIM_ETIQUETAS_TURNO"),
                    QStringList{couro, anterior, ausente}.join(u':'));
    const ExecucaoHost r = executarHost(argumentos(banco, roteiro), ambiente);
    ASSERT_EQ(r.codigo, 0) << relato(r).toStdString();
    const QString esperado = QStringLiteral("Etiquetas impressas:\n"
                                            "  %1: 1 etiqueta(s)\n"
                                            "  %2: 3 etiqueta(s)\n"
                                            "  %3: nenhuma etiqueta contada (o arquivo não existe)\n")
                                 .arg(couro, anterior, ausente);
    EXPECT_TRUE(r.saida.contains(esperado)) << r.saida.toStdString();
}

// SERVER NAME listing a primary and a standby, one of them down: the summary reads the registrations
// from the server the station wrote them to, whatever the order of the list.
TEST(HostTurno, ResumoLeOServidorDaListaDePrimarioEStandby) {
    const Cluster& cluster = Cluster::atual();
    const QString ativo = QStringLiteral("%1:%2").arg(cluster.socket).arg(cluster.porta);
    // Nothing listens on port 1 of the loopback: a standby that is down.
    const QString fora = QStringLiteral("127.0.0.1:1");
    struct Caso {
        const char* nome;
        QString servidores;
    };
    const Caso casos[] = {
        {"primário, depois um standby fora do ar", ativo + u',' + fora},
        {"um fora do ar, depois o primário, com espaço depois da vírgula",
         fora + QStringLiteral(", ") + ativo},
    };
    const QString roteiro = roteiroUmAnimalDoLote2();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        BancoTeste banco;
        carregaDemo(banco);
        SimuladorProcesso simulador(QStringLiteral(KORIM_SIMULADOR), banco);
        QTemporaryDir trabalho;
        const QString configuracao =
            QStringLiteral("SERVER NAME=%1/%2\nUSER NAME=%3\nPASSWORD=%4\nDEFAULT COMPANY=1\n"
                           "DRIVER NAME=PostgreSQL\n")
                .arg(c.servidores, banco.nome(), usuarioTeste(), senhaTeste());
        const QStringList args{QStringLiteral("--settings"), arquivoConfiguracao(configuracao),
                               QStringLiteral("--library"),  QStringLiteral(KORIM_BIBLIOTECA),
                               QStringLiteral("--script"),   arquivoConfiguracao(roteiro)};
        const ExecucaoHost r = executarHost(args, ambienteEstacao(trabalho));
        ASSERT_EQ(r.codigo, 0) << relato(r).toStdString();
        EXPECT_FALSE(r.saida.contains(QStringLiteral("não serão listados"))) << r.saida.toStdString();
        EXPECT_TRUE(r.saida.contains(QStringLiteral("Registros gravados neste turno: 1")))
            << r.saida.toStdString();
        EXPECT_TRUE(r.saida.contains(QRegularExpression(
            QStringLiteral("\\n  0*\\d+ +105540033083655 +M +\\S+ +\\(gravado neste turno\\)\\n"))))
            << r.saida.toStdString();
    }
}

namespace {
QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int etiquetasZpl(const QByteArray& bytes) {
    korim::host::ContagemEtiquetasZpl contagem;
    contagem.ler(bytes);
    return contagem.etiquetas();
}
} // namespace

// The demo shift of scripts/run, set up as there: the station identifies the animals by label, so
// each of the twelve confirms prints the identification label on the default queue and the hide
// label on the queue "Couro" of a private print scheduler.
TEST(HostTurno, TurnoDeDemonstracaoImprimeAsDuasEtiquetasDeCadaAnimal) {
    FilaCupsPrivada fila;
    ASSERT_TRUE(fila.problema().isEmpty()) << fila.problema().toStdString();
    QTemporaryDir trabalho;
    ASSERT_TRUE(trabalho.isValid());
    const QString couro = trabalho.filePath(QStringLiteral("etiqueta_couro.prn"));
    ASSERT_EQ(fila.administrar(QStringLiteral("lpadmin"),
                               {QStringLiteral("-p"), QStringLiteral("Couro"), QStringLiteral("-v"),
                                QStringLiteral("arquivo:") + couro, QStringLiteral("-E")}),
              QString());
    BancoTeste banco;
    carregaDemo(banco);
    SimuladorProcesso simulador(QStringLiteral(KORIM_SIMULADOR), banco);
    banco.admin(QString::fromUtf8(conteudo(QStringLiteral(KORIM_DEMO_DIR "/etiquetas.sql"))));

    // The scheduler's address (CUPS_SERVER) is in this process's environment, which the host's is made of.
    QProcessEnvironment ambiente = ambienteEstacao(trabalho);
    ambiente.insert(QStringLiteral("KORIM_ETIQUETAS_TURNO"), couro);
    const QStringList args{QStringLiteral("--settings"), arquivoConfiguracao(banco.textoConfiguracao()),
                           QStringLiteral("--library"),  QStringLiteral(KORIM_BIBLIOTECA),
                           QStringLiteral("--script"),   QStringLiteral(KORIM_DEMO_DIR "/turno.txt")};
    const ExecucaoHost r = executarHost(args, ambiente);
    ASSERT_EQ(r.codigo, 0) << relato(r).toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Registros gravados neste turno: 12")))
        << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Etiquetas impressas:\n  %1: ").arg(couro)));

    // What the queues wrote, once the scheduler has no job left.
    const QByteArray identificacao = fila.recebido();
    EXPECT_EQ(etiquetasZpl(identificacao), 12) << identificacao.constData();
    EXPECT_TRUE(identificacao.contains("^FDBrinco 105540033083655^FS"));
    const QByteArray peles = conteudo(couro);
    EXPECT_EQ(etiquetasZpl(peles), 12) << peles.constData();
    EXPECT_TRUE(peles.contains("^FDCOURO - SEQ "));
}
