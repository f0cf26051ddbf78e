// Upload of the label graphics: packages proposed by the layout, selection, port, and the send of
// each file with its record.
#include "framework/dialogos_roteirizados.h"
#include "labels/sql_grf.h"
#include "labels/tabela_marcavel.h"
#include "labels/tf_impressao_grf7.h"
#include "labels/tf_impressao_grf7_enviar.h"
#include "labels/tf_porta_impressao7.h"
#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/global_library.h"
#include "module/nome_estacao.h"
#include "module/utilitarios_banco.h"
#include "tests/labels/pasta_atual.h"
#include "tests/support/banco_teste.h"
#include "tests/support/variavel_ambiente.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

using Tipo = DialogosRoteirizados::Tipo;

// Four comma-separated parts: the command with its file name, the declared bytes, the bytes per
// row and the hexadecimal digits. Here 00004 bytes at 001 per row make four rows, written as eight
// digits.
const QString conteudoLogo = QStringLiteral("~DGR:LOGO.GRF,00004,001,FF00FF00");
// The CR LF sits between the header and the digits, so a send that trimmed or converted line ends
// would show up in the byte comparison with the port.
const QString conteudoSelo = QStringLiteral("~DGR:SELO.GRF,00002,001,\r\n0F0F");
// Line ends and accents go as they are stored, nothing added.
const QString conteudoSif = QStringLiteral("~DGR:SIF.GRF,00002,001,FFFF\r\n^XA^FXInspeção^FS^XZ");
// The closing message the tests expect when at least one file of a send fails, even if others got
// through.
const QString comFalhas =
    QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!");

// A file that cannot be opened gives a marker text instead of an empty array, so a comparison
// tells "never created" apart from "created but empty".
QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Gives each test its own temporary folder, used as the work directory, and a small set of
// packages, layouts and files. Tests enter either through the upload window (`abreUpload`) or
// straight at the send dialog (`preparaEnvio`). Both take `dialogos`, whose recorded requests the
// tests then read back.
class Graficos : public TesteComBanco {
protected:
    // Must stay declared before `trabalho`, whose initializer calls `pasta.path()`; members are
    // built in the order of their declaration.
    QTemporaryDir pasta;
    // Held by pointer so that it lives from SetUp to TearDown and is released while `pasta` still
    // exists.
    std::unique_ptr<PastaAtual> atual;
    VariavelAmbiente trabalho{"KORIM_WORK_DIR", pasta.path().toLocal8Bit()};
    DialogosRoteirizados dialogos;

    // Packages 1 to 9; layout 1 needs packages 3 and 7; package 3 holds two files, package 7 one,
    // package 5 none.
    void SetUp() override {
        TesteComBanco::SetUp();
        atual = std::make_unique<PastaAtual>(pasta.path());
        // Packages and layouts go in before the rows that link them. Layout 2 is linked to package
        // 9 alone, so that package turning up among the proposals for layout 1 would mean the
        // filter by layout is not applied.
        banco.admin(QStringLiteral("INSERT INTO korim_pcp.pacote_grf (id_pacote_grf, descricao) "
                                   "  SELECT n, 'Pacote ' || n FROM generate_series(1, 9) n;"
                                   "INSERT INTO korim_ven.layout_exp (id_layout_exp, descricao) VALUES (1, "
                                   "'Identificação'), (2, 'Couro');"
                                   "INSERT INTO korim_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) "
                                   "VALUES (1, 3), (1, 7), (2, 9);"));
        // The file ids begin with the id of their package: 31 and 32 belong to package 3, 71 to
        // package 7. The three texts are filled in by a single `arg` call, which replaces the
        // markers in one pass, so a percent sign inside a file's content would not be taken for a
        // marker.
        banco.admin(QStringLiteral(
                        "INSERT INTO korim_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, "
                        "arquivo) VALUES (31, 3, 'LOGO.GRF', %1), (32, 3, 'SELO.GRF', %2), "
                        "(71, 7, 'SIF.GRF', %3), (91, 9, 'OUTRO.GRF', 'x')")
                        .arg(literalSql(conteudoLogo), literalSql(conteudoSelo), literalSql(conteudoSif)));
    }
    void TearDown() override {
        // The order matters: `envio` was built over `*itens`, so it goes first, and both windows
        // were given `*db`, so they go before the base class tears down.
        envio.reset();
        itens.reset();
        upload.reset();
        atual.reset();
        TesteComBanco::TearDown();
    }

    QString caminho(const QString& nome) const { return pasta.filePath(nome); }
    // Writes the port file in the form the port dialog leaves it, with the port on the same line
    // after "[PORTA] ". A failed ASSERT here leaves this helper but not the calling test, which
    // goes on with the failure recorded.
    void salvaPorta(const QString& porta) const {
        ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("graficos")));
        QFile f(caminho(QStringLiteral("graficos/PORT.INI")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[PORTA] " + porta.toUtf8());
    }
    // Counts the rows stored under one list key. A query that yields no row gives -1, so a failed
    // query cannot pass for an empty list where a test expects 0.
    int linhasLista(int chave) const {
        QSqlQuery q(db->DBXConnection());
        q.exec(QStringLiteral("SELECT count(*) FROM korim.clausula_in WHERE chave = %1").arg(chave));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // One "id:name" entry per send record, in the order of the record ids, which lets tests
    // compare the sequence too. With no records `string_agg` yields NULL, which becomes an empty
    // string and, with empty parts skipped, an empty list.
    QStringList registrosEnvio() const {
        return banco
            .adminValor(
                QStringLiteral("SELECT string_agg(id_arquivos_grf || ':' || nome_arquivo, ',' "
                               "ORDER BY id_arquivos_grf_impressao) FROM korim_pcp.arquivos_grf_impressao"))
            .toString()
            .split(u',', Qt::SkipEmptyParts);
    }

    // The upload as the station opens it for layout 1.
    std::unique_ptr<TF_ImpressaoGRF7> upload;
    // List 99 carries the layout ids to the window, so it is filled before the window is built.
    // Clearing it first keeps the list at exactly one row, which the tests on closing count on.
    void abreUpload() {
        LimpaClausulaIn(*db, 99);
        InsereClausulaIn(*db, 99, QVariant(1.0));
        upload = std::make_unique<TF_ImpressaoGRF7>(*db, dialogos);
        upload->show();
    }

    // The send dialog over the files of the given packages.
    std::unique_ptr<TabelaMarcavel> itens;
    std::unique_ptr<TF_ImpressaoGRF7_Enviar> envio;
    // Does what the upload does before a send, without its window: writes the package ids to list
    // 1, loads the files that query finds into the table, and hands table and port to the dialog.
    void preparaEnvio(const QList<double>& pacotes, const QString& porta) {
        LimpaClausulaIn(*db, 1);
        for (double p : pacotes)
            InsereClausulaIn(*db, 1, QVariant(p));
        // Replaces the table of an earlier call, so a dialog built over that table must already be
        // gone; a test that calls this twice resets `envio` in between.
        itens = std::make_unique<TabelaMarcavel>(QList<TabelaMarcavel::Coluna>{
            {QStringLiteral("SELECIONADO"), QString(), true}, {QStringLiteral("NOME_ARQUIVO"), QString()}});
        Consulta q(db->DBXConnection());
        q.executar(sql::arquivosGrf());
        itens->carregar(q);
        envio = std::make_unique<TF_ImpressaoGRF7_Enviar>(*db, dialogos, *itens);
        // The port is a plain field of the dialog, not a constructor argument, so it has to be set
        // before the send button is clicked.
        envio->sPorta = porta;
        envio->show();
    }
    // One entry per message line. Empty lines are dropped, so a cleared memo gives an empty list.
    QStringList memo() const { return envio->Memo1->toPlainText().split(u'\n', Qt::SkipEmptyParts); }
    QStringList status() const {
        QStringList r;
        // The STATUS text is trimmed because the column arrives 254 characters long, as the upload
        // test checks, and padding would break the comparison.
        for (int i = 0; i < itens->linhas(); ++i)
            r << itens->valor(i, QStringLiteral("STATUS")).toString().trimmed();
        return r;
    }
};

TEST_F(Graficos, PacotesDoLayoutVemMarcados) {
    abreUpload();
    EXPECT_EQ(upload->windowTitle(), QStringLiteral("Impressão Etiquetas GRF"));
    ASSERT_EQ(upload->Q_Grf->linhas(), 9);
    // The values are row indexes, not ids: with packages 1 to 9 in order, rows 2 and 6 are
    // packages 3 and 7.
    EXPECT_EQ(upload->Q_Grf->marcadas(), (QList<int>{2, 6}));
    EXPECT_TRUE(upload->btnConfirmar->isEnabled());
    EXPECT_EQ(upload->PageControl1->currentWidget(), upload->tsPacotes);
    ASSERT_EQ(upload->Q_Layout->linhas(), 1);
    EXPECT_EQ(upload->Q_Layout->valor(0, QStringLiteral("DESCRICAO")).toString(),
              QStringLiteral("Identificação"));

    // Collects the names of the buttons in toolbar order. Hidden actions and widgets without an
    // object name, such as separators, are left out, so the comparison covers just the buttons a
    // user sees.
    QStringList barra;
    for (QAction* a : upload->ToolBar1->actions())
        if (QWidget* w = upload->ToolBar1->widgetForAction(a);
            w && a->isVisible() && !w->objectName().isEmpty())
            barra << w->objectName();
    EXPECT_EQ(barra, (QStringList{QStringLiteral("btnConfirmar"), QStringLiteral("btnPorta"),
                                  QStringLiteral("B_Sair")}));
    EXPECT_EQ(upload->btnConfirmar->text(), QStringLiteral("&Arquivos"));
    EXPECT_EQ(upload->btnPorta->text(), QStringLiteral("&Porta"));
}

TEST_F(Graficos, SemPacotesNadaAEnviar) {
    // Runs before the window opens, because the package table is loaded from the database at that
    // point.
    banco.admin(QStringLiteral("DELETE FROM korim_pcp.pacote_grf"));
    abreUpload();
    EXPECT_EQ(upload->Q_Grf->linhas(), 0);
    EXPECT_FALSE(upload->btnConfirmar->isEnabled());
}

TEST_F(Graficos, BotoesDeSelecao) {
    abreUpload();
    TabelaMarcavel& pacotes = *upload->Q_Grf;
    upload->b_InverterSelecao->click();
    // Rows 2 and 6 were checked by the layout, so the inversion leaves the seven others.
    EXPECT_EQ(pacotes.marcadas(), (QList<int>{0, 1, 3, 4, 5, 7, 8}));
    upload->b_SelecionarTodos->click();
    EXPECT_EQ(pacotes.marcadas().size(), 9);
    upload->b_DesmarcarTodos->click();
    EXPECT_TRUE(pacotes.marcadas().isEmpty());
    // Any value but 0 counts as checked for the inversion.
    pacotes.setValor(0, QStringLiteral("SELECIONADO"), 2);
    upload->b_InverterSelecao->click();
    EXPECT_EQ(pacotes.valor(0, QStringLiteral("SELECIONADO")).toInt(), 0);
    // Row 0 went from 2 to 0, while the eight rows that were at 0 became checked.
    EXPECT_EQ(pacotes.marcadas().size(), 8);
}

TEST_F(Graficos, ArquivosPedemAPortaEEnviamOsPacotesEscolhidos) {
    abreUpload();
    // The temporary folder has no PORT.INI yet, so the click stops at the message and no dialog is
    // run.
    upload->btnConfirmar->click();
    EXPECT_EQ(dialogos.textosMostrados(),
              QStringList{QStringLiteral("A porta de impressão não foi selecionada!")});
    EXPECT_TRUE(dialogos.pedidos(Tipo::executar).isEmpty());

    // "&Porta" saves a port; "&Arquivos" then lists the files of packages 3 and 7, all checked.
    const QString zebra = caminho(QStringLiteral("zebra.prn"));
    dialogos.limpar();
    // The script stands in for running the dialog. The cast to a reference throws if another
    // dialog was opened, so the test cannot go on with the wrong one. Clicking `B_OK` is what
    // saves the port: PORT.INI is filled even though the script answers Rejected.
    dialogos.responderExecutar([&zebra](QDialog& d) {
        auto& porta = dynamic_cast<TF_PortaImpressao7&>(d);
        porta.ComboBox1->setCurrentText(zebra);
        porta.B_OK->click();
        return QDialog::Rejected;
    });
    upload->btnPorta->click();
    ASSERT_EQ(ler(caminho(QStringLiteral("graficos/PORT.INI"))), QByteArray("[PORTA] ") + zebra.toUtf8());

    QStringList arquivos;
    QString porta;
    int lista1 = -1;
    // Runs while the send dialog is open and copies what it sees into locals, which are compared
    // after the click returns.
    dialogos.responderExecutar([&](QDialog& d) {
        auto& dialogoEnvio = dynamic_cast<TF_ImpressaoGRF7_Enviar&>(d);
        porta = dialogoEnvio.sPorta;
        // Read at this moment to show that packages 3 and 7 are in list 1 by the time the dialog
        // opens.
        lista1 = linhasLista(1);
        // The rows are read before the click below, because sending unchecks the files and
        // overwrites their STATUS.
        for (int i = 0; i < upload->Q_GrfItem->linhas(); ++i) {
            const auto v = [&](const char* c) {
                return upload->Q_GrfItem->valor(i, QString::fromLatin1(c)).toString();
            };
            arquivos << v("NOME_ARQUIVO") + u'/' + v("DESCRICAO_PACOTE") + u'/' + v("SELECIONADO") + u'/' +
                            QString::number(v("STATUS").size());
        }
        dialogoEnvio.btnConfirmar->click();
        return QDialog::Rejected;
    });
    upload->btnConfirmar->click();
    EXPECT_EQ(porta, zebra);
    EXPECT_EQ(lista1, 2);
    // Each entry reads file, package, check mark and length of STATUS; "LOGO.GRF/Pacote 3/1/254"
    // is a checked file whose status column is 254 characters long.
    EXPECT_EQ(arquivos, (QStringList{QStringLiteral("LOGO.GRF/Pacote 3/1/254"),
                                     QStringLiteral("SELO.GRF/Pacote 3/1/254"),
                                     QStringLiteral("SIF.GRF/Pacote 7/1/254")}));
    // The port is a file: it holds the three files, in order.
    EXPECT_EQ(ler(zebra), (conteudoLogo + conteudoSelo + conteudoSif).toUtf8());
    EXPECT_EQ(registrosEnvio(), (QStringList{QStringLiteral("31:LOGO.GRF"), QStringLiteral("32:SELO.GRF"),
                                             QStringLiteral("71:SIF.GRF")}));
    EXPECT_EQ(dialogos.semRoteiro(), 0);
}

TEST_F(Graficos, PacoteSemArquivosNaoAbreOEnvio) {
    // A port has to be saved first, otherwise the click would stop at the message about the
    // missing port and never reach the check on files.
    salvaPorta(QStringLiteral("zebra.prn"));
    abreUpload();
    upload->b_DesmarcarTodos->click();
    // Row 4 is package 5, the one checked here because it has no files.
    upload->Q_Grf->marcar(4, true);
    upload->btnConfirmar->click();
    ASSERT_EQ(dialogos.pedidos().size(), 1);
    EXPECT_EQ(dialogos.pedidos().at(0).tipoMensagem, TipoMensagem::aviso);
    EXPECT_EQ(dialogos.pedidos().at(0).texto,
              QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"));
    // List 1 was written before the check for files, and it keeps the one package after the
    // refusal.
    EXPECT_EQ(linhasLista(1), 1);
}

TEST_F(Graficos, SairLimpaALista99) {
    abreUpload();
    EXPECT_EQ(linhasLista(99), 1);
    upload->B_Sair->click();
    EXPECT_FALSE(upload->isVisible());
    // Closing the window removes the row that `abreUpload` stored, so the list is not left behind
    // for a later use of key 99.
    EXPECT_EQ(linhasLista(99), 0);
}

TEST_F(Graficos, EscFechaPeloSair) {
    abreUpload();
    upload->activateWindow();
    // The key is sent once the window is active, since activation is asynchronous and an early key
    // press could make the result depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(upload.get()));
    QTest::keyClick(upload.get(), Qt::Key_Escape);
    EXPECT_FALSE(upload->isVisible());
    EXPECT_EQ(linhasLista(99), 0);
}

TEST_F(Graficos, CadaArquivoVaiSemAlteracaoERegistradoUmaVez) {
    const QString porta = caminho(QStringLiteral("zebra.prn"));
    preparaEnvio({7}, porta);
    // Two seconds of slack, so that a record time slightly behind this clock, or stored without
    // fractions, still passes the comparison below.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    envio->btnConfirmar->click();

    EXPECT_EQ(ler(porta), conteudoSif.toUtf8());
    EXPECT_EQ(memo(), QStringList{QStringLiteral("SUCESSO: Arquivo SIF.GRF OK!")});
    EXPECT_EQ(status(), QStringList{QStringLiteral("Enviado com sucesso!")});
    // A sent file loses its check mark, which is what keeps a second click from sending it again.
    EXPECT_FALSE(itens->marcada(0));
    ASSERT_EQ(dialogos.pedidos().size(), 1);
    EXPECT_EQ(dialogos.pedidos().at(0).tipoMensagem, TipoMensagem::informacao);
    EXPECT_EQ(dialogos.pedidos().at(0).texto, QStringLiteral("Procedimento de Envio concluído!"));

    QSqlQuery q(db->DBXConnection());
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT id_arquivos_grf, descricao_pacote, nome_arquivo, usuario_impressao, estacao_trabalho, "
        "porta_impressao, data_impressao FROM korim_pcp.arquivos_grf_impressao")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 71);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Pacote 7"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("SIF.GRF"));
    // The database login, not the application role the session runs under.
    EXPECT_EQ(q.value(3).toString(), usuarioTeste());
    EXPECT_EQ(q.value(4).toString(), NomeEstacaoValidado());
    EXPECT_EQ(q.value(5).toString(), porta);
    EXPECT_GE(q.value(6).toDateTime(), antes);
    // A second row would mean the single file was recorded twice.
    EXPECT_FALSE(q.next());

    // Sent files are unchecked: nothing is left to send.
    dialogos.limpar();
    envio->btnConfirmar->click();
    EXPECT_EQ(dialogos.textosMostrados(),
              QStringList{QStringLiteral("É Necessário selecionar ao menos um arquivo!")});
    // The refused click also empties the memo, so messages of the previous send do not look like
    // results of this one.
    EXPECT_TRUE(memo().isEmpty());
    EXPECT_EQ(registrosEnvio().size(), 1);
}

// A port that is a file gets every file of one upload, in order; the next upload starts it afresh.
TEST_F(Graficos, TodosOsArquivosDeUmEnvioChegamAPortaEmOrdem) {
    const QString porta = caminho(QStringLiteral("zebra.prn"));
    preparaEnvio({3, 7}, porta);
    envio->btnConfirmar->click();
    EXPECT_EQ(memo(), (QStringList{QStringLiteral("SUCESSO: Arquivo LOGO.GRF OK!"),
                                   QStringLiteral("SUCESSO: Arquivo SELO.GRF OK!"),
                                   QStringLiteral("SUCESSO: Arquivo SIF.GRF OK!")}));
    EXPECT_EQ(ler(porta), (conteudoLogo + conteudoSelo + conteudoSif).toUtf8());

    // Row 1 is SELO.GRF; the other two were unchecked by the first send. The port then holds
    // SELO.GRF alone, which shows that a new send truncates the file while files within one send
    // are added to it.
    itens->marcar(1, true);
    envio->btnConfirmar->click();
    EXPECT_EQ(ler(porta), conteudoSelo.toUtf8());
}

TEST_F(Graficos, PortaQueDeixaDeAbrirNoSegundoArquivo) {
    const QString porta = caminho(QStringLiteral("zebra.prn"));
    preparaEnvio({3}, porta);
    // Once the first file is out, the port's place is taken by a folder, which cannot be opened for
    // writing.
    bool trocou = false;
    // The memo changes in the middle of the send, as soon as the first file's success line is
    // written, so this slot runs between the two files. The flag is set before the swap so that
    // later memo lines do not repeat it.
    QObject::connect(envio->Memo1, &QPlainTextEdit::textChanged, envio.get(), [&] {
        if (trocou || !envio->Memo1->toPlainText().startsWith(QStringLiteral("SUCESSO")))
            return;
        trocou = true;
        // A rename does not disturb a file that is still open: had the port stayed open, the
        // second file would have landed in primeiro.prn. That file holding LOGO.GRF alone shows
        // that the port is opened again for the second file.
        QDir(pasta.path()).rename(QStringLiteral("zebra.prn"), QStringLiteral("primeiro.prn"));
        QDir(pasta.path()).mkdir(QStringLiteral("zebra.prn"));
    });
    envio->btnConfirmar->click();

    // Without this check, a change in the memo's wording would keep the swap from happening and
    // the later failures would be hard to explain.
    ASSERT_TRUE(trocou);
    // The refusal says why the port did not open.
    ASSERT_EQ(memo().size(), 2);
    EXPECT_EQ(memo().at(0), QStringLiteral("SUCESSO: Arquivo LOGO.GRF OK!"));
    // After the port and the colon comes the cause given by the system, whose wording can vary, so
    // only the beginning and the end of the line are compared.
    EXPECT_TRUE(
        memo().at(1).startsWith(QStringLiteral("FALHA: Acesso Negado (") + porta + QStringLiteral(": ")))
        << memo().at(1).toStdString();
    EXPECT_TRUE(memo().at(1).endsWith(QStringLiteral("). Arquivo SELO.GRF"))) << memo().at(1).toStdString();
    EXPECT_EQ(ler(caminho(QStringLiteral("primeiro.prn"))), conteudoLogo.toUtf8());
    EXPECT_EQ(status(), (QStringList{QStringLiteral("Enviado com sucesso!"), QStringLiteral("Falhou")}));
    // The failed file keeps its check mark, unlike the sent one, and that is how the next click
    // finds it.
    EXPECT_EQ(itens->marcadas(), QList<int>{1});
    EXPECT_EQ(registrosEnvio(), QStringList{QStringLiteral("31:LOGO.GRF")});
    ASSERT_EQ(dialogos.pedidos().size(), 1);
    EXPECT_EQ(dialogos.pedidos().at(0).tipoMensagem, TipoMensagem::aviso);
    EXPECT_EQ(dialogos.pedidos().at(0).texto, comFalhas);

    // With the port back, "&Enviar" sends only the file that failed.
    ASSERT_TRUE(QDir(pasta.path()).rmdir(QStringLiteral("zebra.prn")));
    dialogos.limpar();
    envio->btnConfirmar->click();
    EXPECT_EQ(memo(), QStringList{QStringLiteral("SUCESSO: Arquivo SELO.GRF OK!")});
    // The earlier content moved away with primeiro.prn, so the new port file holds the retried
    // file and nothing else.
    EXPECT_EQ(ler(porta), conteudoSelo.toUtf8());
    // LOGO.GRF keeps its single record; the retry adds one for SELO.GRF.
    EXPECT_EQ(registrosEnvio(), (QStringList{QStringLiteral("31:LOGO.GRF"), QStringLiteral("32:SELO.GRF")}));
    EXPECT_EQ(dialogos.textosMostrados(), QStringList{QStringLiteral("Procedimento de Envio concluído!")});
}

// A port that is neither a queue, a device, a network printer nor an absolute path is refused with its
// cause, for every file; nothing is created, in the current folder or under /dev.
TEST_F(Graficos, PortaQueNaoAbreRecusaCadaArquivoComACausa) {
    struct Caso {
        QString porta;
        QString causa;
    };
    // The first case is a relative name that matches no queue, the second a device path that does
    // not exist. Each is refused with a different cause, so the expected beginning is kept per
    // case.
    const Caso casos[] = {
        {QStringLiteral("zebra.prn"), QStringLiteral("A porta \"zebra.prn\" não é uma fila de impressão")},
        {QStringLiteral("/dev/usb/lp97"), QStringLiteral("/dev/usb/lp97: ")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porta.toStdString());
        preparaEnvio({3}, c.porta);
        // The recorded messages add up across cases; clearing them lets each case expect exactly
        // one closing warning.
        dialogos.limpar();
        envio->btnConfirmar->click();
        const QStringList linhas = memo();
        ASSERT_EQ(linhas.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(linhas.at(i).startsWith(QStringLiteral("FALHA: Acesso Negado (") + c.causa))
                << linhas.at(i).toStdString();
            EXPECT_TRUE(linhas.at(i).endsWith(i == 0 ? QStringLiteral("). Arquivo LOGO.GRF")
                                                     : QStringLiteral("). Arquivo SELO.GRF")));
        }
        EXPECT_EQ(status(), (QStringList{QStringLiteral("Falhou"), QStringLiteral("Falhou")}));
        EXPECT_EQ(dialogos.textosMostrados(), QStringList{comFalhas});
        EXPECT_TRUE(registrosEnvio().isEmpty());
        // The dialog must go before the next `preparaEnvio` replaces the table it was built over.
        envio.reset();
    }
    // The whole folder is checked, not just the port's name, so a file created under any other
    // name would also be noticed.
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/usb/lp97")));
}

TEST_F(Graficos, PortaGenericRecusaCadaArquivo) {
    preparaEnvio({3}, QStringLiteral("GENERIC"));
    envio->btnConfirmar->click();
    const QString invalida = QStringLiteral("Porta inválida! (GENERIC)");
    EXPECT_EQ(memo(), (QStringList{QStringLiteral("FALHA: Porta inválida! (GENERIC). Arquivo LOGO.GRF"),
                                   QStringLiteral("FALHA: Porta inválida! (GENERIC). Arquivo SELO.GRF")}));
    // Two files give one error each, and the closing warning makes three. Ports that merely fail
    // to open show no message per file, just the closing one.
    ASSERT_EQ(dialogos.pedidos().size(), 3);
    EXPECT_EQ(dialogos.pedidos().at(0).tipoMensagem, TipoMensagem::erro);
    EXPECT_EQ(dialogos.textosMostrados(), (QStringList{invalida, invalida, comFalhas}));
    EXPECT_EQ(status(), (QStringList{QStringLiteral("Falhou"), QStringLiteral("Falhou")}));
    EXPECT_TRUE(registrosEnvio().isEmpty());
    EXPECT_FALSE(QFile::exists(caminho(QStringLiteral("GENERIC"))));
}

TEST_F(Graficos, FalhaAoRegistrarContaComoFalhaDepoisDeEnviado) {
    // Removes the right to record a send while leaving the send itself possible, so the two steps
    // can fail separately.
    banco.admin(QStringLiteral("REVOKE INSERT ON korim_pcp.arquivos_grf_impressao FROM korim_user"));
    const QString porta = caminho(QStringLiteral("zebra.prn"));
    preparaEnvio({7}, porta);
    envio->btnConfirmar->click();
    EXPECT_EQ(ler(porta), conteudoSif.toUtf8());
    // The driver's text may span lines.
    const QString texto = envio->Memo1->toPlainText();
    // The memo keeps both facts: the bytes reached the port, and the record then failed. The
    // port's content above confirms that the file goes out before it is recorded.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("SUCESSO: Arquivo SIF.GRF OK!\nFALHA: ")))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral(". Arquivo SIF.GRF"))) << texto.toStdString();
    EXPECT_EQ(status(), QStringList{QStringLiteral("Falhou")});
    // The status says failed, yet the file is unchecked: it has already been sent, so another
    // click does not send it twice.
    EXPECT_FALSE(itens->marcada(0));
    EXPECT_EQ(dialogos.textosMostrados(), QStringList{comFalhas});
    EXPECT_TRUE(registrosEnvio().isEmpty());
}

// The demo's graphics: the identification layout proposes its packages, and every file is a
// well-formed download command (the hexadecimal digits hold the declared bytes, whole rows).
TEST_F(Graficos, GraficosDaDemonstracao) {
    // Takes the fixture's rows out, together with those that refer to them, so the counts and
    // names below come from the demo script alone.
    banco.admin(QStringLiteral("TRUNCATE korim_pcp.pacote_grf, korim_ven.layout_exp CASCADE"));
    QFile demo(QStringLiteral(KORIM_SOURCE_DIR "/sql/demo/30_etiquetas_demo.sql"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    banco.admin(QString::fromUtf8(demo.readAll()));

    abreUpload();
    QStringList propostos;
    // The window is opened for layout 1, so the demo's identification layout must have that id for
    // its packages to be proposed.
    for (int linha : upload->Q_Grf->marcadas())
        propostos << upload->Q_Grf->valor(linha, QStringLiteral("DESCRICAO")).toString();
    EXPECT_EQ(propostos,
              (QStringList{QStringLiteral("Logotipo da empresa"), QStringLiteral("Carimbos de inspeção")}));

    QSqlQuery q(db->DBXConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT nome_arquivo, arquivo FROM korim_pcp.arquivos_grf")));
    int arquivos = 0;
    while (q.next()) {
        ++arquivos;
        const QString nome = q.value(0).toString();
        // A well-formed file has exactly three commas, so four parts; a comma inside the digits
        // would raise the count and stop the test.
        const QStringList partes = q.value(1).toString().split(u',');
        ASSERT_EQ(partes.size(), 4) << nome.toStdString();
        EXPECT_EQ(partes.at(0), QStringLiteral("~DGR:") + nome);
        const int total = partes.at(1).toInt();
        const int porLinha = partes.at(2).toInt();
        // Two digits per byte: 4 declared bytes need 8 digits.
        EXPECT_EQ(partes.at(3).size(), 2 * total) << nome.toStdString();
        // `toInt` gives 0 for text that is not a number, so the test for a positive row size comes
        // first and also keeps the remainder from dividing by zero.
        EXPECT_TRUE(porLinha > 0 && total % porLinha == 0) << nome.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(partes.at(3)).hasMatch());
    }
    // Also guards the loop itself, which would check nothing if the query returned no rows.
    EXPECT_EQ(arquivos, 4);
}

// Needs no database, as it compares just the generated text, including the blanks before the line
// ends. In this dialect the statement is a block that takes its id from the sequence and commits
// by itself.
TEST(GraficosSql, RegistroDoEnvioNoOracle) {
    EXPECT_EQ(
        sql::registrarImpressaoGrf(DialetoOracle()),
        QStringLiteral("BEGIN \n"
                       "INSERT INTO korim_pcp.arquivos_grf_impressao \n"
                       "  (id_arquivos_grf_impressao, id_arquivos_grf, descricao_pacote, nome_arquivo, \n"
                       "   data_impressao, usuario_impressao, estacao_trabalho, porta_impressao) \n"
                       "VALUES \n"
                       "  (korim_pcp.sq_arquivos_grf_impressao.NEXTVAL, :id_arquivos_grf, :descricao_pacote, "
                       ":nome_arquivo, \n"
                       "   SYSDATE, TRIM(USER), :estacao_trabalho, :porta_impressao); \n"
                       "  COMMIT; \n"
                       "END;"));
}

} // namespace
